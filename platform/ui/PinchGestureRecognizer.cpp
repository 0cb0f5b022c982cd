/*
 * Turns the distance between the first two touches into a scale measured against a start distance,
 * and holds back the Began state until that distance has changed by more than kHysteresis.
 */
#include "platform/ui/PinchGestureRecognizer.h"

#include <cmath>

namespace pf {

namespace {
constexpr double kHysteresis = 5;  // points of change in distance before the pinch begins
}

double PinchGestureRecognizer::fingerDistance() const {
    if (touches().size() < 2) return 0;
    const Point a = touches()[0]->windowLocation, b = touches()[1]->windowLocation;
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Rebases the pinch: after setScale(1) with the fingers 100 points apart, a spread to 150 reports
// 1.5.
void PinchGestureRecognizer::setScale(double scale) {
    baseScale_ = scale;
    startDistance_ = fingerDistance();
    scale_ = scale;
}

void PinchGestureRecognizer::touchesBegan(const Touches& touches) {
    // With one finger down the distance is 0, which makes touchesMoved return until a second
    // lands.
    startDistance_ = fingerDistance();
    lastTime_ = touches.front()->timestamp;
}

void PinchGestureRecognizer::touchesMoved(const Touches& touches) {
    const double distance = fingerDistance();
    if (startDistance_ <= 0 || distance <= 0) return;
    const double newScale = baseScale_ * distance / startDistance_;
    const double elapsed = touches.front()->timestamp - lastTime_;
    // Two moves with one timestamp would divide by zero.
    velocity_ = elapsed > 0 ? (newScale - scale_) / elapsed : 0;
    lastTime_ = touches.front()->timestamp;
    scale_ = newScale;
    if (isInProgress()) {
        setState(GestureRecognizerState::Changed);
    } else if (std::abs(distance - startDistance_) > kHysteresis) {
        setState(GestureRecognizerState::Began);
    }
}

void PinchGestureRecognizer::touchesEnded(const Touches&) {
    setState(isInProgress() ? GestureRecognizerState::Ended : GestureRecognizerState::Failed);
}

void PinchGestureRecognizer::didReset() {
    scale_ = baseScale_ = 1;
    startDistance_ = velocity_ = lastTime_ = 0;
}

}  // namespace pf
