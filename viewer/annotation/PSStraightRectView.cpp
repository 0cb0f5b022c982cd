/*
 * Outlines four stored corners and converts them to and from an XML item with one named child per
 * corner. The slot number ties the array, the name table and the drawing order together.
 */
#include "viewer/annotation/PSStraightRectView.h"

#include "viewer/annotation/AnnotationItemXml.h"

#include "platform/graphics/GraphicsContext.h"

namespace qv {

namespace {
// Entry i names points_[i] for both writing and parsing; reordering the table would load existing
// items with their corners exchanged.
constexpr const char* kRectCornerNames[4] = {"lefttop", "righttop", "rightbottom", "leftbottom"};
}  // namespace

void PSStraightRectView::drawInContext(pf::GraphicsContext& context) {
    PSDrawBaseView::drawInContext(context);
    // Comparing one diagonal is enough while the sides are axis-aligned: corners (10, 10) and (10,
    // 40) share an x, so nothing is stroked.
    if (!drawColor() || points_[0].x == points_[2].x || points_[0].y == points_[2].y) return;
    strokeDragged(context, *drawColor(), lineWidth(), [&](const PointMap& map) {
        // Four paths of their own; the layer's round caps close the corners.
        for (size_t i = 0; i < 4; ++i) context.strokeLine(map(points_[i]), map(points_[(i + 1) % 4]));
    });
}

void PSStraightRectView::mapStoredPoints(const PointMap& map) {
    for (pf::Point& corner : points_) corner = map(corner);
}

void PSStraightRectView::writeXMLString(std::string* xml) const {
    if (!xml) return;
    writeItemHead(*xml, "rect");
    for (size_t i = 0; i < 4; ++i) AnnotationItemXml::appendPoint(*xml, kRectCornerNames[i], points_[i]);
    AnnotationItemXml::closeItem(*xml);
}

std::shared_ptr<PSStraightRectView> PSStraightRectView::parseFromXmlData(const XmlElement* item) {
    if (!item) return nullptr;
    auto rect = std::make_shared<PSStraightRectView>();
    AnnotationItemXml::forEachChildElement(item, [&](std::string_view name, const std::string& value) {
        // A corner without a child keeps its initial value.
        if (rect->readStrokeChild(name, value)) return;
        for (size_t i = 0; i < 4; ++i) {
            if (name == kRectCornerNames[i]) rect->points_[i] = parsePointFromXmlString(value);
        }
    });
    return rect;
}

}  // namespace qv
