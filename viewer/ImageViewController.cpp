/*
 * Shows a document as full-screen pages in a horizontal paging scroll view, with a navigation bar
 * above and an optional thumbnail strip below. tilePages maps the scroll offset to page indexes
 * and configurePage fills each page view through imageAtIndex, which answers from the cache or the
 * data source and has the neighbours loaded on pageCacheQueue_. Swipes, thumbnail taps and the
 * page picker all end in setCurrentPageIndex, which brings the page number, the slide button and
 * the strip into line. The bars move between shown, animating and hidden, driven by taps,
 * scrolling and a delayed call. loadView must have built the views before anything else here is
 * used.
 */
#include "viewer/ImageViewController.h"

#include "viewer/ImageThumbView.h"
#include "viewer/PageNotices.h"
#include "viewer/PageViewTiling.h"
#include "viewer/ViewerAnnotationHosting.h"

#include "common/PickerDialogIOS7.h"
#include "common/QVCommon.h"
#include "config/AppConfig.h"
#include "common/commonAppDelegate.h"
#include "storage/opening/PdfInfoModel.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// The key under which the pending hide is scheduled and cancelled; both sides must use the same
// one.
constexpr const char* kHideBarsCall = "hideNavigationBar";
constexpr const char* kViewerTitleLabel = "viewer-title";
constexpr const char* kActiveNotification = "APPLICATION_DID_BECOME_ACTIVE";
constexpr double kStatusStripHeight = 20;
constexpr double kTallBarTop = 44;
constexpr double kBarTop = 20;
constexpr double kLandscapeWidth = 832;
constexpr double kLandscapeShift = 54;
const pf::Color kItemTint = pf::Color::fromRgb255(0, 140, 252);
constexpr double kBarAlpha = 0.75;

// Without a configuration the strip is shown.
bool showsThumbs() {
    const auto config = commonAppDelegate::config();
    return !config || config->pdfImageViewerShowThumbs;
}

}  // namespace

ImageViewController::ImageViewController() { commonZoomInfo_[std::string(ImageScrollView::kScaleName)] = ImageScrollView::kAllFitScale; }

ImageViewController::~ImageViewController() {
    if (pagingScrollView_) pagingScrollView_->setDelegate({});
    if (imageThumbView_) imageThumbView_->setDelegate({});
}

// Works only while a shared_ptr owns the controller, so neither the constructor nor the destructor
// can use it.
std::shared_ptr<ImageViewController> ImageViewController::selfPointer() {
    return std::static_pointer_cast<ImageViewController>(shared_from_this());
}

// ---- building

void ImageViewController::loadView() {
    QVViewController::loadView();
    const pf::Rect screen = QVCommon::getMainScreenBounds();
    view()->setFrame(screen);
    view()->setBackgroundColor(pf::Color::black());
    // frameForPagingScrollView leaves the same 20 points free on these devices, so pages never run
    // under this black strip.
    if (!QVCommon::isIphoneXOverScreenSize()) {
        auto strip = std::make_shared<pf::View>(pf::Rect(0, 0, 1024, kStatusStripHeight));
        strip->setBackgroundColor(pf::Color::black());
        view()->addSubview(strip);
    }
    buildNavigationBar();
    buildPagingScrollView();
    if (showsThumbs()) {
        imageThumbView_ = ImageThumbView::make({});
        imageThumbView_->setDelegate(std::static_pointer_cast<ImageThumbViewDelegate>(selfPointer()));
        view()->addSubview(imageThumbView_);
    }
    annotationHosting().buildEditBar(*view());
    // A view that is loaded again starts from the whole page fitted, whatever zoom was last
    // announced.
    commonZoomInfo_ = {{std::string(ImageScrollView::kScaleName), std::string(ImageScrollView::kAllFitScale)}};
    observeNotices();
}

