#include "config/ConfigEditView.h"

namespace qv {

ConfigEditView::ConfigEditView() : PlaceholderScreen("ConfigEditView") {}

}  // namespace qv
