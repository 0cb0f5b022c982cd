#pragma once
// One finger on the screen through a touch sequence. The same object moves through the
// phases, so recognisers and views can tell fingers apart by identity.

#include "platform/graphics/Geometry.h"

#include <memory>
#include <vector>

namespace pf {

class View;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

class Touch {
public:
    Point windowLocation;          // in the coordinates of the window that delivers it
    Point previousWindowLocation;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
    double timestamp = 0;          // seconds on pf::Clock
    std::weak_ptr<View> view;      // the view hit when the touch began

    // The location in a view's own coordinates; nullptr gives window coordinates.
    Point locationInView(const View* target) const;
    Point previousLocationInView(const View* target) const;
};

using Touches = std::vector<std::shared_ptr<Touch>>;

}  // namespace pf