void ImageViewController::buildNavigationBar() {
    const pf::Rect screen = QVCommon::getMainScreenBounds();
    navigationBar_ = std::make_shared<pf::NavigationBar>(pf::Rect(0, 0, screen.width(), kBarHeight));
    navigationBar_->setBarStyle(pf::BarStyle::Black);
    navigationBar_->setTranslucent(true);
    navigationBar_->setAutoresizingMask(pf::AutoresizingFlexibleWidth);
    navigationItem_ = std::make_shared<pf::NavigationItem>();
    std::weak_ptr<ImageViewController> weak = selfPointer();
    // Turns a member function into a bar item action. The controller owns the items, so the action
    // holds it weakly; a strong pointer would tie the two into a cycle.
    const auto action = [weak](void (ImageViewController::*handler)()) {
        return [weak, handler](pf::BarButtonItem&) {
            if (auto self = weak.lock()) ((*self).*handler)();
        };
    };
    auto back = std::make_shared<pf::BarButtonItem>(pf::localized(kBackLabel), pf::BarButtonItemStyle::Done,
                                                    action(&ImageViewController::goBack));
    back->setAccessibilityLabel(kBackLabel);
    navigationItem_->setLeftBarButtonItem(back);
    barButtonItemFixBar_ = std::make_shared<pf::BarButtonItem>(pf::localized(kFixLabel), pf::BarButtonItemStyle::Plain,
                                                               action(&ImageViewController::fixBar));
    barButtonItemFixBar_->setAccessibilityLabel(kFixLabel);
    barButtonItemPageInfo_ = std::make_shared<pf::BarButtonItem>("", pf::BarButtonItemStyle::Plain,
                                                                 action(&ImageViewController::goToPage));
    barButtonItemPageInfo_->setAccessibilityLabel(kPageNumberLabel);
    auto pick = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(0, 0, 28, 28));
    pick->setImage(pf::Image::named("icon_add_slide"));
    pick->setImage(pf::Image::named("icon_add_slide_sel"), pf::ControlStateSelected);
    pick->setAccessibilityLabel(kSlidePickLabel);
    pick->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->goToSlideUse();
    });
    barButtonItemSlideUse_ = std::make_shared<pf::BarButtonItem>(pick);
    barButtonItemSlideSave_ = std::make_shared<pf::BarButtonItem>(
        pf::localized(slideMode() == 2 ? "word_over" : "button_save"), pf::BarButtonItemStyle::Plain,
        action(&ImageViewController::goToSlideSave));
    barButtonItemSlideSave_->setEnabled(false);
    createRightItems();
    view()->addSubview(navigationBar_);
}

void ImageViewController::createRightItems() {
    navigationItem_->setRightBarButtonItems(rightBarItems());
    refreshNavigationBar();
}

std::vector<std::shared_ptr<pf::BarButtonItem>> ImageViewController::rightBarItems() {
    // The page number and the pin, with the annotation button between them where notes are
    // offered; in the slide modes the slide save and pick items around them, never notes.
    if (slideMode() != 0) return {barButtonItemSlideSave_, barButtonItemPageInfo_, barButtonItemFixBar_, barButtonItemSlideUse_};
    if (annotationHosting().offersNoteItem()) return {barButtonItemPageInfo_, annotationHosting().noteItem(), barButtonItemFixBar_};
    return {barButtonItemPageInfo_, barButtonItemFixBar_};
}

// The picker rows are built once and kept, so a new page count has to drop them;
// pagePickerDialogDataArray builds them again at the next use.
void ImageViewController::pageCountChanged() {
    pagePickerRows_.clear();
    barButtonItemPageInfo_->setTitle(pageNumberInfo());
    refreshNavigationBar();
}

// Hands the item to the bar afresh, which is why changes to titles, tints or the right-hand items
// are followed by a call to this. It does nothing until both the bar and its item exist.
void ImageViewController::refreshNavigationBar() {
    if (!navigationBar_ || !navigationItem_) return;
    navigationBar_->showItem(*navigationItem_, "", {});
    // The black translucent bar: the stand-in's bar draws its own background, so it is set here.
    navigationBar_->setBackgroundColor(pf::Color(0, 0, 0, kBarAlpha));
    if (auto title = navigationBar_->titleLabel()) {
        title->setTextColor(pf::Color::white());
        title->setAccessibilityLabel(kViewerTitleLabel);
    }
}

void ImageViewController::buildPagingScrollView() {
    pagingScrollView_ = std::make_shared<pf::ScrollView>(frameForPagingScrollView());
    pagingScrollView_->setPagingEnabled(true);
    pagingScrollView_->setBackgroundColor(pf::Color::black());
    pagingScrollView_->setShowsHorizontalScrollIndicator(false);
    pagingScrollView_->setShowsVerticalScrollIndicator(false);
    pagingScrollView_->setDelegate(std::static_pointer_cast<pf::ScrollViewDelegate>(selfPointer()));
    // At the very back, so that the bars added to the view earlier and later stay above the pages.
    view()->insertSubview(pagingScrollView_, 0);
    // Page views left from an earlier scroll view must not be taken for pages of this one.
    recycledPages_.clear();
    visiblePages_.clear();
}

