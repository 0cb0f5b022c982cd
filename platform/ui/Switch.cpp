/*
 * Draws and flips a two-state control of fixed size. A tap changes the state through setOn and
 * then sends value changed itself, because setOn sends nothing.
 */
#include "platform/ui/Switch.h"

#include "platform/graphics/GraphicsContext.h"

namespace pf {

namespace {
constexpr double kDisabledSwitchAlpha = 0.45;
const Color kOnGreen = Color::fromRgb255(52, 199, 89);
const Color kOffGray(0.9, 0.9, 0.92);
}  // namespace

// The size is set here too, since virtual calls made while the base class is constructed do not
// reach this class's setFrame.
Switch::Switch(Rect frame) : Control(Rect(frame.origin, kSize)) { setOpaque(false); }

void Switch::setFrame(Rect frame) { Control::setFrame(Rect(frame.origin, kSize)); }

void Switch::setOn(bool on, bool) {
    on_ = on;
    setNeedsDisplay();
}

void Switch::tappedAt(Point) {
    // Flipped before the event goes out, so actions read the new state.
    setOn(!on_, true);
    sendActionsForControlEvents(ControlEventValueChanged);
}

void Switch::draw(GraphicsContext& context, Rect bounds) const {
    // A disabled switch is drawn faded.
    context.beginTransparencyLayer();
    const double radius = bounds.height() / 2;
    context.setFillColor(on_ ? onTintColor_.value_or(kOnGreen) : kOffGray);
    context.beginPath();
    context.addRoundedRect(bounds, radius);
    context.fillPath();
    const double knob = bounds.height() - 4;
    // At 51 by 31 the knob is 27 wide and starts at x 22 when on and 2 when off.
    const double x = on_ ? bounds.maxX() - knob - 2 : bounds.minX() + 2;
    context.setFillColor(Color::white());
    context.fillEllipse(Rect(x, bounds.minY() + 2, knob, knob));
    context.endTransparencyLayer(isEnabled() ? 1 : kDisabledSwitchAlpha);
}

}  // namespace pf
