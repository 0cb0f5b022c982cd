#pragma once
// What a page view (ImageScrollView) asks of its owners. Every operation has the answer of an
// owner that does not implement it: taps go unreported, no slide information, not moving, no
// current page (-1) and no full image.

#include "viewer/PageImage.h"

#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

class ImageScrollView;

class ImageScrollViewActionDelegate {
public:
    virtual ~ImageScrollViewActionDelegate() = default;
    // Points are in the page view's coordinates.
    virtual void viewGotSingleTapAtPoint(ImageScrollView& /*view*/, pf::Point /*point*/) {}
    virtual void viewGotDoubleTapAtPoint(ImageScrollView& /*view*/, pf::Point /*point*/) {}
    virtual void viewGotTwoFingerTapAtPoint(ImageScrollView& /*view*/, pf::Point /*point*/) {}
    virtual std::optional<std::string> gotSlideInfoFromPageNo(int64_t /*pageIndex*/) { return std::nullopt; }
    virtual bool isMoving() const { return false; }
};

class FullImageDataSource {
public:
    virtual ~FullImageDataSource() = default;
    virtual int64_t viewerCurrentPageIndex() const { return -1; }
    // fullIamgeAtIndex:
    virtual PageImage fullIamgeAtIndex(ImageScrollView& /*view*/, uint64_t /*index*/) { return {}; }
};

}  // namespace qv
