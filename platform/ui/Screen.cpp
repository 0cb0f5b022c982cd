/*
 * Keeps one shared screen and derives its bounds from the portrait size and orientation.
 */
#include "platform/ui/Screen.h"

namespace pf {

bool isLandscape(InterfaceOrientation orientation) {
    return orientation == InterfaceOrientation::LandscapeLeft || orientation == InterfaceOrientation::LandscapeRight;
}

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

Rect Screen::bounds() const {
    // Landscape at the default size gives 667 by 375.
    if (isLandscape(orientation_)) return Rect(0, 0, portraitSize_.height, portraitSize_.width);
    return Rect(0, 0, portraitSize_.width, portraitSize_.height);
}

// Assigning a fresh Screen restores each field's default.
void Screen::reset() { *this = Screen(); }

}  // namespace pf
