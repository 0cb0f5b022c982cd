#pragma once
// Recognises one or more taps of a number of fingers. Waiting for a further tap, it fails
// once kMaximumTapInterval passes without one (on pf::Clock, via the main run loop).

#include "platform/ui/GestureRecognizer.h"

namespace pf {

class TapGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kMaximumTapInterval = 0.35;   // seconds between taps
    static constexpr double kAllowableMovement = 10;      // points

    using GestureRecognizer::GestureRecognizer;

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps < 1 ? 1 : taps; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

protected:
    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void didReset() override;

private:
    void waitForNextTap();

    int tapsRequired_ = 1;
    int touchesRequired_ = 1;
    int taps_ = 0;
    int fingersDown_ = 0;
    int fingersInTap_ = 0;
    unsigned generation_ = 0;
    Point start_;
};

}  // namespace pf
