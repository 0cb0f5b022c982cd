/*
 * Judges a stroke by its start and end points alone when the touch ends, and recognises it if the
 * finger count and direction match.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace pf {

unsigned SwipeGestureRecognizer::directionOfStroke(Point from, Point to) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    // The main axis must exceed twice the other: (40, 10) is a stroke to the right, while (40, 25)
    // is none.
    if (std::abs(dx) >= kMinimumDistance && std::abs(dx) > 2 * std::abs(dy)) {
        return dx > 0 ? SwipeDirectionRight : SwipeDirectionLeft;
    }
    if (std::abs(dy) >= kMinimumDistance && std::abs(dy) > 2 * std::abs(dx)) {
        return dy > 0 ? SwipeDirectionDown : SwipeDirectionUp;
    }
    return 0;
}

void SwipeGestureRecognizer::touchesBegan(const Touches& touches) {
    start_ = touches.front()->windowLocation;
    if (static_cast<int>(this->touches().size()) > touchesRequired_) setState(GestureRecognizerState::Failed);
}

void SwipeGestureRecognizer::touchesEnded(const Touches& touches) {
    const bool rightFingers = static_cast<int>(this->touches().size()) == touchesRequired_;
    const unsigned stroke = directionOfStroke(start_, touches.front()->windowLocation);
    // Directions are bits, so left and right together are 3 and accept either; a stroke of 0
    // matches nothing.
    setState(rightFingers && (stroke & direction_) ? GestureRecognizerStateRecognized : GestureRecognizerState::Failed);
}

}  // namespace pf
