#pragma once
// Rectangle arithmetic the annotation shapes share.

#include "platform/graphics/Geometry.h"

#include <vector>

namespace qv {

class ShapeGeometry {
public:
    ShapeGeometry() = delete;

    // The smallest rectangle holding every point; the zero rectangle for none.
    static pf::Rect boundingBox(const std::vector<pf::Point>& points);
    // The union of two rectangles grown by `margin` on every side.
    static pf::Rect grownUnion(const pf::Rect& a, const pf::Rect& b, double margin);
};

}  // namespace qv
