/*
 * Computes enclosing rectangles from the outermost edges of points or of two rectangles.
 */
#include "viewer/annotation/ShapeGeometry.h"

#include <algorithm>

namespace qv {

pf::Rect ShapeGeometry::boundingBox(const std::vector<pf::Point>& points) {
    if (points.empty()) return {};
    // Starting from the first point instead of zero keeps the origin from stretching the box:
    // (4,7) and (10,3) give a corner at 4,3 and a size of 6 x 4.
    double left = points.front().x, right = left, top = points.front().y, bottom = top;
    for (const pf::Point& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return pf::Rect(left, top, right - left, bottom - top);
}

pf::Rect ShapeGeometry::grownUnion(const pf::Rect& a, const pf::Rect& b, double margin) {
    // The margin goes on each side: spans 0 to 10 and 20 to 25 with margin 2 give -2 to 27, a
    // width of 29.
    const double left = std::min(a.origin.x, b.origin.x) - margin;
    const double top = std::min(a.origin.y, b.origin.y) - margin;
    const double right = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width) + margin;
    const double bottom = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height) + margin;
    return pf::Rect(left, top, right - left, bottom - top);
}

}  // namespace qv
