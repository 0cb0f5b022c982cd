/*
 * Follows one touch from began to ended or cancelled and turns it into control events for the
 * registered actions. touchesBegan sets tracking_, and the later steps do nothing without it, so a
 * touch that began on a disabled control sends nothing. inside_ carries the result of the last
 * move to touchesEnded, which picks touch up inside or outside by it.
 */
#include "platform/ui/Control.h"

#include <algorithm>

namespace pf {

namespace {
// Fingers may stray a little beyond the control and still count as inside, as on the device.
constexpr double kTouchSlop = 70;
}  // namespace

void Control::addTarget(unsigned events, Action action) {
    if (action) targets_.push_back({events, std::move(action)});
}

void Control::removeTargets(unsigned events) {
    // Clears only the given bits: an action for touch down and touch up inside stays registered
    // for the second when the first is removed.
    for (auto& target : targets_) target.events &= ~events;
    std::erase_if(targets_, [](const Target& t) { return t.events == 0; });
}

bool Control::hasActionsForControlEvents(unsigned events) const {
    return std::any_of(targets_.begin(), targets_.end(), [events](const Target& t) { return (t.events & events) != 0; });
}

void Control::sendActionsForControlEvents(unsigned events) {
    auto self = weak_from_this().lock();  // an action may remove the control from the screen
    // Iterates over a copy because an action may add or remove targets. One removed meanwhile
    // still gets this event; one added waits for the next.
    const auto targets = targets_;
    for (const auto& target : targets) {
        // An action matching several of the sent bits runs once, as for the pair sent by
        // touchesEnded.
        if (target.events & events) target.action(*this);
    }
}

unsigned Control::state() const {
    unsigned s = ControlStateNormal;
    if (highlighted_) s |= ControlStateHighlighted;
    if (!enabled_) s |= ControlStateDisabled;
    if (selected_) s |= ControlStateSelected;
    return s;
}

std::string Control::joinState(const std::string& own) const {
    std::string result = own;
    auto add = [&result](const char* word) {
        if (!result.empty()) result += ' ';
        result += word;
    };
    if (selected_) add("selected");
    if (!enabled_) add("disabled");
    if (highlighted_) add("highlighted");
    return result;
}

std::string Control::dumpState() const { return joinState({}); }

void Control::touchesBegan(const Touches& touches) {
    if (!enabled_) return;
    tracking_ = true;
    inside_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEventTouchDown);
    if (touches.front()->tapCount > 1) sendActionsForControlEvents(ControlEventTouchDownRepeat);
}

void Control::touchesMoved(const Touches& touches) {
    if (!tracking_) return;
    const Point p = touches.front()->locationInView(this);
    // A negative inset grows the rect: bounds 100 wide from 0 accept x from -70 to 170.
    const bool inside = bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(p);
    if (inside != inside_) sendActionsForControlEvents(inside ? ControlEventTouchDragEnter : ControlEventTouchDragExit);
    inside_ = inside;
    setHighlighted(inside);
    sendActionsForControlEvents(inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside);
    trackedTo(p);
}

void Control::touchesEnded(const Touches& touches) {
    if (!tracking_) return;
    // Cleared before the actions run, so they see a control no longer tracking or highlighted.
    tracking_ = false;
    setHighlighted(false);
    if (!inside_) {
        sendActionsForControlEvents(ControlEventTouchUpOutside);
        return;
    }
    sendActionsForControlEvents(ControlEventTouchUpInside | ControlEventPrimaryActionTriggered);
    tappedAt(touches.front()->locationInView(this));
}

void Control::touchesCancelled(const Touches&) {
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

}  // namespace pf
