#pragma once
// The strip of page thumbnails along the bottom of the page viewers: one thumbnail per page
// (page views in thumbnail mode) side by side in a scrollable row, only the visible ones made
// and recycled as the row scrolls; the current page framed in orange and scrolled into view;
// taps reported so that the viewer jumps there. Every thumbnail takes the size of page 0's
// thumbnail fitted into 80 × 80, fixed at the first layout (80 × 80 when none was ready).
// A page download notice ("NotificationImageDidDownloadAtIndex", from any thread) redraws the
// visible thumbnail of that page through the main queue when it shows no image yet; the slide
// notice ("kNotificationImageDidDownloadAtIndex2") redraws it whatever it shows.
// Main thread only (the notices hop there first).

#include "viewer/ImageScrollViewDelegates.h"
#include "viewer/ImageThumbViewDelegates.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <set>
#include <string_view>

namespace qv {

class ImageScrollView;

class ImageThumbView : public pf::View,
                       public pf::ScrollViewDelegate,
                       public ImageScrollViewActionDelegate {
public:
    static constexpr std::string_view kImageDidDownloadNotification = "NotificationImageDidDownloadAtIndex";
    static constexpr std::string_view kImageDidDownloadNotification2 = "kNotificationImageDidDownloadAtIndex2";
    static constexpr double kThumbBox = 80;
    static constexpr double kGap = 6;
    static constexpr double kIndicatorOutset = 3;
    static constexpr double kTallScreenInset = 34;
    static constexpr double kEditBarHeight = 48;

    // initWithFrame: (made shared: it observes notices and delegates for its thumbnails).
    static std::shared_ptr<ImageThumbView> make(pf::Rect frame);
    explicit ImageThumbView(pf::Rect frame);
    ~ImageThumbView() override;

    void setDataSource(std::weak_ptr<ImageThumbViewDataSource> source) { dataSource_ = std::move(source); }
    void setDelegate(std::weak_ptr<ImageThumbViewDelegate> delegate) { delegate_ = std::move(delegate); }
    uint64_t selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(uint64_t index);
    double thumbWidth() const { return thumbWidth_; }
    double thumbHeight() const { return thumbHeight_; }
    const std::shared_ptr<pf::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<pf::View>& indicatorView() const { return indicatorView_; }
    const std::set<std::shared_ptr<ImageScrollView>>& visibleThumbs() const { return visibleThumbs_; }

    static pf::Size thumbSizeOfImageSize(pf::Size imageSize);
    void updateThumbSizeIfNeeded();
    void updateLayout();
    void tileThumbs();
    void indicateSelectedThumb();
    void makeVisibleSelectedThumb();
    pf::Rect frameForThumbAtIndex(uint64_t index) const;
    pf::Rect indicatorFrameForThumbAtIndex(uint64_t index) const;
    uint64_t thumbCount();
    void updateThumbAtIndex(uint64_t index, bool evenWithImage);

    // ---- row scrolling
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;

    // ---- taps of the thumbnails
    void viewGotSingleTapAtPoint(ImageScrollView& view, pf::Point point) override;
    void viewGotDoubleTapAtPoint(ImageScrollView& view, pf::Point point) override;
    void viewGotTwoFingerTapAtPoint(ImageScrollView& view, pf::Point point) override;
    bool isMoving() const override { return isMoving_; }

private:
    void observeNotices();
    void configureThumb(ImageScrollView& thumb, uint64_t index);
    void reportAction(std::string_view action);

    bool isMoving_ = false;
    std::weak_ptr<ImageThumbViewDataSource> dataSource_;
    std::weak_ptr<ImageThumbViewDelegate> delegate_;
    uint64_t selectedIndex_ = 0;
    std::shared_ptr<pf::View> backgroundView_;
    std::shared_ptr<pf::ScrollView> scrollView_;
    std::shared_ptr<pf::View> indicatorView_;
    std::set<std::shared_ptr<ImageScrollView>> recycledThumbs_;
    std::set<std::shared_ptr<ImageScrollView>> visibleThumbs_;
    double thumbWidth_ = 0;
    double thumbHeight_ = 0;
    std::optional<pf::ScopedObserver> downloadObserver_;
    std::optional<pf::ScopedObserver> changeObserver_;
};

}  // namespace qv
