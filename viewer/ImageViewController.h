#pragma once
// The screen frame of the page-image viewers: a horizontally paging scroll view of recycled
// page views (ImageScrollView), its own navigation bar (Back, pin, page number) that hides
// after 5 s unless pinned, a page-jump picker, the thumbnail strip (when the edition shows
// thumbnails) and a small cache of page images around the current page, loaded ahead off the
// main thread. It knows no server or file: a data source answers the page count, images and
// titles; a delegate hears Back. In editions with the annotation editor, its hosting
// (ViewerAnnotationHosting) adds the annotation button, the edit bar and the page views' drawing
// surfaces; both shipped editions leave it out.
//
// Bars: 0 shown → (hide, 0.5 s) 2 → 1 hidden → (show, 0.35 s) 2 → 0; taps and the 5 s timer
// drive them; status 2 ignores taps.
// Main thread only, except the cache and the data source, which neighbour loads use from the
// global queue (PageImageCache, ImageViewControllerDataSource).

#include "viewer/ImageScrollView.h"
#include "viewer/ImageScrollViewDelegates.h"
#include "viewer/ImageThumbViewDelegates.h"
#include "viewer/ImageViewControllerDelegates.h"
#include "viewer/PageImageCache.h"
#include "viewer/PageViewerState.h"

#include "common/PlovikAlertViewDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/time/DelayedCalls.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "screens/QVViewController.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pf {
class BarButtonItem;
class Button;
class NavigationBar;
class NavigationItem;
class ScrollView;
}  // namespace pf

