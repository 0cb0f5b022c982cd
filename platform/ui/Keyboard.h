#pragma once
// The on-screen keyboard: shown while a text input is first responder. Showing and hiding post
// the platform's keyboard notifications with the begin and end frames in the user info.

#include "platform/foundation/Value.h"
#include "platform/graphics/Geometry.h"

#include <string_view>

namespace pf {

inline constexpr std::string_view kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr std::string_view kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr std::string_view kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr std::string_view kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr std::string_view kKeyboardWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
inline constexpr std::string_view kKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
inline constexpr std::string_view kKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr std::string_view kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr std::string_view kKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr std::string_view kKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

class Keyboard {
public:
    static constexpr double kAnimationDuration = 0.25;
    static constexpr int kAnimationCurve = 7;
    static constexpr double kPortraitHeight = 216;
    static constexpr double kLandscapeHeight = 162;

    static bool isVisible();
    // Where the keyboard is (or would be) on the screen, in screen coordinates.
    static Rect shownFrame();
    static Rect hiddenFrame();

    // Text inputs call these as they gain and lose first responder.
    static void show();
    static void hide();

    // Frames travel in user info as {"x","y","width","height"} dictionaries.
    static Value rectValue(Rect rect);
    static Rect rectFromValue(const Value& value);

    static void reset();
};

}  // namespace pf
