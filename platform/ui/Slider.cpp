/*
 * Maps between a value and the thumb's position and turns drags into value changes. Every change
 * of value or limits passes through setValue, which clamps and redraws. Dragging sends value
 * changed at each step or, when not continuous, once at the end.
 */
#include "platform/ui/Slider.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/ViewTreeDump.h"

#include <algorithm>

namespace pf {

namespace {
constexpr double kThumb = 28;
const Color kTrack(0.8, 0.8, 0.8);
const Color kFill = Color::fromRgb255(0, 122, 255);
}  // namespace

Slider::Slider(Rect frame) : Control(frame) { setOpaque(false); }

void Slider::setValue(double value, bool) {
    // std::clamp requires an upper bound no lower than the lower one, which the inner max
    // guarantees.
    value_ = std::clamp(value, minimum_, std::max(minimum_, maximum_));
    setNeedsDisplay();
}

void Slider::setMinimumValue(double minimum) {
    minimum_ = minimum;
    // The limit set last wins: raising the minimum to 5 with a maximum of 1 moves the maximum to 5
    // as well.
    maximum_ = std::max(maximum_, minimum_);
    setValue(value_);
}

void Slider::setMaximumValue(double maximum) {
    maximum_ = maximum;
    minimum_ = std::min(minimum_, maximum_);
    setValue(value_);
}

// The thumb's centre travels between half a thumb from either end. At width 128 the track is 100,
// so x 64 gives (64 - 14) / 100 = 0.5, or 5 in a range of 0 to 10.
double Slider::valueAtPoint(Point point) const {
    const Rect b = bounds();
    const double track = b.width() - kThumb;
    if (track <= 0) return minimum_;
    const double t = std::clamp((point.x - b.minX() - kThumb / 2) / track, 0.0, 1.0);
    return minimum_ + t * (maximum_ - minimum_);
}

Point Slider::thumbCenterForValue(double value) const {
    const Rect b = bounds();
    const double span = maximum_ - minimum_;
    // An empty range puts the thumb at the left end instead of dividing by zero.
    const double t = span > 0 ? std::clamp((value - minimum_) / span, 0.0, 1.0) : 0;
    return {b.minX() + kThumb / 2 + t * (b.width() - kThumb), b.midY()};
}

void Slider::trackedTo(Point location) {
    const double before = value_;
    setValue(valueAtPoint(location));
    // Dragging on beyond an end leaves the clamped value unchanged and sends nothing.
    if (value_ == before) return;
    changedWhileTracking_ = true;
    if (continuous_) sendActionsForControlEvents(ControlEventValueChanged);
}

void Slider::touchesEnded(const Touches& touches) {
    if (!isTracking()) return;
    // Copied and cleared before any actions run, so the next drag starts afresh.
    const bool changed = changedWhileTracking_;
    changedWhileTracking_ = false;
    Control::touchesEnded(touches);
    if (changed && !continuous_) sendActionsForControlEvents(ControlEventValueChanged);
}

void Slider::draw(GraphicsContext& context, Rect bounds) const {
    const Point thumb = thumbCenterForValue(value_);
    const double x = thumb.x, y = thumb.y;
    context.setFillColor(kTrack);
    context.fillRect(Rect(bounds.minX(), y - 1, bounds.width(), 2));
    context.setFillColor(kFill);
    context.fillRect(Rect(bounds.minX(), y - 1, x - bounds.minX(), 2));
    context.setFillColor(Color::white());
    context.fillEllipse(Rect(x - kThumb / 2, y - kThumb / 2, kThumb, kThumb));
}

std::string Slider::dumpState() const { return joinState("value=" + ViewTreeDump::number(value_)); }

}  // namespace pf
