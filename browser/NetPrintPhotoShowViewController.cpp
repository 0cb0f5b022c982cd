/*
 * Lays the pictures side by side in one paging scroll view, each inside a scroll view of its own
 * for zooming, and keeps the title and the two buttons in step with the page shown. loadView
 * builds a page per model; scrollToIndex, the buttons and the end of a swipe then move between
 * them, all measuring in pageStride. The screen is the delegate of the outer and the inner scroll
 * views alike, so its callbacks first find out which one is calling. The models are shared with
 * the grid, which reports late pictures through refreshModel.
 */
#include "browser/NetPrintPhotoShowViewController.h"

#include "browser/NetPrintPhotoModel.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"

#include "platform/foundation/Format.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Toolbar.h"

#include <cmath>

namespace qv {

// The views are nested: zoom holds container, which holds image. Zooming scales the container, so
// fitPicture can set the image's frame in unscaled screen coordinates.
struct NetPrintPhotoShowViewController::Page {
    std::shared_ptr<pf::ScrollView> zoom;
    std::shared_ptr<pf::View> container;
    std::shared_ptr<pf::ImageView> image;
};

std::shared_ptr<NetPrintPhotoShowViewController> NetPrintPhotoShowViewController::create(
    std::vector<std::shared_ptr<NetPrintPhotoModel>> models) {
    std::shared_ptr<NetPrintPhotoShowViewController> preview(new NetPrintPhotoShowViewController());
    preview->showThumbnails_ = std::move(models);
    return preview;
}

// The distance between the left edges of two neighbouring pages: on a screen 375 wide it is 415,
// so pages start at 0, 415, 830 and so on.
double NetPrintPhotoShowViewController::pageStride() const { return CommonAppConfig::getScreenWidth() + kPageGap; }

std::shared_ptr<pf::ImageView> NetPrintPhotoShowViewController::pageImage(int64_t index) const {
    return index >= 0 && index < static_cast<int64_t>(pages_.size()) ? pages_[static_cast<size_t>(index)]->image : nullptr;
}

void NetPrintPhotoShowViewController::loadView() {
    QVViewController::loadView();
    setEdgesForExtendedLayout(pf::RectEdgeAll);  // the pages run under the bars
    const double width = CommonAppConfig::getScreenWidth();
    const double height = CommonAppConfig::getScreenHeight();
    const double bottomBar = QVCommon::isIphoneXOverScreenSize() ? 64 : 0;
    view()->setBackgroundColor(pf::Color::black());
    const auto self = std::static_pointer_cast<NetPrintPhotoShowViewController>(shared_from_this());
    // Paging stops at multiples of the scroll view's own width, so that width includes the gap and
    // equals pageStride. With the bare screen width the stops would drift 40 points further from
    // the pages at each turn.
    scroll_ = std::make_shared<pf::ScrollView>(pf::Rect(0, 0, width + kPageGap, height));
    scroll_->setPagingEnabled(true);
    scroll_->setClipsToBounds(false);
    scroll_->setDelegate(self);
    scroll_->setContentSize({pageStride() * static_cast<double>(pageCount()), height});
    view()->addSubview(scroll_);
    for (int64_t i = 0; i < pageCount(); ++i) {
        auto page = std::make_shared<Page>();
        page->zoom = std::make_shared<pf::ScrollView>(pf::Rect(pageStride() * static_cast<double>(i), 0, width, height));
        page->zoom->setMaximumZoomScale(kMaximumZoom);
        page->zoom->setBouncesZoom(true);
        page->zoom->setMultipleTouchEnabled(true);
        page->zoom->setDelegate(self);
        page->container = std::make_shared<pf::View>(pf::Rect(0, 0, width, height));
        page->image = std::make_shared<pf::ImageView>(pf::Rect(0, 0, width, height));
        page->container->addSubview(page->image);
        page->zoom->addSubview(page->container);
        scroll_->addSubview(page->zoom);
        // Pictures fetched before this point are shown right away; a page without one stays empty
        // until refreshModel is called for it.
        fitPicture(*page, *showThumbnails_[static_cast<size_t>(i)]);
        pages_.push_back(page);
    }
    buildToolbar(width, height, bottomBar);
    auto tap = std::make_shared<pf::TapGestureRecognizer>([weak = std::weak_ptr(self)](pf::GestureRecognizer&) {
        if (auto alive = weak.lock()) alive->TapOneClick();
    });
    view()->addGestureRecognizer(tap);
    // No models gives "0 / 0".
    showCounter(pageCount() > 0 ? 1 : 0);
}

void NetPrintPhotoShowViewController::buildToolbar(double width, double height, double bottomBar) {
    const auto weak = std::weak_ptr(std::static_pointer_cast<NetPrintPhotoShowViewController>(shared_from_this()));
    toolbar_ = std::make_shared<pf::Toolbar>(pf::Rect(0, height - kToolbarHeight - bottomBar, width, kToolbarHeight));
    toolbar_->setBarStyle(pf::BarStyle::Black);
    toolbar_->setBackgroundColor(pf::Color::black());
    // Takes the action as a pointer to a member function, so both buttons share the same
    // weak-pointer handling and differ only in image name and method.
    const auto imageButton = [&](const std::string& name, void (NetPrintPhotoShowViewController::*action)()) {
        auto button = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(0, 0, 44, 44));
        button->setImage(pf::Image::named(name));
        button->setAccessibilityLabel(name);
        button->addTarget(pf::ControlEventTouchUpInside, [weak, action](pf::Control&) {
            if (auto alive = weak.lock()) ((*alive).*action)();
        });
        return button;
    };
    previousButton_ = imageButton("NetPrintPreviousIcon", &NetPrintPhotoShowViewController::previousAction);
    nextButton_ = imageButton("NetPrintNextIcon", &NetPrintPhotoShowViewController::nextAction);
    toolbar_->setItems({pf::BarButtonItem::flexibleSpace(), std::make_shared<pf::BarButtonItem>(previousButton_),
                        pf::BarButtonItem::flexibleSpace(), std::make_shared<pf::BarButtonItem>(nextButton_),
                        pf::BarButtonItem::flexibleSpace()});
    view()->addSubview(toolbar_);
    // The tool bar was raised by this amount, and the black view fills the strip below it: with a
    // height of 812 the bar covers 704 to 748 and the strip 748 to 812.
    if (bottomBar > 0) {
        bottomFill_ = std::make_shared<pf::View>(pf::Rect(0, height - 64, width, 64));
        bottomFill_->setBackgroundColor(pf::Color::black());
        view()->addSubview(bottomFill_);
    }
}