void ImageViewController::observeNotices() {
    auto& center = pf::NotificationCenter::defaultCenter();
    std::weak_ptr<ImageViewController> weak = selfPointer();
    observers_.emplace_back(center, center.addObserver(std::string(ImageScrollView::kZoomInfoUpdatedNotification),
                                                       [weak](const pf::Notification& notice) {
                                                           // Posted by a page view, on the main thread.
                                                           if (auto self = weak.lock()) {
                                                               // The whole record is replaced, and configurePage
                                                               // passes it to each page it fills from now on. Pages
                                                               // already on screen keep their own zoom.
                                                               self->commonZoomInfo_ = notice.userInfo.toStringMap();
                                                           }
                                                       }));
    const auto redisplay = [weak](bool evenWithImage) {
        return [weak, evenWithImage](const pf::Notification& notice) {
            // The index is taken out of the notice at once, while the page views are touched after
            // the hop to the main queue, since a download may finish on another thread.
            const uint64_t index = PageNotices::pageIndexOf(notice);
            pf::DispatchQueue::main()->async([weak, index, evenWithImage] {
                if (auto self = weak.lock()) self->redisplayPage(index, evenWithImage);
            });
        };
    };
    observers_.emplace_back(center, center.addObserver(std::string(ImageThumbView::kImageDidDownloadNotification), redisplay(false)));
    observers_.emplace_back(center, center.addObserver(std::string(ImageThumbView::kImageDidDownloadNotification2), redisplay(true)));
}

void ImageViewController::redisplayPage(uint64_t index, bool evenWithImage) {
    // A page redrawn whatever it shows has changed: its cached image is another page's now.
    if (evenWithImage) imageCache_->removeImageAtIndex(static_cast<int64_t>(index));
    for (const auto& page : visiblePages_) {
        // A page that already shows its image is left alone after a plain download, so its zoom is
        // not disturbed. Pages out of view are not handled here; they fetch their image when they
        // are tiled.
        if (page->index() != index || (page->hasImage() && !evenWithImage)) continue;
        configurePage(*page, index);
    }
}

// ---- appearing

void ImageViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    std::weak_ptr<ImageViewController> weak = selfPointer();
    auto& center = pf::NotificationCenter::defaultCenter();
    activeObserver_.emplace(center, center.addObserver(kActiveNotification, [weak](const pf::Notification&) {
        if (auto self = weak.lock()) {
            for (const auto& page : self->visiblePages_) page->resetImageView();
        }
    }));
    // Layout comes first, because both tilings work from the frames and content sizes it sets.
    updateLayout();
    tilePages();
    if (imageThumbView_) imageThumbView_->tileThumbs();
    pf::Rect bar = navigationBar_->frame();
    bar.origin.y = QVCommon::isIphoneXOverScreenSize() ? kTallBarTop : kBarTop;
    navigationBar_->setFrame(bar);
    navigationItem_->setTitle(titleForImageAtIndex(0).value_or(""));
    barButtonItemPageInfo_->setTitle(pageNumberInfo());
    refreshSlideStatus();
    state_->currentPageDialogCount = 0;
    // Leaving the screen in the middle of an animated jump could leave this set, and
    // scrollViewDidScroll would then tile nothing.
    isMovingAnimation_ = false;
    refreshButtonItemForIOS7();
}

void ImageViewController::viewDidAppear(bool animated) {
    QVViewController::viewDidAppear(animated);
    rescheduleHideNavigationBar();
}

void ImageViewController::viewWillDisappear(bool animated) {
    QVViewController::viewWillDisappear(animated);
    delayedCalls_.cancel(kHideBarsCall);
    activeObserver_.reset();
}

unsigned ImageViewController::supportedInterfaceOrientations() const { return pf::InterfaceOrientationMaskAll; }

pf::StatusBarStyle ImageViewController::preferredStatusBarStyle() const { return pf::StatusBarStyle::LightContent; }

