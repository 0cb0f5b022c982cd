#pragma once
// Optional say of a screen over its gesture recognisers.

#include "platform/ui/Touch.h"

namespace pf {

class GestureRecognizer;

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& /*recognizer*/) { return true; }
    virtual bool shouldReceiveTouch(GestureRecognizer& /*recognizer*/, const Touch& /*touch*/) { return true; }
    virtual bool shouldRecognizeSimultaneouslyWith(GestureRecognizer& /*recognizer*/, GestureRecognizer& /*other*/) {
        return false;
    }
};

}  // namespace pf
