#pragma once
// A keyboard attached to the device: what its keys do to the screen. Committed text (typed, or
// composed by an input method) goes into the text input that has the keyboard, one character
// at a time as the on-screen keyboard types it; the editing keys act on that input; Tab moves
// the keyboard to the next text input of the window, Escape goes back through the navigation
// bar's back button.
//
// Main thread only. Each call answers whether it did something.

#include <string>

namespace pf {

class Window;

enum class HardwareKey { Backspace, Delete, Left, Right, Up, Down, Return, Tab, Escape };

class HardwareKeyboard {
public:
    HardwareKeyboard() = delete;

    // UTF-8 text; false when no text input has the keyboard or it took nothing.
    static bool typeText(const std::string& text);
    static bool press(Window& window, HardwareKey key);

private:
    static bool moveCaret(HardwareKey key);
    static bool deleteForward();
    static bool focusNextInput(Window& window);
};

}  // namespace pf