// The order matters. The current page records its zoom while it still has its old frame, then the
// layout takes the new screen size, and only then is the page scrolled to again. The last step is
// needed because a page's offset depends on the paging width: page 3 lies at 2364 when the width
// is 788 but at 3132 when it is 1044.
void ImageViewController::viewWillTransitionToSize(pf::Size size) {
    if (pickerDialogIOS7_) pickerDialogIOS7_->show(pf::Application::shared().statusBarOrientation());
    annotationHosting().screenWillTurn(*view());
    for (const auto& page : visiblePages_) {
        if (static_cast<int64_t>(page->index()) == currentPageIndex()) page->updateZoomInfo();
    }
    if (QVCommon::isIphoneXOverScreenSize()) {
        pf::Rect bar = navigationBar_->frame();
        bar.origin.y = size.width > size.height ? 0 : kTallBarTop;
        navigationBar_->setFrame(bar);
    }
    updateLayout();
    gotoPageAtIndex(currentPageIndex(), false);
    if (imageThumbView_) imageThumbView_->tileThumbs();
}

// ---- layout and page placement

uint64_t ImageViewController::imageCount() {
    auto source = dataSource_.lock();
    return source ? source->imageCountForImageViewController() : 0;
}

std::optional<std::string> ImageViewController::titleForImageAtIndex(uint64_t index) {
    auto source = dataSource_.lock();
    return source ? source->titleForImageAtIndex(index) : std::nullopt;
}

// The paging view is wider than the screen by kPageGap on each side, and frameForPageAtIndex takes
// the same amount off again. A resting page thus fills the screen's width, and the black gap shows
// only during a swipe.
pf::Rect ImageViewController::frameForPagingScrollView() const {
    pf::Rect frame = QVCommon::getMainScreenBounds();
    frame.origin.x -= kPageGap;
    frame.size.width += 2 * kPageGap;
    if (!QVCommon::isIphoneXOverScreenSize()) {
        frame.origin.y = kStatusStripHeight;
        frame.size.height -= kStatusStripHeight;
    }
    return frame;
}

pf::Rect ImageViewController::frameForPageAtIndex(uint64_t index) const {
    const pf::Rect paging = pagingScrollView_ ? pagingScrollView_->bounds() : frameForPagingScrollView();
    // With a gap of 10 on a screen 1024 wide, the paging width is 1044, so page 2 starts at 1044 *
    // 2 + 10 = 2098 and is 1024 wide.
    return {paging.width() * static_cast<double>(index) + kPageGap, 0, paging.width() - 2 * kPageGap, paging.height()};
}

void ImageViewController::updateLayout() {
    pagingScrollView_->setFrame(frameForPagingScrollView());
    const pf::Rect paging = pagingScrollView_->bounds();
    // One paging width for each page, matching the slots of frameForPageAtIndex; a change in the
    // page count therefore needs a new layout before the added pages can be reached.
    pagingScrollView_->setContentSize({paging.width() * static_cast<double>(imageCount()), paging.height()});
    for (const auto& page : visiblePages_) page->setFrame(frameForPageAtIndex(page->index()));
    if (imageThumbView_) imageThumbView_->updateLayout();
    annotationHosting().layOut(*view());
}

// Finds the pages touched by the visible range. With a width of 1044 and an offset of 1566,
// halfway between two pages, first is 1 and last is floor(2609 / 1044) = 2. At rest on page 1 the
// - 1 keeps last at floor(2087 / 1044) = 1, so that page 2, which only meets the edge, is not
// loaded.
void ImageViewController::tilePages() {
    const pf::Rect visible = pagingScrollView_->bounds();
    const double width = visible.width();
    if (width <= 0) return;
    const int64_t count = static_cast<int64_t>(imageCount());
    const int64_t first = std::max<int64_t>(0, static_cast<int64_t>(std::floor(visible.minX() / width)));
    const int64_t last = std::min<int64_t>(count - 1, static_cast<int64_t>(std::floor((visible.maxX() - 1) / width)));
    PageViewTiling::tile(
        visiblePages_, recycledPages_, first, last, *pagingScrollView_,
        [this](uint64_t index) {
            auto page = ImageScrollView::make(frameForPageAtIndex(index));
            // Done when a page view is made, not when it is reused: a recycled view has already
            // been adopted.
            annotationHosting().adoptPage(*page);
            return page;
        },
        [this](ImageScrollView& page, uint64_t index) { configurePage(page, index); });
}

