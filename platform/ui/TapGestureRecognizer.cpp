/*
 * Counts fingers and taps until enough taps have been made, or fails. A tap ends when the last
 * finger lifts, and it counts if exactly touchesRequired_ fingers took part. Between taps a
 * delayed callback on the main run loop fails the wait. generation_ ties that callback to its
 * wait: a new touch, a new wait or a reset changes the number, and the old callback then does
 * nothing.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include "platform/time/RunLoop.h"

namespace pf {

void TapGestureRecognizer::touchesBegan(const Touches& touches) {
    ++generation_;  // a waiting time-out no longer applies
    if (fingersDown_ == 0) {
        fingersInTap_ = 0;
        start_ = touches.front()->windowLocation;
    }
    fingersDown_ += static_cast<int>(touches.size());
    fingersInTap_ += static_cast<int>(touches.size());
    if (fingersInTap_ > touchesRequired_) setState(GestureRecognizerState::Failed);
}

void TapGestureRecognizer::touchesMoved(const Touches& touches) {
    for (const auto& touch : touches) {
        if (distanceBetween(touch->windowLocation, start_) > kAllowableMovement) {
            setState(GestureRecognizerState::Failed);
            return;
        }
    }
}

void TapGestureRecognizer::touchesEnded(const Touches& touches) {
    fingersDown_ -= static_cast<int>(touches.size());
    if (fingersDown_ > 0) return;
    fingersDown_ = 0;
    if (fingersInTap_ != touchesRequired_) {
        setState(GestureRecognizerState::Failed);
        return;
    }
    ++taps_;
    if (taps_ >= tapsRequired_) {
        setState(GestureRecognizerStateRecognized);
    } else {
        waitForNextTap();
    }
}

void TapGestureRecognizer::waitForNextTap() {
    const unsigned expected = ++generation_;
    // The weak pointer lets the recogniser be destroyed during the wait; lock() then gives null
    // and the callback ends.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    RunLoop::main()->postAfter(kMaximumTapInterval, [weak, expected] {
        auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock());
        if (self && self->generation_ == expected && self->state() == GestureRecognizerState::Possible) {
            self->setState(GestureRecognizerState::Failed);
        }
    });
}

void TapGestureRecognizer::didReset() {
    taps_ = 0;
    fingersDown_ = 0;
    fingersInTap_ = 0;
    ++generation_;
}

}  // namespace pf
