#include "settings/InformationViewController.h"

namespace qv {

InformationViewController::InformationViewController() : PlaceholderScreen("InformationViewController") {}

}  // namespace qv
