#pragma once
// What a scroll view tells its delegate while it scrolls and zooms. Every call is optional.

#include "platform/graphics/Geometry.h"

#include <memory>

namespace pf {

class ScrollView;
class View;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView& /*scrollView*/) {}
    virtual void scrollViewWillBeginDragging(ScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndDragging(ScrollView& /*scrollView*/, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& /*scrollView*/) {}
    virtual bool scrollViewShouldScrollToTop(ScrollView& /*scrollView*/) { return true; }
    // The view that zooming scales; nullptr: the scroll view does not zoom.
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& /*scrollView*/) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView& /*scrollView*/, View* /*view*/) {}
    virtual void scrollViewDidZoom(ScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndZooming(ScrollView& /*scrollView*/, View* /*view*/, double /*scale*/) {}
};

}  // namespace pf
