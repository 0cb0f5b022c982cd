#pragma once
// A rectangle annotation: four corners P0…P3 outlined P0 → P1 → P2 → P3 → P0. The surface
// writes the corners while it is drawn (P0 the press, P2 the finger); after a rotation they are
// no longer axis-aligned but keep their slots. One whose P0 and P2 share an x or a y is not
// drawn, but stays selectable. Main thread only.

#include "viewer/annotation/PSStrokedShape.h"

#include <array>

namespace qv {

class PSStraightRectView : public PSStrokedShape {
public:
    // Direct access to the corners, for the editing surface.
    std::array<pf::Point, 4>& getpoints() { return points_; }
    const std::array<pf::Point, 4>& getpoints() const { return points_; }

    void drawInContext(pf::GraphicsContext& context) override;
    void writeXMLString(std::string* xml) const override;
    static std::shared_ptr<PSStraightRectView> parseFromXmlData(const XmlElement* item);

protected:
    std::vector<pf::Point> storedPoints() const override { return {points_.begin(), points_.end()}; }
    void mapStoredPoints(const PointMap& map) override;

private:
    std::array<pf::Point, 4> points_{};
};

}  // namespace qv