namespace qv {

class ImageScrollView;
class ImageThumbView;
class PdfInfoModel;
class PickerDialogIOS7;
class PSXMLDataObject;
class ViewerAnnotationHosting;

class ImageViewController : public QVViewController,
                            public pf::ScrollViewDelegate,
                            public ImageScrollViewActionDelegate,
                            public ImageThumbViewDelegate,
                            public PlovikAlertViewDelegate {
public:
    enum BarStatus : int32_t { kBarsShown = 0, kBarsHidden = 1, kBarsAnimating = 2 };

    static constexpr double kHideBarsDelay = 5.0;
    static constexpr double kShowBarsSeconds = 0.35;
    static constexpr double kHideBarsSeconds = 0.5;
    static constexpr double kPickerMoveDelay = 0.8;
    static constexpr double kPageGap = 10;
    static constexpr double kBarHeight = 40;
    static constexpr double kTallScreenInset = 34;
    static constexpr int64_t kPagePickerTag = 110;
    static constexpr const char* kBackLabel = "button_back";
    static constexpr const char* kFixLabel = "button_fix";
    static constexpr const char* kPageNumberLabel = "pageNumber";
    static constexpr const char* kSlidePickLabel = "icon_add_slide";

    ImageViewController();
    ~ImageViewController() override;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillTransitionToSize(pf::Size size) override;
    unsigned supportedInterfaceOrientations() const override;
    pf::StatusBarStyle preferredStatusBarStyle() const override;
    bool prefersStatusBarHidden() const override { return isWillNavBarShowStatus_ == 1; }

    void setDataSource(std::weak_ptr<ImageViewControllerDataSource> source) { dataSource_ = std::move(source); }
    void setFullImageDataSource(std::weak_ptr<FullImageDataSource> source) { fullImageDataSource_ = std::move(source); }
    void setDelegate(std::weak_ptr<ImageViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // ---- pages
    uint64_t imageCount();
    std::optional<std::string> titleForImageAtIndex(uint64_t index);
    PageImage imageAtIndex(int64_t index);
    void tilePages();
    void updateLayout();
    pf::Rect frameForPagingScrollView() const;
    pf::Rect frameForPageAtIndex(uint64_t index) const;
    int64_t currentPageIndex() const { return state_->currentPageIndex.load(); }
    void setCurrentPageIndex(int64_t index);
    void gotoPageAtIndex(int64_t index, bool animated);
    std::string pageNumberInfo();

    // ---- bars
    void showNavigationBar();
    void hideNavigationBar();
    void toggleNavigationBarShowStatus();
    void rescheduleHideNavigationBar();
    void fixBar();
    void goToPage();
    void goBack();
    int32_t navBarShowStatus() const { return navBarShowStatus_; }
    bool barFixed() const { return barFixed_; }

    // ---- readers for owners and tests
    const std::shared_ptr<PageViewerState>& state() const { return state_; }
    const std::shared_ptr<PageImageCache>& imageCache() const { return imageCache_; }
    const std::shared_ptr<pf::DispatchQueue>& pageCacheQueue() const { return pageCacheQueue_; }
    const std::shared_ptr<pf::ScrollView>& pagingScrollView() const { return pagingScrollView_; }
    const std::set<std::shared_ptr<ImageScrollView>>& visiblePages() const { return visiblePages_; }
    const std::set<std::shared_ptr<ImageScrollView>>& recycledPages() const { return recycledPages_; }
    const std::shared_ptr<ImageThumbView>& imageThumbView() const { return imageThumbView_; }
    const std::shared_ptr<pf::NavigationBar>& navigationBar() const { return navigationBar_; }
    const std::shared_ptr<PickerDialogIOS7>& pickerDialog() const { return pickerDialogIOS7_; }
    const ImageScrollView::ZoomInfo& commonZoomInfo() const { return commonZoomInfo_; }

    // ---- hooks of the subclass (the frame's own do nothing)
    virtual void startDownloadFromPage(int64_t /*index*/) {}
    virtual void resetCurrentPageDialogCount() {}
    virtual void goToSlideUse() {}
    virtual void goToSlideSave() {}
    // The working slide record of the page on screen; none in the frame.
    virtual std::shared_ptr<PdfInfoModel> getcurrentPagePdfInfoModel() { return nullptr; }
    // The slide pick button selected exactly when the page on screen is a selected slide.
    virtual void refreshSlideStatus();
    const std::shared_ptr<pf::BarButtonItem>& barButtonItemSlideUse() const { return barButtonItemSlideUse_; }
    const std::shared_ptr<pf::BarButtonItem>& barButtonItemSlideSave() const { return barButtonItemSlideSave_; }
    // Which slide mode (1, 2 or 3) the viewer picks pages in; 0 for none.
    virtual int slideMode() const { return 0; }
    // The annotation button may switch edit mode (else showDialogDeleteXmlFile asks first);
    // the edit bar's save button.
    virtual bool canPressPSEdit() { return true; }
    virtual void showDialogDeleteXmlFile() {}
    virtual void savePSInfo() {}

    // ---- the annotation editor (ViewerAnnotationHosting, made on first use)
    ViewerAnnotationHosting& annotationHosting();
    void goToPhotoEdit();
    void forceGoToPhotoEdit();
    bool isPSEditing();
    // One record per page, index i for page i + 1.
    std::vector<std::shared_ptr<PSXMLDataObject>>& psXmlDataArray();
    // The notes document of the screen's records.
    std::string createUploadXmlDataFromXmlDataArray();
    static bool isNullContentInXML(const std::optional<std::string>& xml);

    // ---- page views
    void viewGotSingleTapAtPoint(ImageScrollView& view, pf::Point point) override;
    void viewGotDoubleTapAtPoint(ImageScrollView& view, pf::Point point) override;
    void viewGotTwoFingerTapAtPoint(ImageScrollView& view, pf::Point point) override;
    bool isMoving() const override { return state_->isMoving.load(); }

    // ---- the strip
    void imageThumbViewDidAction(ImageThumbView& strip, std::string_view action) override;
    void imageThumbViewThumbTappedAtIndex(ImageThumbView& strip, uint64_t index) override;
    bool isPsEditBarViewHidden() const override;

    // ---- the paging scroll view
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(pf::ScrollView& scrollView) override;

    // ---- the picker
    void plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) override;

    // Draws the bar's items again after one of them changed.
    void refreshNavigationBar();

protected:
    std::shared_ptr<ImageViewController> selfPointer();
    // The bar's right items, left to right; the slide viewer adds its own.
    virtual std::vector<std::shared_ptr<pf::BarButtonItem>> rightBarItems();
    const std::shared_ptr<pf::BarButtonItem>& pageNumberItem() const { return barButtonItemPageInfo_; }
    const std::shared_ptr<pf::BarButtonItem>& fixBarItem() const { return barButtonItemFixBar_; }
    // The page count changed: the page-number item and the page-jump rows follow.
    void pageCountChanged();
    // The next animated move ends on the page it was asked for (a move not made by the picker).
    void resetPageJumpRow() { selectedRowWhenPageMove_ = 0; }

private:
    void buildNavigationBar();
    void buildPagingScrollView();
    void configurePage(ImageScrollView& page, uint64_t index);
    PageImage loadImageAtIndex(int64_t index);
    void loadNeighboursOf(int64_t index);
    void redisplayPage(uint64_t index, bool evenWithImage);
    void observeNotices();
    void refreshButtonItemForIOS7();
    void createRightItems();
    void animatedMoveEnded();
    pf::Rect thumbRestingFrame();
    std::vector<std::string> pagePickerDialogDataArray();

    std::shared_ptr<PageViewerState> state_ = std::make_shared<PageViewerState>();
    std::shared_ptr<PageImageCache> imageCache_ = std::make_shared<PageImageCache>();
    // The cache's work off the main thread runs in the order it was asked for: a trim around an
    // earlier page never lands after the trim around the current one and drops its neighbours.
    std::shared_ptr<pf::DispatchQueue> pageCacheQueue_ = pf::DispatchQueue::createSerial("page images");
    bool isMovingAnimation_ = false;
    bool thumbViewActing_ = false;
    bool selectPageActing_ = false;
    bool barFixed_ = false;
    int32_t navBarShowStatus_ = kBarsShown;
    int32_t isWillNavBarShowStatus_ = 0;
    std::weak_ptr<ImageViewControllerDataSource> dataSource_;
    std::weak_ptr<FullImageDataSource> fullImageDataSource_;
    std::weak_ptr<ImageViewControllerDelegate> delegate_;
    std::shared_ptr<ImageThumbView> imageThumbView_;
    int64_t selectedRowWhenPageMove_ = 0;
    std::shared_ptr<PickerDialogIOS7> pickerDialogIOS7_;
    std::shared_ptr<ViewerAnnotationHosting> annotationHosting_;
    std::shared_ptr<pf::NavigationBar> navigationBar_;
    std::shared_ptr<pf::NavigationItem> navigationItem_;
    std::shared_ptr<pf::BarButtonItem> barButtonItemFixBar_;
    std::shared_ptr<pf::BarButtonItem> barButtonItemPageInfo_;
    std::shared_ptr<pf::BarButtonItem> barButtonItemSlideUse_;
    std::shared_ptr<pf::BarButtonItem> barButtonItemSlideSave_;
    std::shared_ptr<pf::ScrollView> pagingScrollView_;
    std::set<std::shared_ptr<ImageScrollView>> recycledPages_;
    std::set<std::shared_ptr<ImageScrollView>> visiblePages_;
    std::vector<std::string> pagePickerRows_;
    ImageScrollView::ZoomInfo commonZoomInfo_;
    pf::DelayedCalls delayedCalls_;
    std::vector<pf::ScopedObserver> observers_;
    std::optional<pf::ScopedObserver> activeObserver_;
};

}  // namespace qv
