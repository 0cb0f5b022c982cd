#pragma once
// A free-hand curve annotation: the points the surface kept while the finger moved, smoothed at
// drawing time. Main thread only.

#include "viewer/annotation/PSStrokedShape.h"

namespace qv {

class PSCurveView : public PSStrokedShape {
public:
    void drawInContext(pf::GraphicsContext& context) override;
    // Adds the smoothed path of the points to the context, unstroked: from the first point, a
    // quadratic piece per point but the last, bending through it and ending at the midpoint of it
    // and the next; nothing for a single point.
    static void drawCurveFromPointArray(pf::GraphicsContext& context, const std::vector<pf::Point>& points);
    void writeXMLString(std::string* xml) const override;
    static std::shared_ptr<PSCurveView> parseFromXmlData(const XmlElement* item);

    std::vector<pf::Point>& pointArray() { return pointArray_; }
    const std::vector<pf::Point>& pointArray() const { return pointArray_; }

protected:
    std::vector<pf::Point> storedPoints() const override { return pointArray_; }
    void mapStoredPoints(const PointMap& map) override;

private:
    std::vector<pf::Point> pointArray_;
};

}  // namespace qv
