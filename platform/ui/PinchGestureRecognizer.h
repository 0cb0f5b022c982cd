#pragma once
// Recognises two fingers moving apart or together; reports the scale of their distance.

#include "platform/ui/GestureRecognizer.h"

namespace pf {

class PinchGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    double scale() const { return scale_; }
    void setScale(double scale);
    double velocity() const { return velocity_; }

protected:
    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void didReset() override;

private:
    double fingerDistance() const;

    double scale_ = 1;
    double baseScale_ = 1;
    double startDistance_ = 0;
    double velocity_ = 0;
    double lastTime_ = 0;
};

}  // namespace pf
