#pragma once
// Recognises a finger held still for a minimum time; then reports its moves until it lifts.

#include "platform/ui/GestureRecognizer.h"

namespace pf {

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }

protected:
    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void didReset() override { ++generation_; }

private:
    double minimumPressDuration_ = 0.5;
    double allowableMovement_ = 10;
    unsigned generation_ = 0;
    Point start_;
};

}  // namespace pf
