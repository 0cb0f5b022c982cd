#pragma once
// A value between a minimum and a maximum, set by dragging the thumb along the track; sends
// value changed while dragging (continuous) or when the finger lifts.

#include "platform/ui/Control.h"

namespace pf {

class Slider : public Control {
public:
    explicit Slider(Rect frame = {});

    double value() const { return value_; }
    // Clamped to the range; set by code: no event.
    void setValue(double value, bool animated = false);
    double minimumValue() const { return minimum_; }
    void setMinimumValue(double minimum);
    double maximumValue() const { return maximum_; }
    void setMaximumValue(double maximum);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }

    // The value under a point of the bounds, and where the thumb's centre is for a value.
    double valueAtPoint(Point point) const;
    Point thumbCenterForValue(double value) const;

    void touchesEnded(const Touches& touches) override;
    void draw(GraphicsContext& context, Rect bounds) const override;
    std::string dumpState() const override;

protected:
    void trackedTo(Point location) override;

private:
    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 1;
    bool continuous_ = true;
    bool changedWhileTracking_ = false;
};

}  // namespace pf
