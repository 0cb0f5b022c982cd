#include "config/InformationViewController.h"

namespace qv {

InformationViewController::InformationViewController() : PlaceholderScreen("InformationViewController") {}

}  // namespace qv
