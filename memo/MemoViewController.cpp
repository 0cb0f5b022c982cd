#include "memo/MemoViewController.h"

namespace qv {

MemoViewController::MemoViewController() : PlaceholderScreen("MemoViewController") {}

}  // namespace qv
