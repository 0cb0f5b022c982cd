#pragma once
// One page of a page-image viewer: a zoomable scroll view that shows one page image; also a
// thumbnail cell of the strip in thumbnail mode (no zoom, no scrolling, no full image).
//
//   display(nothing)  ─▶ busy: spinner (thumbnail: a white 20 % backdrop and a small spinner)
//   display(failed)   ─▶ error: the "icon_pdfthumbnail" cell (tag 334) or a three-line text (tag 335)
//   display(image)    ─▶ the low-quality image at once, cross-faded from the spinner
//                        └─ 1.0 s later, for the current page only: the full image
//
// Zoom is recorded as a named scale (or the scale itself as "%f") with the offset and the
// content size (the zoom info), announced as "notificationZoomInfoUpdated" so that the next
// pages open alike. Taps are told apart in the view's own touch handling: a single tap is
// reported 0.35 s after the lift unless a second tap comes (a double tap: one named scale up);
// two fingers tapping together or one after the other make a two-finger tap (one named scale
// down) unless a third finger came. With an annotation controller (editions with the editor),
// the full image is shown through an editing surface, and one-finger touches go to it first
// (PageAnnotationHost).
// Main thread only; every wait runs on pf::Clock.

#include "viewer/ImageScrollViewDelegates.h"
#include "viewer/PageImage.h"
#include "viewer/annotation/PageAnnotationHost.h"

#include "platform/foundation/Types.h"
#include "platform/time/DelayedCalls.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pf {
class ActivityIndicatorView;
class ImageView;
class Label;
}  // namespace pf

namespace qv {

class ImageScrollView : public pf::ScrollView, public pf::ScrollViewDelegate {
public:
    // Zoom info keys and the notice that carries a page's zoom info as its user info.
    static constexpr std::string_view kScaleName = "scaleName";
    static constexpr std::string_view kContentOffset = "contentOffset";
    static constexpr std::string_view kContentSize = "contentSize";
    static constexpr std::string_view kZoomInfoUpdatedNotification = "notificationZoomInfoUpdated";
    // The named scales, in the order a zoom matching several is named by.
    static constexpr std::string_view kAllFitScale = "allFitScale";
    static constexpr std::string_view kHFitScale = "hFitScale";
    static constexpr std::string_view kVFitScale = "vFitScale";
    static constexpr std::string_view kActualSizeScale = "acturalSizeScale";
    static constexpr std::string_view kMinScale = "minScale";
    static constexpr std::string_view kMaxScale = "maxScale";
    static constexpr std::string_view kMidScale = "midScale";
    static constexpr int64_t kThumbErrorTag = 334;
    static constexpr int64_t kPageErrorTag = 335;
    static constexpr double kSingleTapDelay = 0.35;
    static constexpr double kFullImageDelay = 1.0;
    static constexpr double kCrossFadeSeconds = 0.35;

    using ZoomInfo = pf::StringMap;
    using Scales = std::vector<std::pair<std::string, float>>;

    // initWithFrame: (the view is its own scroll-view delegate, so it is made shared).
    static std::shared_ptr<ImageScrollView> make(pf::Rect frame);
    explicit ImageScrollView(pf::Rect frame);
    ~ImageScrollView() override;

    uint64_t index() const { return index_; }
    void setIndex(uint64_t index) { index_ = index; }
    bool isThumb() const { return isThumb_; }
    void setIsThumb(bool thumb);
    void setActionDelegate(std::weak_ptr<ImageScrollViewActionDelegate> delegate) { actionDelegate_ = std::move(delegate); }
    void setFullImageDataSource(std::weak_ptr<FullImageDataSource> source) { fullImageDataSource_ = std::move(source); }
    bool hasImage() const { return hasImage_; }
    // The annotation editor's side of the page; its controller is set only in editions with it.
    PageAnnotationHost& annotationHost() { return annotationHost_; }
    bool nonreusable() const { return nonreusable_; }

