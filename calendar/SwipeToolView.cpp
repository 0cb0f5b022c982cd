/*
 * Decides whether a touch is a horizontal swipe: the start point and cleared flags from its
 * beginning are what each move is measured against, and the flags then choose who hears of its
 * end.
 */
#include "calendar/SwipeToolView.h"

#include <cmath>

namespace qv {

void SwipeToolView::touchesBegan(const pf::Touches& touches) {
    toLeft_ = false;
    toRight_ = false;
    if (!touches.empty()) mystartTouchPosition_ = touches.front()->locationInView(this);
    pf::ImageView::touchesBegan(touches);
}

void SwipeToolView::touchesMoved(const pf::Touches& touches) {
    if (touches.empty() || toLeft_ || toRight_) return;
    const pf::Point point = touches.front()->locationInView(this);
    const double dx = mystartTouchPosition_.x - point.x + kSlack;
    const double dy = mystartTouchPosition_.y - point.y + kSlack;
    // From (200, 50) to (90, 80), dx is 110.1 and dy is -29.9, a quotient of about -3.7: a swipe,
    // toRight.
    if (std::fabs(dx) <= kSwipeDistance || std::fabs(dx / dy) <= 1.0) return;
    if (mystartTouchPosition_.x < point.x) {
        toLeft_ = true;
    } else {
        toRight_ = true;
    }
}

void SwipeToolView::touchesEnded(const pf::Touches& touches) {
    if (!toLeft_ && !toRight_) {
        pf::ImageView::touchesEnded(touches);
        return;
    }
    if (const auto delegate = delegate_.lock()) delegate->pageChanged(toLeft_);
}

}  // namespace qv
