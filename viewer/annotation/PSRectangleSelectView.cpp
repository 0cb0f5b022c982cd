/*
 * Strokes the rectangle between two points and works out the area a change of it touches, both
 * from one line width.
 */
#include "viewer/annotation/PSRectangleSelectView.h"

#include "viewer/annotation/PSDrawBaseViewDelegate.h"
#include "viewer/annotation/ShapeGeometry.h"

#include "platform/graphics/GraphicsContext.h"

namespace qv {

namespace {
constexpr double kBandGrey = 0.1;
constexpr double kBandWidth = 3;  // × the size proportion
}  // namespace

// A proportion of 2 gives a width of 6; without a surface the width stays 3.
double PSRectangleSelectView::markWidth() const {
    const auto surface = delegate();
    return kBandWidth * (surface ? surface->getSizeProportion() : 1);
}

pf::Rect PSRectangleSelectView::getDrawRect() const { return ShapeGeometry::boundingBox({startPoint_, endPoint_}); }

void PSRectangleSelectView::drawInContext(pf::GraphicsContext& context) {
    context.setStrokeColor(pf::Color(kBandGrey, kBandGrey, kBandGrey, 1));
    context.setLineWidth(markWidth());
    context.strokeRect(getDrawRect());
}

// Covers the old band too, so it gets erased. A stroke reaches half its width outside the
// rectangle, which the growth by a full width includes.
pf::Rect PSRectangleSelectView::getNeedDisplayRect(const pf::Rect& before, const pf::Rect& after) const {
    return ShapeGeometry::grownUnion(before, after, markWidth());
}

}  // namespace qv
