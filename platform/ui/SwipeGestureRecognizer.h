#pragma once
// Recognises a quick stroke in one of the allowed directions.

#include "platform/ui/GestureRecognizer.h"

namespace pf {

enum SwipeDirection : unsigned {
    SwipeDirectionRight = 1,
    SwipeDirectionLeft = 2,
    SwipeDirectionUp = 4,
    SwipeDirectionDown = 8,
};

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kMinimumDistance = 30;  // points along the direction

    using GestureRecognizer::GestureRecognizer;

    unsigned direction() const { return direction_; }
    void setDirection(unsigned direction) { direction_ = direction; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches; }

    // The direction of a stroke, or 0 when it is too short or not straight enough.
    static unsigned directionOfStroke(Point from, Point to);

protected:
    void touchesBegan(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;

private:
    unsigned direction_ = SwipeDirectionRight;
    int touchesRequired_ = 1;
    Point start_;
};

}  // namespace pf
