/*
 * Holds a free-hand curve as a list of points, strokes it as a smooth path and converts it to and
 * from its XML item. Drawing leaves the drag preview to strokeDragged, which calls back with a map
 * for the points, so the stored list does not change while a drag is shown.
 */
#include "viewer/annotation/PSCurveView.h"

#include "viewer/annotation/AnnotationItemXml.h"

#include "platform/graphics/GraphicsContext.h"

#include <algorithm>

namespace qv {

void PSCurveView::drawCurveFromPointArray(pf::GraphicsContext& context, const std::vector<pf::Point>& points) {
    if (points.size() < 2) return;
    context.moveTo(points[0]);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const pf::Point& here = points[i];
        const pf::Point& next = points[i + 1];
        // For (0,0), (10,0), (10,10) the first piece runs straight to (5,0) and the second bends
        // at (10,0) to end at (10,5).
        context.quadCurveTo(here, {(here.x + next.x) / 2, (here.y + next.y) / 2});
    }
}

void PSCurveView::drawInContext(pf::GraphicsContext& context) {
    PSDrawBaseView::drawInContext(context);
    // The base has drawn the selection marks by now, so they lie under the curve and appear even
    // when it has no colour or too few points.
    if (!drawColor() || pointArray_.size() < 2) return;
    strokeDragged(context, *drawColor(), lineWidth(), [&](const PointMap& map) {
        std::vector<pf::Point> shown(pointArray_.size());
        std::transform(pointArray_.begin(), pointArray_.end(), shown.begin(), map);
        context.beginPath();
        drawCurveFromPointArray(context, shown);
        context.strokePath();
    });
}

void PSCurveView::mapStoredPoints(const PointMap& map) {
    // The new list is completed before it replaces the old one, so the map runs while the stored
    // points are still unchanged.
    std::vector<pf::Point> moved(pointArray_.size());
    std::transform(pointArray_.begin(), pointArray_.end(), moved.begin(), map);
    pointArray_ = std::move(moved);
}

void PSCurveView::writeXMLString(std::string* xml) const {
    if (!xml) return;
    writeItemHead(*xml, "curvilinear");
    for (size_t i = 0; i < pointArray_.size(); ++i) {
        // A single point is written as start, two as start and end, and four as start, middle,
        // middle, end.
        const char* name = i == 0 ? "start" : i + 1 == pointArray_.size() ? "end" : "middle";
        AnnotationItemXml::appendPoint(*xml, name, pointArray_[i]);
    }
    AnnotationItemXml::closeItem(*xml);
}

std::shared_ptr<PSCurveView> PSCurveView::parseFromXmlData(const XmlElement* item) {
    if (!item) return nullptr;
    auto curve = std::make_shared<PSCurveView>();
    AnnotationItemXml::forEachChildElement(item, [&](std::string_view name, const std::string& value) {
        if (curve->readStrokeChild(name, value)) return;
        // Points join in the order met, whatever their element's name.
        if (name == "start" || name == "middle" || name == "end") curve->pointArray_.push_back(parsePointFromXmlString(value));
    });
    return curve;
}

}  // namespace qv
