/*
 * Turns the cube's rotation matrix by one finger step, building the axis on the screen and
 * carrying it into the cube's coordinates.
 */
#include "app/CubeRotation.h"

#include <cmath>

namespace qv {

pf::Matrix4 CubeRotation::turn(const pf::Matrix4& rightX4, float dx, float dy, pf::Vector3* axis) {
    const float r = std::sqrt(dx * dx + dy * dy);
    if (r == 0) return rightX4;
    const float theta = std::atan2(-dy, -dx);
    // This equals (dy/r, dx/r): a step of (0.2, 0) gives (0, 1), a turn of 1 radian about the
    // vertical.
    const pf::Vector4 screenAxis{-std::sin(theta), -std::cos(theta), 0, 0};
    const pf::Vector4 v = rightX4.inverted().multiplyVector4(screenAxis);
    const pf::Vector3 modelAxis{v.x, v.y, v.z};
    if (axis) *axis = modelAxis;
    return rightX4 * pf::Matrix4::makeRotation(kRadiansPerStep * r, modelAxis.x, modelAxis.y, modelAxis.z);
}

}  // namespace qv