// Used for new and recycled page views alike, so everything that belongs to the former page is
// overwritten. The index, frame and owners are set before the image, so that whatever displaying
// sets off already meets the right page.
void ImageViewController::configurePage(ImageScrollView& page, uint64_t index) {
    page.setIndex(index);
    page.setFrame(frameForPageAtIndex(index));
    page.setActionDelegate(std::static_pointer_cast<ImageScrollViewActionDelegate>(selfPointer()));
    page.setFullImageDataSource(fullImageDataSource_);
    page.displayImage(imageAtIndex(static_cast<int64_t>(index)), commonZoomInfo_, index);
}

// ---- the page-image road and the cache

PageImage ImageViewController::imageAtIndex(int64_t index) {
    PageImage image;
    if (const auto cached = imageCache_->cachedImageAtIndex(index)) {
        image = PageImage::of(*cached);
    } else {
        image = loadImageAtIndex(index);
    }
    // The download and the neighbours are asked for even when the image came from the cache. The
    // caller gets what is there now; a picture that arrives later reaches the page through the
    // download notice and redisplayPage.
    startDownloadFromPage(index);
    loadNeighboursOf(index);
    return image;
}

PageImage ImageViewController::loadImageAtIndex(int64_t index) {
    auto source = dataSource_.lock();
    if (!source || index < 0 || index >= static_cast<int64_t>(source->imageCountForImageViewController())) return {};
    PageImage image = source->imageAtIndex(static_cast<uint64_t>(index));
    // Only a real image goes into the cache. A pending or failed answer is not kept, so the next
    // request asks the data source again.
    if (image.isImage()) {
        pageCacheQueue_->async([cache = imageCache_, picture = image.image, index] { cache->cacheImage(picture, index); });
    }
    return image;
}

// Queues the pages on both sides so that the next swipe finds them cached, then trims the cache
// around the page. Index -1 beside the first page and the index past the last are turned away
// inside the block. The data source is asked on pageCacheQueue_ here but directly by
// loadImageAtIndex, so it has to cope with both.
void ImageViewController::loadNeighboursOf(int64_t index) {
    // Blocks hold the cache and the data source, never the screen.
    const auto load = [cache = imageCache_, source = dataSource_](int64_t neighbour) {
        return [cache, source, neighbour] {
            auto answer = source.lock();
            if (!answer || neighbour < 0 || neighbour >= static_cast<int64_t>(answer->imageCountForImageViewController())) return;
            if (cache->cachedImageAtIndex(neighbour)) return;
            const PageImage image = answer->imageAtIndex(static_cast<uint64_t>(neighbour));
            if (image.isImage()) cache->cacheImage(image.image, neighbour);
        };
    };
    pageCacheQueue_->async(load(index - 1));
    pageCacheQueue_->async(load(index + 1));
    pageCacheQueue_->async([cache = imageCache_, index] { cache->clearCachedImageAwayFromIndex(index); });
}

// ---- moving between pages

void ImageViewController::setCurrentPageIndex(int64_t index) {
    if (index == state_->currentPageIndex.load()) return;
    // Stored first, because the page number, the slide state and the strip below are all worked
    // out from the current page.
    state_->currentPageIndex = index;
    barButtonItemPageInfo_->setTitle(pageNumberInfo());
    refreshSlideStatus();
    refreshNavigationBar();
    // The strip's index is unsigned, so -1 would turn into a huge page number without the lower
    // limit of 0.
    if (imageThumbView_) imageThumbView_->setSelectedIndex(static_cast<uint64_t>(std::max<int64_t>(0, index)));
    state_->currentPageDialogCount = 0;
}

void ImageViewController::refreshSlideStatus() {
    const auto pick = barButtonItemSlideUse_ ? std::dynamic_pointer_cast<pf::Button>(barButtonItemSlideUse_->customView())
                                             : nullptr;
    if (!pick) return;
    const auto slide = getcurrentPagePdfInfoModel();
    pick->setSelected(slide && slide->isSelected);
}

std::string ImageViewController::pageNumberInfo() {
    // Indexes count from 0 and the label from 1: index 4 of 12 pages reads "5/12".
    return pf::format("%ld/%ld", currentPageIndex() + 1, static_cast<int64_t>(imageCount()));
}

