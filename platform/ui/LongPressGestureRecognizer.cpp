/*
 * Turns a touch into a long press with a delayed main-loop callback. Moving too far or lifting
 * early fails the gesture; once it has begun, moves report Changed and the lift reports Ended.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include "platform/time/RunLoop.h"

#include <cmath>

namespace pf {

void LongPressGestureRecognizer::touchesBegan(const Touches& touches) {
    start_ = touches.front()->windowLocation;
    // Lifting and resetting bump the counter too, so a callback left over from an earlier touch
    // finds another number and does nothing.
    const unsigned expected = ++generation_;
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    RunLoop::main()->postAfter(minimumPressDuration_, [weak, expected] {
        auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock());
        if (self && self->generation_ == expected && self->state() == GestureRecognizerState::Possible) {
            self->setState(GestureRecognizerState::Began);
        }
    });
}

void LongPressGestureRecognizer::touchesMoved(const Touches& touches) {
    if (isInProgress()) {
        setState(GestureRecognizerState::Changed);
        return;
    }
    const Point p = touches.front()->windowLocation;
    if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement_) setState(GestureRecognizerState::Failed);
}

void LongPressGestureRecognizer::touchesEnded(const Touches&) {
    ++generation_;
    setState(isInProgress() ? GestureRecognizerState::Ended : GestureRecognizerState::Failed);
}

}  // namespace pf