void NetPrintPhotoShowViewController::fitPicture(Page& page, const NetPrintPhotoModel& model) const {
    const double width = CommonAppConfig::getScreenWidth();
    const double height = CommonAppConfig::getScreenHeight();
    page.image->setImage(model.image);
    if (!model.image) {
        page.image->setFrame({0, 0, width, height});
        return;
    }
    const pf::Size size = model.image.size();
    // Comparing the cross products tells whether the picture is wider in shape than the screen;
    // then the width is filled, otherwise the height. For 800 by 600 on a screen of 375 by 812,
    // 649600 exceeds 225000, so the size is 375 by 281.25 and the picture starts at y 265.375.
    pf::Size fitted = size.width * height > size.height * width ? pf::Size{width, size.height * width / size.width}
                                                                : pf::Size{size.width * height / size.height, height};
    page.image->setFrame({(width - fitted.width) / 2, (height - fitted.height) / 2, fitted.width, fitted.height});
}

void NetPrintPhotoShowViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->navigationBar().setBarStyle(pf::BarStyle::Black);
}

void NetPrintPhotoShowViewController::viewWillDisappear(bool animated) {
    QVViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController()) navigation->navigationBar().setBarStyle(pf::BarStyle::Default);
    // The list screen uses this up on its next appearance, skips one reload and sets it back to
    // true.
    if (auto hub = commonAppDelegate::calDataManger()) hub->netprintArrayNeedRefresh = false;
}

void NetPrintPhotoShowViewController::showCounter(int64_t pageNumber) {
    setTitle(pf::format("%ld / %ld", pageNumber, pageCount()));
}

// The pages stand still when the offset is a whole number of strides: with a stride of 415, 830
// gives page 2, while 622.5 gives 1.5 and so -1. Narrowing to float absorbs tiny rounding errors
// of the division, which would otherwise make a resting page look as if it moved.
int64_t NetPrintPhotoShowViewController::restingPage() const {
    const auto position = static_cast<float>(scroll_->contentOffset().x / pageStride());
    if (position != std::floor(position)) return -1;
    return static_cast<int64_t>(position);
}