// Scrolls to a page in one of two ways. Without animation the page becomes current and is tiled
// right here. With animation both happen in animatedMoveEnded, which takes the page from
// selectedRowWhenPageMove_ and not from this argument, so callers must set that member to the same
// index first.
void ImageViewController::gotoPageAtIndex(int64_t index, bool animated) {
    for (const auto& page : visiblePages_) {
        if (static_cast<int64_t>(page->index()) == currentPageIndex()) page->setScrollEnabled(true);
    }
    if (animated) {
        state_->isMoving = true;
        // Makes scrollViewDidScroll return early, so a long jump does not load every page it
        // passes.
        isMovingAnimation_ = true;
    }
    const pf::Rect b = pagingScrollView_->bounds();
    pf::Rect target{b.width() * static_cast<double>(index), b.minY(), b.width(), b.height()};
    // Applies to a paging width of exactly 832. The target for page 2 then runs from 1664 + 54 =
    // 1718 and is 724 wide, ending at 2442, inside the page's slot, which ends at 2496.
    if (QVCommon::isIphoneXOverScreenSize() && b.width() == kLandscapeWidth) {
        target = {target.minX() + kLandscapeShift, target.minY(), target.width() - 2 * kLandscapeShift, target.height()};
    }
    // Without animation the page is current before it is tiled, so its download knows it is on screen.
    if (!animated) setCurrentPageIndex(index);
    pagingScrollView_->scrollRectToVisible(target, animated);
    // Tiled explicitly, since the scroll offset may not change at all, for instance when the
    // target is already in view.
    if (!animated) tilePages();
}

void ImageViewController::scrollViewDidScroll(pf::ScrollView&) {
    if (isMovingAnimation_) return;
    tilePages();
    hideNavigationBar();
}

void ImageViewController::scrollViewWillBeginDragging(pf::ScrollView&) {
    state_->isMoving = true;
    resetCurrentPageDialogCount();
}

void ImageViewController::scrollViewDidEndDecelerating(pf::ScrollView&) {
    tilePages();
    const pf::Rect b = pagingScrollView_->bounds();
    // Rounds to the nearest page: an offset of 2080 with a width of 1044 gives 1.99 and so page 2.
    if (b.width() > 0) setCurrentPageIndex(static_cast<int64_t>(std::lround(b.minX() / b.width())));
    state_->isMoving = false;
}

void ImageViewController::scrollViewDidEndScrollingAnimation(pf::ScrollView&) { animatedMoveEnded(); }

void ImageViewController::animatedMoveEnded() {
    tilePages();
    // Called while thumbViewActing_ or selectPageActing_ is still set, so after a jump from the
    // strip or the picker the bars stay and only their delay starts again. Clearing the flags
    // first would hide them on arrival.
    hideNavigationBar();
    thumbViewActing_ = false;
    selectPageActing_ = false;
    isMovingAnimation_ = false;
    state_->isMoving = false;
    resetCurrentPageDialogCount();
    setCurrentPageIndex(selectedRowWhenPageMove_);
}

// ---- taps

void ImageViewController::viewGotSingleTapAtPoint(ImageScrollView&, pf::Point) { toggleNavigationBarShowStatus(); }

void ImageViewController::viewGotDoubleTapAtPoint(ImageScrollView&, pf::Point) { hideNavigationBar(); }

void ImageViewController::viewGotTwoFingerTapAtPoint(ImageScrollView&, pf::Point) { hideNavigationBar(); }

void ImageViewController::imageThumbViewDidAction(ImageThumbView&, std::string_view) { rescheduleHideNavigationBar(); }

void ImageViewController::imageThumbViewThumbTappedAtIndex(ImageThumbView&, uint64_t index) {
    // Keeps the bars up during the jump; animatedMoveEnded clears it.
    thumbViewActing_ = true;
    selectedRowWhenPageMove_ = static_cast<int64_t>(index);
    gotoPageAtIndex(static_cast<int64_t>(index), true);
}

// ---- bars

