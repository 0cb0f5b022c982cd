#include "settings/ConfigEditView.h"

namespace qv {

ConfigEditView::ConfigEditView() : PlaceholderScreen("ConfigEditView") {}

}  // namespace qv
