#pragma once
// One step of the cube's turn under a dragging finger: the step (dx, dy), already divided by
// 400, turns the cube by 5 × its length in radians (one radian per 80 points) about the screen
// axis perpendicular to it, so the face under the finger follows the finger. The axis is taken
// into the cube's own coordinates through the inverse of its rotation, and the turn multiplied
// on the right, which for a rotation is the same as turning about the fixed screen axis.

#include "platform/gl/Matrix4.h"

namespace qv {

class CubeRotation {
public:
    CubeRotation() = delete;

    static constexpr float kPointsPerStep = 400;
    static constexpr float kRadiansPerStep = 5;

    // rightX4 after the step; `axis` gets the axis in model coordinates (YY3). A zero step
    // leaves the matrix as it was.
    static pf::Matrix4 turn(const pf::Matrix4& rightX4, float dx, float dy, pf::Vector3* axis = nullptr);
};

}  // namespace qv
