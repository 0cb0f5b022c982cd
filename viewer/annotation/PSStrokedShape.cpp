/*
 * Gives stroked shapes their selection, drag release and common XML children. It reaches the
 * points only through storedPoints() and mapStoredPoints(), so a subclass decides how they are
 * held.
 */
#include "viewer/annotation/PSStrokedShape.h"

#include "viewer/annotation/AnnotationItemXml.h"
#include "viewer/annotation/ShapeGeometry.h"

#include <algorithm>

namespace qv {

bool PSStrokedShape::viewIsInRect(const pf::Rect& rect) const {
    const pf::Rect reach = getBorderRect(rect);
    const std::vector<pf::Point> points = storedPoints();
    // all_of is true for an empty list, so a shape without points counts as inside.
    return std::all_of(points.begin(), points.end(), [&](pf::Point p) { return reach.contains(p); });
}

pf::Rect PSStrokedShape::getCurrentSelectRect() const { return ShapeGeometry::boundingBox(storedPoints()); }

pf::Rect PSStrokedShape::getNeedDisplayRect(const pf::Rect& before, const pf::Rect& after) const {
    return ShapeGeometry::grownUnion(before, after, lineWidth_);
}

void PSStrokedShape::setPSSelectViewPressStatusUseEndPoint(pf::Point point) {
    PSDrawBaseView::setPSSelectViewPressStatusUseMovePoint(point);
    // The points are rewritten after the move step has taken the release position and before the
    // base's end step, so exePoint works from the drag as it stands at release.
    if (hasDragState()) mapStoredPoints([this](pf::Point p) { return exePoint(p); });
    PSDrawBaseView::setPSSelectViewPressStatusUseEndPoint(point);
}

void PSStrokedShape::updateCurrentColorAndWidthBase(const pf::Color& color, double width) {
    drawColor_ = color;
    lineWidth_ = width;
}

void PSStrokedShape::writeItemHead(std::string& xml, std::string_view type) const {
    AnnotationItemXml::openItem(xml, type);
    AnnotationItemXml::appendColor(xml, "color", drawColor_);
    AnnotationItemXml::appendInteger(xml, "weight", lineWidth_);
}

bool PSStrokedShape::readStrokeChild(std::string_view name, const std::string& value) {
    // Returning true tells the subclass parser that the child is used up.
    if (name == "color") drawColor_ = parsecolorFromXmlString(value);
    else if (name == "weight") lineWidth_ = parseweightFromXmlString(value);
    else return false;
    return true;
}

}  // namespace qv