pf::Rect ImageViewController::thumbRestingFrame() {
    // Worked out anew on each showing, because hiding moves the strip to the bottom edge of the
    // view and the edit bar may have come or gone since.
    pf::Rect frame = imageThumbView_->frame();
    double bottom = view()->bounds().maxY();
    if (QVCommon::isIphoneXOverScreenSize()) bottom -= kTallScreenInset;
    // Above the edit bar while it shows.
    if (!isPsEditBarViewHidden()) bottom -= ViewerAnnotationHosting::kEditBarHeight + (QVCommon::isIphoneXOverScreenSize() ? kTallScreenInset : 0);
    frame.origin.y = bottom - frame.height();
    return frame;
}

void ImageViewController::showNavigationBar() {
    rescheduleHideNavigationBar();
    // The delay above starts again even if the bars are already up, but the animation runs only
    // from the hidden state. The bar is moved by its own height relative to where it stands, so
    // showing and hiding must strictly alternate or it would drift; kBarsAnimating blocks both
    // until the running animation has ended.
    if (navBarShowStatus_ != kBarsHidden) return;
    isWillNavBarShowStatus_ = 0;
    setNeedsStatusBarAppearanceUpdate();
    navBarShowStatus_ = kBarsAnimating;
    std::weak_ptr<ImageViewController> weak = selfPointer();
    pf::Animation::animateWithDuration(
        kShowBarsSeconds,
        [this] {
            pf::Rect bar = navigationBar_->frame();
            bar.origin.y += bar.height();
            navigationBar_->setFrame(bar);
            navigationBar_->setAlpha(1);
            if (imageThumbView_) {
                imageThumbView_->setFrame(thumbRestingFrame());
                imageThumbView_->setAlpha(1);
            }
        },
        [weak](bool) {
            if (auto self = weak.lock()) self->navBarShowStatus_ = kBarsShown;
        });
}

void ImageViewController::hideNavigationBar() {
    // While a jump or the picker is active, or the bars are pinned, the hide is put off by another
    // delay and not dropped, so the bars still go once the reason has passed.
    if (thumbViewActing_ || selectPageActing_ || barFixed_) {
        rescheduleHideNavigationBar();
        return;
    }
    if (navBarShowStatus_ != kBarsShown) return;
    isWillNavBarShowStatus_ = 1;
    setNeedsStatusBarAppearanceUpdate();
    navBarShowStatus_ = kBarsAnimating;
    std::weak_ptr<ImageViewController> weak = selfPointer();
    pf::Animation::animateWithDuration(
        kHideBarsSeconds,
        [this] {
            pf::Rect bar = navigationBar_->frame();
            bar.origin.y -= bar.height();
            navigationBar_->setFrame(bar);
            navigationBar_->setAlpha(0);
            if (imageThumbView_) {
                pf::Rect strip = imageThumbView_->frame();
                // Just below the view's bottom edge, out of sight; thumbRestingFrame brings it
                // back.
                strip.origin.y = view()->bounds().maxY();
                imageThumbView_->setFrame(strip);
                imageThumbView_->setAlpha(0);
            }
        },
        [weak](bool) {
            if (auto self = weak.lock()) self->navBarShowStatus_ = kBarsHidden;
        });
}

// A tap during the animation matches neither state and is ignored.
void ImageViewController::toggleNavigationBarShowStatus() {
    if (navBarShowStatus_ == kBarsHidden) {
        showNavigationBar();
    } else if (navBarShowStatus_ == kBarsShown) {
        hideNavigationBar();
    }
}

void ImageViewController::rescheduleHideNavigationBar() {
    // Cancelling first leaves one pending hide at a time, counted from the latest action.
    delayedCalls_.cancel(kHideBarsCall);
    std::weak_ptr<ImageViewController> weak = selfPointer();
    delayedCalls_.perform(kHideBarsCall, kHideBarsDelay, [weak] {
        if (auto self = weak.lock()) self->hideNavigationBar();
    });
}

void ImageViewController::fixBar() {
    barFixed_ = !barFixed_;
    barButtonItemFixBar_->setStyle(barFixed_ ? pf::BarButtonItemStyle::Done : pf::BarButtonItemStyle::Plain);
    refreshButtonItemForIOS7();
    rescheduleHideNavigationBar();
}

void ImageViewController::refreshButtonItemForIOS7() {
    barButtonItemFixBar_->setTintColor(barFixed_ ? pf::Color::white() : kItemTint);
    annotationHosting().refreshNoteItem();
    refreshNavigationBar();
}

// ---- the page-jump picker and Back

