#pragma once
// What the line, the curve and the rectangle share: a stroke colour (none when the stored colour
// did not parse: the shape is not drawn but stays selectable) and width, a selection rectangle
// that is the bounding box of their points, the rubber-band test on every point, the redraw
// area while they grow, and the release that writes the drag's transform into their points
// (the width is not scaled). Main thread only.

#include "viewer/annotation/PSDrawBaseView.h"

#include <string_view>
#include <vector>

namespace qv {

class PSStrokedShape : public PSDrawBaseView {
public:
    static constexpr double kDefaultLineWidth = 3;

    bool viewIsInRect(const pf::Rect& rect) const override;
    pf::Rect getCurrentSelectRect() const override;
    // The union of the two rectangles grown by the line width on every side.
    pf::Rect getNeedDisplayRect(const pf::Rect& before, const pf::Rect& after) const;
    void setPSSelectViewPressStatusUseEndPoint(pf::Point point) override;
    void updateCurrentColorAndWidthBase(const pf::Color& color, double width) override;

    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    const std::optional<pf::Color>& drawColor() const { return drawColor_; }
    void setDrawColor(std::optional<pf::Color> color) { drawColor_ = color; }

protected:
    // The shape's points in their stored order.
    virtual std::vector<pf::Point> storedPoints() const = 0;
    // Every stored point replaced by `map` of it.
    virtual void mapStoredPoints(const PointMap& map) = 0;
    // The item's opening, colour and weight.
    void writeItemHead(std::string& xml, std::string_view type) const;
    // Takes a "color" or "weight" child; false for another name.
    bool readStrokeChild(std::string_view name, const std::string& value);

private:
    double lineWidth_ = kDefaultLineWidth;
    std::optional<pf::Color> drawColor_;
};

}  // namespace qv
