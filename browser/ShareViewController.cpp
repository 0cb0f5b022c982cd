#include "browser/ShareViewController.h"

namespace qv {

ShareViewController::ShareViewController() : PlaceholderScreen("ShareViewController") {}

}  // namespace qv
