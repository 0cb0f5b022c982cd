#include "browser/DirectoryBaseViewController.h"

namespace qv {

// The folder screens draw their rows; the base has none to redraw.
void DirectoryBaseViewController::refreshLayoutAndData(const pf::Value& /*data*/) {}

}  // namespace qv
