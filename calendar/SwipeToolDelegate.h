#pragma once
// What a SwipeToolView tells when a touch has swiped across it.

namespace qv {

class SwipeToolDelegate {
public:
    virtual ~SwipeToolDelegate() = default;
    // Once per swiping touch, as it ends: true when the finger moved to the right.
    virtual void pageChanged(bool toLeft) = 0;
};

}  // namespace qv
