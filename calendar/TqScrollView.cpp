#include "calendar/TqScrollView.h"

namespace qv {

void TqScrollView::touchesEnded(const pf::Touches& touches) {
    if (isHidden() || touches.empty()) return;
    // In the view's own coordinates, which are the content's: the bounds origin is the offset.
    const double x = touches.front()->locationInView(this).x;
    if (x <= 0 || x >= kPageWidth * static_cast<double>(kPageCount)) return;
    if (auto delegate = delegateTq_.lock()) delegate->changeYearMonthOver(static_cast<int64_t>(x / kPageWidth));
}

}  // namespace qv
