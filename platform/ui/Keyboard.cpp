/*
 * Keeps one process-wide shown flag and announces its changes. show and hide flip the flag, then
 * post the "will" notifications within the call and leave the "did" ones to the main run loop. A
 * call that would not change the flag posts nothing. The frames are computed afresh from the main
 * screen's bounds and orientation.
 */
#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/Screen.h"

namespace pf {

namespace {

// Returned by reference so that show, hide and reset all write the same static.
bool& visible() {
    static bool shown = false;
    return shown;
}

void postChange(std::string_view will, std::string_view did, Rect begin, Rect end) {
    Value info = Value::dictionary({{std::string(kKeyboardFrameBeginUserInfoKey), Keyboard::rectValue(begin)},
                                    {std::string(kKeyboardFrameEndUserInfoKey), Keyboard::rectValue(end)},
                                    {std::string(kKeyboardAnimationDurationUserInfoKey), Keyboard::kAnimationDuration},
                                    {std::string(kKeyboardAnimationCurveUserInfoKey), Keyboard::kAnimationCurve}});
    auto& center = NotificationCenter::defaultCenter();
    center.post(std::string(kKeyboardWillChangeFrameNotification), nullptr, info);
    center.post(std::string(will), nullptr, info);
    // Runs after this call has returned, so it holds its own copy of the name and the info. The
    // frames are those of the original call, even if the keyboard or the screen has changed since.
    RunLoop::main()->post([did = std::string(did), info] {
        NotificationCenter::defaultCenter().post(did, nullptr, info);
        NotificationCenter::defaultCenter().post(std::string(kKeyboardDidChangeFrameNotification), nullptr, info);
    });
}

}  // namespace

bool Keyboard::isVisible() { return visible(); }

Rect Keyboard::shownFrame() {
    const Rect screen = Screen::main().bounds();
    const double height = isLandscape(Screen::main().orientation()) ? kLandscapeHeight : kPortraitHeight;
    // On a 320x480 portrait screen this is y 264, height 216.
    return Rect(0, screen.height() - height, screen.width(), height);
}

Rect Keyboard::hiddenFrame() {
    const Rect shown = shownFrame();
    // Same size, just below the bottom edge, so only y differs from the shown frame.
    return Rect(0, Screen::main().bounds().height(), shown.width(), shown.height());
}

void Keyboard::show() {
    if (visible()) return;
    // Set before posting, so an observer asking isVisible gets the new state and a nested show
    // returns at once.
    visible() = true;
    postChange(kKeyboardWillShowNotification, kKeyboardDidShowNotification, hiddenFrame(), shownFrame());
}

void Keyboard::hide() {
    if (!visible()) return;
    visible() = false;
    postChange(kKeyboardWillHideNotification, kKeyboardDidHideNotification, shownFrame(), hiddenFrame());
}

Value Keyboard::rectValue(Rect rect) {
    return Value::dictionary({{"x", rect.origin.x}, {"y", rect.origin.y}, {"width", rect.size.width}, {"height", rect.size.height}});
}

Rect Keyboard::rectFromValue(const Value& value) {
    // The keys must match those rectValue writes.
    return Rect(value.get("x").toReal(), value.get("y").toReal(), value.get("width").toReal(), value.get("height").toReal());
}

// Drops the flag silently: no notifications, unlike hide.
void Keyboard::reset() { visible() = false; }

}  // namespace pf
