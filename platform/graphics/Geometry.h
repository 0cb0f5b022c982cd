/*
 * Plain values for layout and drawing. A Rect keeps a negative width or height as given; its
 * edges, containment, intersection and insets work on the span from minimum to maximum, while
 * offsetBy keeps the sign. Transforms are six numbers, chained by concat in the order they apply
 * and undone by inverted.
 */
#pragma once
// Points, sizes, rectangles, insets and affine transforms in points (double precision).

#include <algorithm>
#include <cmath>

namespace pf {

struct Point {
    double x = 0;
    double y = 0;
    constexpr bool operator==(const Point&) const = default;
};

// The straight-line distance between two points.
inline double distanceBetween(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

struct Size {
    double width = 0;
    double height = 0;
    constexpr bool operator==(const Size&) const = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    constexpr bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}

    // A rectangle may run backwards: (10, 0, -4, 5) has minX 6, maxX 10 and width() 4, while
    // size.width stays -4.
    constexpr double minX() const { return std::min(origin.x, origin.x + size.width); }
    constexpr double minY() const { return std::min(origin.y, origin.y + size.height); }
    constexpr double maxX() const { return std::max(origin.x, origin.x + size.width); }
    constexpr double maxY() const { return std::max(origin.y, origin.y + size.height); }
    constexpr double midX() const { return (minX() + maxX()) / 2; }
    constexpr double midY() const { return (minY() + maxY()) / 2; }
    constexpr double width() const { return std::abs(size.width); }
    constexpr double height() const { return std::abs(size.height); }
    constexpr bool isEmpty() const { return size.width == 0 || size.height == 0; }

    // Half-open containment, as the platform tests points against frames.
    constexpr bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    // The comparisons are strict, so rectangles that only share an edge do not intersect: for
    // spans 0 to 10 and 10 to 20, 10 < 10 fails.
    constexpr bool intersects(const Rect& o) const {
        return !isEmpty() && !o.isEmpty() && minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() && o.minY() < maxY();
    }
    // With no overlap the result is the zero rectangle at the origin, so ask isEmpty before using
    // its position.
    constexpr Rect intersection(const Rect& o) const {
        if (!intersects(o)) return Rect();
        double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
        double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    // Negative amounts grow the rectangle: (10, 10, 20, 20) inset by -5 both ways is (5, 5, 30,
    // 30).
    constexpr Rect insetBy(double dx, double dy) const {
        return Rect(minX() + dx, minY() + dy, width() - 2 * dx, height() - 2 * dy);
    }
    constexpr Rect offsetBy(double dx, double dy) const { return Rect(origin.x + dx, origin.y + dy, size.width, size.height); }
    constexpr bool operator==(const Rect&) const = default;
};

// A 2-D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static constexpr AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // A positive angle turns the x axis towards the y axis: a quarter turn takes (1, 0) to (0, 1),
    // which is clockwise where y points down.
    static AffineTransform rotation(double radians) {
        double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    constexpr bool isIdentity() const { return *this == AffineTransform{}; }
    // This transform followed by `next`.
    constexpr AffineTransform concat(const AffineTransform& next) const {
        // Order matters: doubling and then moving by 10 takes x = 3 to 16, while moving first
        // takes it to 26.
        return {a * next.a + b * next.c,   a * next.b + b * next.d,
                c * next.a + d * next.c,   c * next.b + d * next.d,
                tx * next.a + ty * next.c + next.tx, tx * next.b + ty * next.d + next.ty};
    }
    constexpr Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // False for a transform that flattens everything (a scale of zero): nothing can be seen or
    // touched through it.
    constexpr bool isInvertible() const { return a * d - b * c != 0; }
    // A flattening transform has no inverse and comes back unchanged, so callers that care ask
    // isInvertible first. For a doubling with tx 10, the inverse has a = 0.5 and tx = -5, which
    // takes 16 back to 3.
    AffineTransform inverted() const {
        double det = a * d - b * c;
        if (det == 0) return *this;
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    constexpr bool operator==(const AffineTransform&) const = default;
};

}  // namespace pf
