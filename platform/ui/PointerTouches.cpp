/*
 * Feeds a pointer into a window as touches, one finger or two, and applies the wheel directly to a
 * web page or scroll view without touches. A sequence runs press, moves, then release or cancel;
 * pressed_ gates what follows the press, so stray moves and releases are dropped. pressPoint_
 * stays fixed as the centre of a pinch while lastPoint_ follows the pointer.
 */
#include "platform/ui/PointerTouches.h"
#include "platform/ui/MainThreadCheck.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace pf {

namespace {

// The innermost scroll view at `point` that can move along an axis the wheel turned.
std::shared_ptr<ScrollView> scrollViewAt(Window& window, Point point, double right, double down) {
    // Climbs from the hit view outwards, so an inner scroll view with no room on the turned axis
    // hands the wheel to one around it.
    for (auto view = window.hitTest(point); view; view = view->superview()) {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(view);
        if (!scroll || !scroll->isScrollEnabled()) continue;
        const Point minimum = scroll->minimumContentOffset(), maximum = scroll->maximumContentOffset();
        if ((down != 0 && maximum.y > minimum.y) || (right != 0 && maximum.x > minimum.x)) return scroll;
    }
    return nullptr;
}

}  // namespace

std::vector<Point> PointerTouches::fingersAt(Point point) const {
    if (!pinching_) return {point};
    // The second finger mirrors the pointer about the press point.
    const Point arm{kPinchSpan / 2 + point.x - pressPoint_.x, point.y - pressPoint_.y};
    return {{pressPoint_.x - arm.x, pressPoint_.y - arm.y}, {pressPoint_.x + arm.x, pressPoint_.y + arm.y}};
}

void PointerTouches::press(Window& window, Point point, bool pinch, int clicks) {
    PF_REQUIRE_MAIN_THREAD();
    pressed_ = true;
    pinching_ = pinch;
    pressPoint_ = lastPoint_ = point;
    window.sendTouchesBegan(fingersAt(point), std::max(1, clicks));
}

void PointerTouches::move(Window& window, Point point) {
    PF_REQUIRE_MAIN_THREAD();
    if (!pressed_ || point == lastPoint_) return;
    lastPoint_ = point;
    window.sendTouchesMoved(fingersAt(point));
}

void PointerTouches::release(Window& window, Point point) {
    PF_REQUIRE_MAIN_THREAD();
    if (!pressed_) return;
    // Delivers the final position before the lift; nothing is sent if the pointer has not moved.
    move(window, point);
    window.sendTouchesEnded();
    pressed_ = pinching_ = false;
}

void PointerTouches::cancel(Window& window) {
    PF_REQUIRE_MAIN_THREAD();
    if (!pressed_) return;
    window.sendTouchesCancelled();
    pressed_ = pinching_ = false;
}

bool PointerTouches::wheel(Window& window, Point point, double right, double down) {
    PF_REQUIRE_MAIN_THREAD();
    window.layoutIfNeeded();
    // A web page scrolls itself.
    for (auto view = window.hitTest(point); view; view = view->superview()) {
        auto web = std::dynamic_pointer_cast<WebView>(view);
        if (!web || !web->enginePage()) continue;
        web->scrollBy(web->convertPointFromView(point, nullptr), right * kWheelStep, down * kWheelStep);
        return true;
    }
    auto scroll = scrollViewAt(window, point, right, down);
    if (!scroll) return false;
    const Point minimum = scroll->minimumContentOffset(), maximum = scroll->maximumContentOffset();
    const Point from = scroll->contentOffset();
    // The inner max keeps std::clamp valid where the maximum lies below the minimum. One notch
    // from 0 with a maximum of 25 stops at 25.
    const Point to{std::clamp(from.x + right * kWheelStep, minimum.x, std::max(minimum.x, maximum.x)),
                   std::clamp(from.y + down * kWheelStep, minimum.y, std::max(minimum.y, maximum.y))};
    if (to == from) return false;
    scroll->setContentOffset(to);
    return true;
}

}  // namespace pf
