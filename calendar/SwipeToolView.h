#pragma once
// A small image view that turns a horizontal swipe into one call to its delegate. A touch
// swipes once its horizontal travel, with 0.1 added (dx = start.x − x + 0.1), exceeds 100
// points and outweighs its vertical travel (|dx ÷ (start.y − y + 0.1)| > 1); the first
// direction found stays for the rest of the touch (finger right: toLeft, else toRight). The
// end of a swiping touch goes to the delegate and no further; other touches' beginnings and
// ends go up the responder chain, their moves do not. Cancelled touches are not handled.
// Main thread only.

#include "calendar/SwipeToolDelegate.h"

#include "platform/ui/ImageView.h"

#include <memory>

namespace qv {

class SwipeToolView : public pf::ImageView {
public:
    static constexpr double kSwipeDistance = 100.0;
    // Keeps the quotient defined when the finger has not moved.
    static constexpr double kSlack = 0.1;

    SwipeToolView() = default;

    void setDelegate(std::weak_ptr<SwipeToolDelegate> delegate) { delegate_ = std::move(delegate); }
    bool toLeft() const { return toLeft_; }
    bool toRight() const { return toRight_; }
    pf::Point mystartTouchPosition() const { return mystartTouchPosition_; }

    void touchesBegan(const pf::Touches& touches) override;
    void touchesMoved(const pf::Touches& touches) override;
    void touchesEnded(const pf::Touches& touches) override;

private:
    std::weak_ptr<SwipeToolDelegate> delegate_;
    bool toLeft_ = false;
    bool toRight_ = false;
    pf::Point mystartTouchPosition_;
};

}  // namespace qv
