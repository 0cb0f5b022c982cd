/*
 * Tracks the centroid of the touches in window coordinates and turns it into a gesture state, a
 * translation and a velocity. Began sets the anchor, each move shifts the current sample into the
 * previous one, and the getters convert the differences to the target view on demand.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include "platform/ui/View.h"

#include <cmath>

namespace pf {

namespace {
Point difference(const View* target, Point from, Point to) {
    if (!target) return {to.x - from.x, to.y - from.y};
    // Both points are converted before subtracting, so the view's own offset cancels out and only
    // the change in its coordinates remains.
    const Point a = target->convertPointFromView(from, nullptr);
    const Point b = target->convertPointFromView(to, nullptr);
    return {b.x - a.x, b.y - a.y};
}
}  // namespace

Point PanGestureRecognizer::centroid() const {
    Point sum;
    for (const auto& touch : touches()) sum.x += touch->windowLocation.x, sum.y += touch->windowLocation.y;
    // With no touches the divisor is 1, which avoids dividing zero by zero.
    const double count = touches().empty() ? 1.0 : static_cast<double>(touches().size());
    return {sum.x / count, sum.y / count};
}

void PanGestureRecognizer::touchesBegan(const Touches& touches) {
    // A further finger also anchors the pan afresh, so the jump of the centroid is not counted as
    // movement.
    start_ = current_ = previous_ = centroid();
    currentTime_ = previousTime_ = touches.front()->timestamp;
    if (static_cast<int>(this->touches().size()) > maximumTouches_) setState(GestureRecognizerState::Failed);
}

void PanGestureRecognizer::touchesMoved(const Touches& touches) {
    previous_ = current_;
    previousTime_ = currentTime_;
    current_ = centroid();
    currentTime_ = touches.front()->timestamp;
    if (isInProgress()) {
        setState(GestureRecognizerState::Changed);
        return;
    }
    const bool enoughFingers = static_cast<int>(this->touches().size()) >= minimumTouches_;
    // The distance must exceed 10: a move of (6, 8) is exactly 10 and does not begin the pan. The
    // anchor stays put, so the first translation includes this distance.
    if (enoughFingers && std::hypot(current_.x - start_.x, current_.y - start_.y) > kHysteresis) {
        setState(GestureRecognizerState::Began);
    }
}

void PanGestureRecognizer::touchesEnded(const Touches&) {
    setState(isInProgress() ? GestureRecognizerState::Ended : GestureRecognizerState::Failed);
}

Point PanGestureRecognizer::translationInView(const View* target) const { return difference(target, start_, current_); }

void PanGestureRecognizer::setTranslation(Point translation, const View* target) {
    const Point now = difference(target, start_, current_);
    // Moves the anchor instead of storing an offset: with 50 points travelled, setting 0 shifts it
    // by 50, and later moves count from there.
    start_.x += now.x - translation.x;
    start_.y += now.y - translation.y;
}

Point PanGestureRecognizer::velocityInView(const View* target) const {
    const double elapsed = currentTime_ - previousTime_;
    // Two samples with the same timestamp give zero velocity instead of a division by zero.
    if (elapsed <= 0) return {};
    const Point moved = difference(target, previous_, current_);
    return {moved.x / elapsed, moved.y / elapsed};
}

}  // namespace pf
