#include "offline/OffLineSetViewController.h"

namespace qv {

OffLineSetViewController::OffLineSetViewController() : PlaceholderScreen("OffLineSetViewController") {}

}  // namespace qv