    // displayImage:withZoomInfo:options: ("pageindex" as `pageIndex`).
    void displayImage(const PageImage& image, const ZoomInfo& zoomInfo, std::optional<uint64_t> pageIndex);
    void updateZoomInfo();
    void resetImageView() {}
    void setFrame(pf::Rect frame) override;
    void layoutSubviews() override;

    // ---- zoom queries
    void configureForImageSize(pf::Size imageSize, pf::Size boundsSize);
    const Scales& scales() const { return scales_; }
    std::optional<float> scale(std::string_view name) const;
    float minScale() const;
    float maxScale() const;
    float biggerZoomScale() const;
    float smallerZoomScale() const;
    float zoomScaleFromZoomInfo(const ZoomInfo& zoomInfo) const;
    float lowQualityZoomScaleFromZoomInfo(const ZoomInfo& zoomInfo) const;
    std::string scaleNameFromZoomScale(float zoomScale) const;
    pf::Point legalizedContentOffset(pf::Point offset) const;
    const ZoomInfo& zoomInfo() const { return zoomInfo_; }
    pf::Size imageSize() const { return imageSize_; }
    const std::shared_ptr<pf::View>& imageView() const { return imageView_; }

    // Point and size texts of the zoom info ("{x, y}", "{w, h}"); a missing or bad text reads 0.
    static std::string stringFromPoint(pf::Point point);
    static pf::Point pointFromString(const std::string& text);
    static pf::Size sizeFromString(const std::string& text);

    // ---- touches
    void touchesBegan(const pf::Touches& touches) override;
    void touchesMoved(const pf::Touches& touches) override;
    void touchesEnded(const pf::Touches& touches) override;
    void touchesCancelled(const pf::Touches& touches) override;
    void willMoveToSuperview(pf::View* newSuperview) override;

    // ---- scroll-view delegate (itself)
    std::shared_ptr<pf::View> viewForZoomingInScrollView(pf::ScrollView& scrollView) override;
    void scrollViewDidEndZooming(pf::ScrollView& scrollView, pf::View* view, double scale) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;

private:
    void showBusy();
    void showError(std::optional<uint64_t> pageIndex);
    void showLowQuality(const pf::Image& image, const ZoomInfo& zoomInfo);
    void transitionToImageView();
    void transitionToFullImageView(const std::shared_ptr<pf::View>& oldImageView);
    void crossFade(const std::shared_ptr<pf::View>& from, const std::shared_ptr<pf::View>& to,
                   std::function<void()> ended);
    void delayDisplayImageWithZoomInfo(const ZoomInfo& zoomInfo);
    void addIndexPageView();
    void centerImageView();
    int64_t viewerCurrentPageIndex() const;
    bool isMoving() const;
    void handleSingleTap();
    void handleDoubleTap();
    void handleTwoFingerTap();
    void zoomAroundTap(float scale);
    void resetTapState();
    float nextZoomScale(bool up) const;
    size_t touchesInEvent(const pf::Touches& ending) const;

    pf::Point tapLocation_;
    bool multipleTouches_ = false;
    bool twoFingerTapIsPossible_ = true;
    std::shared_ptr<pf::View> imageView_;
    std::shared_ptr<pf::Label> indexPageView_;
    pf::Size imageSize_;
    Scales scales_;
    std::shared_ptr<pf::View> activityBackground_;
    std::shared_ptr<pf::ActivityIndicatorView> activityIndicatorView_;
    ZoomInfo zoomInfo_;
    uint64_t index_ = 0;
    bool isThumb_ = false;
    std::weak_ptr<ImageScrollViewActionDelegate> actionDelegate_;
    std::weak_ptr<FullImageDataSource> fullImageDataSource_;
    bool hasImage_ = false;
    bool nonreusable_ = false;
    pf::DelayedCalls delayedCalls_;
    PageAnnotationHost annotationHost_{*this, [this] { return imageView_; }};
};

}  // namespace qv