std::vector<std::string> ImageViewController::pagePickerDialogDataArray() {
    // Row 0 reads page 1, so a row number is also a page index and can be handed to
    // gotoPageAtIndex unchanged.
    if (pagePickerRows_.empty()) {
        const auto count = static_cast<int64_t>(imageCount());
        for (int64_t n = 1; n <= count; ++n) pagePickerRows_.push_back(pf::format(pf::localized("custom_page_number"), n));
    }
    return pagePickerRows_;
}

void ImageViewController::goToPage() {
    // Keeps the bars from hiding while the picker is open. It is cleared on cancel, or after a
    // confirmed choice once the animated jump has ended.
    selectPageActing_ = true;
    pickerDialogIOS7_ = PickerDialogIOS7::create();
    pickerDialogIOS7_->setBackgroundColor(pf::Color::white());
    pickerDialogIOS7_->setTitle(pf::localized("button_page_move"));
    pickerDialogIOS7_->setButtonTitles({pf::localized("alert_ok"), pf::localized("alert_cancel")});
    pickerDialogIOS7_->setDataArray(pagePickerDialogDataArray());
    pickerDialogIOS7_->setSelectedRow(currentPageIndex());
    pickerDialogIOS7_->setTag(kPagePickerTag);
    pickerDialogIOS7_->setDelegate(std::static_pointer_cast<PlovikAlertViewDelegate>(selfPointer()));
    pickerDialogIOS7_->show(pf::Application::shared().statusBarOrientation());
}

void ImageViewController::plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) {
    // Emptying the member stops a later rotation from showing the closed dialog again, while the
    // local pointer keeps the picker alive until its row has been read.
    auto picker = std::move(pickerDialogIOS7_);
    dialog.close();
    // Button 0 is the OK button set up in goToPage; any other answer ends here without a move.
    if (clickedButtonAtIndex != 0 || dialog.tag() != kPagePickerTag || !picker) {
        selectPageActing_ = false;
        return;
    }
    // The wheel's own position counts when there is a wheel, otherwise the row kept by the dialog.
    const int64_t row = picker->pickerView() ? picker->pickerView()->selectedRowInComponent(0) : picker->selectedRow();
    pagingScrollView_->setPagingEnabled(false);
    std::weak_ptr<ImageViewController> weak = selfPointer();
    pf::DispatchQueue::main()->after(kPickerMoveDelay, [weak, row] {
        auto self = weak.lock();
        if (!self) return;
        self->pagingScrollView_->setPagingEnabled(true);
        // Set before the move, since animatedMoveEnded makes this page the current one.
        self->selectedRowWhenPageMove_ = row;
        self->gotoPageAtIndex(row, true);
    });
}

void ImageViewController::goBack() {
    if (auto delegate = delegate_.lock()) delegate->imageViewControllerGoBack(*this);
}

// ---- the annotation editor

ViewerAnnotationHosting& ImageViewController::annotationHosting() {
    // Made at first use, not in the constructor, because it needs selfPointer.
    if (!annotationHosting_) annotationHosting_ = ViewerAnnotationHosting::create(selfPointer());
    return *annotationHosting_;
}

// Asks without creating the hosting: until it exists there is no edit bar, so the bar counts as
// hidden.
bool ImageViewController::isPsEditBarViewHidden() const { return !annotationHosting_ || annotationHosting_->isEditBarHidden(); }

// This and the editor calls below go through annotationHosting(), so the first of them may create
// the hosting and needs a controller owned by a shared_ptr.
void ImageViewController::goToPhotoEdit() { annotationHosting().goToPhotoEdit(); }

void ImageViewController::forceGoToPhotoEdit() { annotationHosting().forceGoToPhotoEdit(); }

bool ImageViewController::isPSEditing() { return annotationHosting().isPSEditing(); }

std::vector<std::shared_ptr<PSXMLDataObject>>& ImageViewController::psXmlDataArray() { return annotationHosting().psXmlDataArray(); }

std::string ImageViewController::createUploadXmlDataFromXmlDataArray() {
    return annotationHosting().createUploadXmlDataFromXmlDataArray();
}

bool ImageViewController::isNullContentInXML(const std::optional<std::string>& xml) {
    return ViewerAnnotationHosting::isNullContentInXML(xml);
}

}  // namespace qv