void NetPrintPhotoShowViewController::scrollToIndex(int64_t index) {
    // The scroll view and the buttons exist only once the view is loaded, and the grid may call
    // this straight after creating the screen.
    loadViewIfNeeded();
    scroll_->setContentOffset({pageStride() * static_cast<double>(index), 0});
    showCounter(index + 1);
    // Buttons are only switched off here, so the call relies on both still being enabled as
    // loadView left them. With a single page both go off.
    if (index == 0) previousButton_->setEnabled(false);
    if (index == pageCount() - 1) nextButton_->setEnabled(false);
}

void NetPrintPhotoShowViewController::scrollViewDidEndDecelerating(pf::ScrollView& scrollView) {
    // A zoomed page that was dragged also reports here, and that must not change the counter.
    if (&scrollView != scroll_.get()) return;
    int64_t current = 0;
    for (int64_t i = 0; i < pageCount(); ++i) {
        // The page whose left edge lies at the offset is the current one and keeps its zoom; the
        // others return to normal size, so a page is unzoomed when the user swipes back to it.
        if (pages_[static_cast<size_t>(i)]->zoom->frame().origin.x == scroll_->contentOffset().x) {
            current = i;
        } else {
            pages_[static_cast<size_t>(i)]->zoom->setZoomScale(1);
        }
    }
    showCounter(current + 1);
    previousButton_->setEnabled(current != 0);
    nextButton_->setEnabled(current != pageCount() - 1);
}

void NetPrintPhotoShowViewController::previousAction() {
    const int64_t current = restingPage();
    if (current < 0) return;
    nextButton_->setEnabled(true);
    const double offset = scroll_->contentOffset().x;
    // Tests the offset the slide will end at: leaving page 1 at 415 gives 0, the first page, so
    // the button goes off.
    if (offset - pageStride() <= 0) previousButton_->setEnabled(false);
    // The counter starts at 1 and the index at 0, so the index of this page is already the number
    // of the one before it. It is set before the slide starts.
    showCounter(current);
    scroll_->setContentOffset({offset - pageStride(), 0}, true);
}

void NetPrintPhotoShowViewController::nextAction() {
    const int64_t current = restingPage();
    if (current < 0) return;
    previousButton_->setEnabled(true);
    const double offset = scroll_->contentOffset().x;
    // The right edge of the page being turned to is two strides from the present offset. With five
    // pages of 415, leaving index 3 gives 1245 + 830 = 2075, the whole content width, so the last
    // page is next and the button goes off.
    if (offset + 2 * pageStride() >= scroll_->contentSize().width) nextButton_->setEnabled(false);
    showCounter(current + 2);
    scroll_->setContentOffset({offset + pageStride(), 0}, true);
}

void NetPrintPhotoShowViewController::TapOneClick() {
    const auto navigation = navigationController();
    if (!navigation) return;
    // The navigation bar's state decides and the tool bar follows it, so the two are shown or
    // hidden together.
    const bool hide = !navigation->isNavigationBarHidden();
    navigation->setNavigationBarHidden(hide, true);
    toolbar_->setHidden(hide);
}

void NetPrintPhotoShowViewController::refreshModel(int64_t index, const NetPrintPhotoModel& model) {
    // Before loadView there are no pages and the call is ignored; nothing is lost, as loadView
    // reads the picture from the shared model.
    if (index < 0 || index >= static_cast<int64_t>(pages_.size())) return;
    auto& page = *pages_[static_cast<size_t>(index)];
    // A picture that arrives while its page is zoomed starts at normal size, so it appears fitted
    // to the screen.
    page.zoom->setZoomScale(1);
    fitPicture(page, model);
}

// The outer scroll view matches no page and gets null, so it does not zoom.
std::shared_ptr<pf::View> NetPrintPhotoShowViewController::viewForZoomingInScrollView(pf::ScrollView& scrollView) {
    for (const auto& page : pages_) {
        if (page->zoom.get() == &scrollView) return page->container;
    }
    return nullptr;
}

void NetPrintPhotoShowViewController::willPopViewControllerAnimated() {
    const int64_t current = restingPage();
    // The outer scroll view does not clip, so the page to the left could be drawn beside this one
    // while the screen slides away to the right. The first page has no such neighbour, and moving
    // pages give -1; both are left alone.
    if (current > 0) pages_[static_cast<size_t>(current - 1)]->zoom->setHidden(true);
}

}  // namespace qv
