#include "media/RecorderActionView.h"

namespace qv {

RecorderActionView::RecorderActionView() : PlaceholderScreen("RecorderActionView") {}

}  // namespace qv
