#pragma once
// What the thumbnail strip (ImageThumbView) asks of its owners. The delegate's operations are
// optional (unanswered: nothing happens, the edit bar counts as hidden); the data source's are
// required.

#include "viewer/PageImage.h"

#include <cstdint>
#include <string_view>

namespace qv {

class ImageThumbView;

class ImageThumbViewDelegate {
public:
    // Actions reported through imageThumbView:didAction:.
    static constexpr std::string_view kDidScroll = "DidScroll";
    static constexpr std::string_view kGotSingleTap = "gotSingleTap";
    static constexpr std::string_view kGotDoubleTap = "gotDoubleTap";
    static constexpr std::string_view kGotTwoFingerTap = "gotTwoFingerTap";

    virtual ~ImageThumbViewDelegate() = default;
    virtual void imageThumbViewDidAction(ImageThumbView& /*strip*/, std::string_view /*action*/) {}
    virtual void imageThumbViewThumbTappedAtIndex(ImageThumbView& /*strip*/, uint64_t /*index*/) {}
    virtual bool isPsEditBarViewHidden() const { return true; }
};

class ImageThumbViewDataSource {
public:
    virtual ~ImageThumbViewDataSource() = default;
    virtual uint64_t thumbCountForImageThumbView(ImageThumbView& strip) = 0;
    virtual PageImage thumbAtIndex(uint64_t index, ImageThumbView& strip) = 0;
};

}  // namespace qv
