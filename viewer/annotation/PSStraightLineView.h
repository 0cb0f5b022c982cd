/*
 * Declares a stroked shape held as two points, which the base class reads and rewrites through two
 * overridden hooks.
 */
#pragma once
// A straight line annotation: a start and an end point. Main thread only.

#include "viewer/annotation/PSStrokedShape.h"

namespace qv {

class PSStraightLineView : public PSStrokedShape {
public:
    void drawInContext(pf::GraphicsContext& context) override;
    void writeXMLString(std::string* xml) const override;
    static std::shared_ptr<PSStraightLineView> parseFromXmlData(const XmlElement* item);

    pf::Point startPoint() const { return startPoint_; }
    void setStartPoint(pf::Point point) { startPoint_ = point; }
    pf::Point endPoint() const { return endPoint_; }
    void setEndPoint(pf::Point point) { endPoint_ = point; }

protected:
    // Returns a copy, so the base's bounding box and rubber-band test cannot move the line;
    // changes go through mapStoredPoints.
    std::vector<pf::Point> storedPoints() const override { return {startPoint_, endPoint_}; }
    void mapStoredPoints(const PointMap& map) override;

private:
    pf::Point startPoint_;
    pf::Point endPoint_;
};

}  // namespace qv
