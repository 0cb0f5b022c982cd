#pragma once
// The screen size the toolkit's full-screen layers (the table action sheet, the popup picker)
// are laid out for: the width and height, in points, of the main screen's bounds. Main
// thread only, like the screens that ask.

namespace qv {

class ToolkitScreen {
public:
    ToolkitScreen() = delete;

    static double getScreenWidth();
    static double getScreenHeight();
};

}  // namespace qv
