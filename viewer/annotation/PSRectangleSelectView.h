#pragma once
// The rubber band of a select gesture that pressed no selected shape: an item at the end of the
// shape list between the gesture's begin and end, stroked grey between the press and the
// finger. Main thread only.

#include "viewer/annotation/PSDrawItem.h"

#include "platform/graphics/Geometry.h"

#include <memory>

namespace qv {

class PSDrawBaseViewDelegate;

class PSRectangleSelectView : public PSDrawItem {
public:
    void drawInContext(pf::GraphicsContext& context) override;
    // The rectangle spanned by the two points, with a positive size.
    pf::Rect getDrawRect() const;
    // The union of the two rectangles grown by 3 × the size proportion on every side.
    pf::Rect getNeedDisplayRect(const pf::Rect& before, const pf::Rect& after) const;

    std::shared_ptr<PSDrawBaseViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PSDrawBaseViewDelegate> delegate) { delegate_ = std::move(delegate); }
    pf::Point startPoint() const { return startPoint_; }
    void setStartPoint(pf::Point point) { startPoint_ = point; }
    pf::Point endPoint() const { return endPoint_; }
    void setEndPoint(pf::Point point) { endPoint_ = point; }

private:
    double markWidth() const;

    std::weak_ptr<PSDrawBaseViewDelegate> delegate_;
    pf::Point startPoint_;
    pf::Point endPoint_;
};

}  // namespace qv
