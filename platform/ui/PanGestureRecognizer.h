#pragma once
// Recognises fingers moving beyond a small distance; reports translation and velocity.

#include "platform/ui/GestureRecognizer.h"

namespace pf {

class PanGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kHysteresis = 10;  // points moved before the pan begins

    using GestureRecognizer::GestureRecognizer;

    // Movement since the pan started (or since setTranslation), in `target`'s coordinates.
    Point translationInView(const View* target) const;
    void setTranslation(Point translation, const View* target);
    // Points per second over the last move.
    Point velocityInView(const View* target) const;
    int minimumNumberOfTouches() const { return minimumTouches_; }
    void setMinimumNumberOfTouches(int touches) { minimumTouches_ = touches; }
    int maximumNumberOfTouches() const { return maximumTouches_; }
    void setMaximumNumberOfTouches(int touches) { maximumTouches_ = touches; }

protected:
    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;

private:
    Point centroid() const;

    int minimumTouches_ = 1;
    int maximumTouches_ = 1 << 20;
    Point start_;      // window coordinates
    Point current_;
    Point previous_;
    double currentTime_ = 0;
    double previousTime_ = 0;
};

}  // namespace pf
