#pragma once
// A desktop pointer as a finger on the screen of a window: the left button pressed, moved and
// released is one touch sequence (taps, long presses, drags and swipes follow from the
// recognisers, as on the device); a press with Ctrl held is two fingers instead, pinching
// around the press point as the pointer moves; the wheel scrolls the scroll view under the
// pointer. Points are in the window's points, from its top left.
//
// Main thread only. The caller names the window each time, so a window that goes between
// events leaves nothing dangling here.

#include "platform/graphics/Geometry.h"

#include <vector>

namespace pf {

class Window;

class PointerTouches {
public:
    // How far apart the two fingers of a Ctrl-press start, in points.
    static constexpr double kPinchSpan = 100;
    // How far one notch of the wheel scrolls, in points.
    static constexpr double kWheelStep = 40;

    // `clicks` counts quick presses at one place (2 for a double click).
    void press(Window& window, Point point, bool pinch, int clicks = 1);
    void move(Window& window, Point point);
    void release(Window& window, Point point);
    // The sequence ends without a lift (the window lost the pointer or closes).
    void cancel(Window& window);
    // Notches of the wheel: positive `down` shows content further down, positive `right`
    // content further right. Returns whether a scroll view moved.
    bool wheel(Window& window, Point point, double right, double down);

    bool isPressed() const { return pressed_; }

private:
    std::vector<Point> fingersAt(Point point) const;

    bool pressed_ = false;
    bool pinching_ = false;
    Point pressPoint_;
    Point lastPoint_;
};

}  // namespace pf
