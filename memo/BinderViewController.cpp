#include "memo/BinderViewController.h"

namespace qv {

BinderViewController::BinderViewController() : PlaceholderScreen("BinderViewController") {}

}  // namespace qv
