#pragma once
// What a touch-forwarding scroll view (UITouchScrollView) hands on: each touch phase, with the
// view it reached, the touches and the event. Every operation is optional. Main thread only.

#include "platform/ui/Touch.h"

namespace pf {
class View;
}

namespace qv {

class TouchesDelegate {
public:
    virtual ~TouchesDelegate() = default;
    virtual void viewTouchesBegan(pf::View& /*view*/, const pf::Touches& /*touches*/) {}
    virtual void viewTouchesMoved(pf::View& /*view*/, const pf::Touches& /*touches*/) {}
    virtual void viewTouchesEnded(pf::View& /*view*/, const pf::Touches& /*touches*/) {}
    virtual void viewTouchesCancelled(pf::View& /*view*/, const pf::Touches& /*touches*/) {}
};

}  // namespace qv
