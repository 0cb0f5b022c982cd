/*
 * Strokes the segment between two stored points and converts it to and from an XML item.
 * strokeDragged hands the drawing lambda the map that both ends must pass through. The writer and
 * the parser use the same child names, "start" and "end", so these have to change together.
 */
#include "viewer/annotation/PSStraightLineView.h"

#include "viewer/annotation/AnnotationItemXml.h"

#include "platform/graphics/GraphicsContext.h"

namespace qv {

void PSStraightLineView::drawInContext(pf::GraphicsContext& context) {
    PSDrawBaseView::drawInContext(context);
    // The base class has already drawn by now; equal end points or a missing colour leave out just
    // the stroke.
    if (!drawColor() || startPoint_ == endPoint_) return;
    strokeDragged(context, *drawColor(), lineWidth(), [&](const PointMap& map) {
        context.strokeLine(map(startPoint_), map(endPoint_));
    });
}

void PSStraightLineView::mapStoredPoints(const PointMap& map) {
    startPoint_ = map(startPoint_);
    endPoint_ = map(endPoint_);
}

void PSStraightLineView::writeXMLString(std::string* xml) const {
    if (!xml) return;
    writeItemHead(*xml, "line");
    AnnotationItemXml::appendPoint(*xml, "start", startPoint_);
    AnnotationItemXml::appendPoint(*xml, "end", endPoint_);
    AnnotationItemXml::closeItem(*xml);
}

std::shared_ptr<PSStraightLineView> PSStraightLineView::parseFromXmlData(const XmlElement* item) {
    if (!item) return nullptr;
    auto line = std::make_shared<PSStraightLineView>();
    AnnotationItemXml::forEachChildElement(item, [&](std::string_view name, const std::string& value) {
        // The shared stroke children are taken first. A point whose child is absent keeps its
        // initial value.
        if (line->readStrokeChild(name, value)) return;
        if (name == "start") line->startPoint_ = parsePointFromXmlString(value);
        else if (name == "end") line->endPoint_ = parsePointFromXmlString(value);
    });
    return line;
}

}  // namespace qv
