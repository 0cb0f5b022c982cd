/*
 * Builds real shape objects with fixed colours and given points, so tests can fill a page record
 * without touch input, and offers a fake surface and a filter for checking what shapes draw. Each
 * maker returns a new shape owned by the caller through a shared pointer.
 */
#pragma once
// What the annotation tests share: a stand-in for the editing surface the shapes ask (bounds,
// size proportion, redraws) and the shapes made the way the surface makes them.

#include "viewer/annotation/PSCurveView.h"
#include "viewer/annotation/PSDrawBaseViewDelegate.h"
#include "viewer/annotation/PSStraightLineView.h"
#include "viewer/annotation/PSStraightRectView.h"
#include "viewer/annotation/PSTextShowLayer.h"

#include "platform/graphics/DrawingOperation.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace pf {
// Readable failures for lists of recorded operations.
inline void PrintTo(const DrawingOperation& operation, std::ostream* out) {
    *out << operation.name << "(";
    // Puts a comma before each value but the first, so the values 1 and 2 print as "1, 2"; a text
    // follows in quotes when there is one.
    for (size_t i = 0; i < operation.values.size(); ++i) *out << (i ? ", " : "") << operation.values[i];
    *out << (operation.text.empty() ? "" : " \"" + operation.text + "\"") << ")";
}
}  // namespace pf

namespace qvtest {

class FakeShapeSurface : public qv::PSDrawBaseViewDelegate {
public:
    explicit FakeShapeSurface(pf::Rect bounds = pf::Rect(0, 0, 600, 600)) : bounds_(bounds) {}
    pf::Rect getViewBounds() const override { return bounds_; }
    // The shorter side over 600: the default bounds give 1, and 300 by 600 gives 0.5.
    double getSizeProportion() const override { return std::min(bounds_.size.width, bounds_.size.height) / 600; }
    // Nothing is drawn; a test reads the count to see whether a shape asked for a redraw.
    void setViewNeedDisplay() override { ++redraws; }
    int redraws = 0;

private:
    pf::Rect bounds_;
};

inline std::shared_ptr<qv::PSStraightLineView> makeLine(pf::Point from, pf::Point to, double width = 8) {
    auto line = std::make_shared<qv::PSStraightLineView>();
    line->setDrawColor(pf::Color(1, 0, 0));
    line->setLineWidth(width);
    line->setStartPoint(from);
    line->setEndPoint(to);
    return line;
}

inline std::shared_ptr<qv::PSStraightRectView> makeRect(pf::Point p0, pf::Point p2) {
    auto rect = std::make_shared<qv::PSStraightRectView>();
    rect->setDrawColor(pf::Color(0, 0, 1));
    // Takes two opposite corners and goes round from the first: (5, 5) and (50, 60) give (5, 5),
    // (50, 5), (50, 60), (5, 60).
    rect->getpoints() = {p0, pf::Point{p2.x, p0.y}, p2, pf::Point{p0.x, p2.y}};
    return rect;
}

inline std::shared_ptr<qv::PSCurveView> makeCurve(std::vector<pf::Point> points) {
    auto curve = std::make_shared<qv::PSCurveView>();
    curve->setDrawColor(pf::Color(0, 0.5, 0));
    curve->pointArray() = std::move(points);
    return curve;
}

// The recorded operations of the names given, in order.
inline std::vector<pf::DrawingOperation> operationsNamed(const std::vector<pf::DrawingOperation>& all,
                                                         const std::vector<std::string>& names) {
    std::vector<pf::DrawingOperation> kept;
    for (const auto& operation : all) {
        // Repeated operations are all kept, and the order is that of the recording, not of the
        // names.
        if (std::find(names.begin(), names.end(), operation.name) != names.end()) kept.push_back(operation);
    }
    return kept;
}

}  // namespace qvtest
