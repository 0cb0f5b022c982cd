/*
 * Lays out a row of equally sized page thumbnails along the bottom of the screen and keeps a frame
 * around the selected one. updateLayout settles the thumbnail size, places the strip and sizes the
 * row; tileThumbs then turns the scroll offset into a range of pages and has cells made, reused
 * and filled for it, so a layout must come before the first tiling. Scrolling drives further
 * tiling, notices redraw cells already in view, and a tap passes from the cell through the strip
 * to its delegate.
 */
#include "viewer/ImageThumbView.h"

#include "viewer/ImageScrollView.h"
#include "viewer/PageNotices.h"
#include "viewer/PageViewTiling.h"

#include "common/GeometryHelpers.h"
#include "common/QVCommon.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {
constexpr double kIndicatorBorder = 3;
constexpr double kIndicatorSeconds = 0.35;
constexpr double kBackgroundAlpha = 0.5;
}  // namespace

// The strip gives out pointers to itself as scroll delegate and observer, which need an owning
// shared_ptr; both are therefore set up here and not in the constructor.
std::shared_ptr<ImageThumbView> ImageThumbView::make(pf::Rect frame) {
    auto strip = std::make_shared<ImageThumbView>(frame);
    strip->scrollView_->setDelegate(std::static_pointer_cast<pf::ScrollViewDelegate>(strip));
    strip->observeNotices();
    return strip;
}

ImageThumbView::ImageThumbView(pf::Rect frame) : pf::View(frame) {
    backgroundView_ = std::make_shared<pf::View>(bounds());
    backgroundView_->setBackgroundColor(pf::Color(0, 0, 0, kBackgroundAlpha));
    addSubview(backgroundView_);
    scrollView_ = std::make_shared<pf::ScrollView>(bounds());
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    addSubview(scrollView_);
    indicatorView_ = std::make_shared<pf::View>();
    indicatorView_->setBackgroundColor(pf::Color(1.0, 0.5, 0.0, 0.5));
    indicatorView_->layer().setBorderColor(pf::Color(1.0, 0.5, 0.0));
    indicatorView_->layer().setBorderWidth(kIndicatorBorder);
    // The frame lies over the selected thumbnail, so touches must pass through it to the cell.
    indicatorView_->setUserInteractionEnabled(false);
    scrollView_->addSubview(indicatorView_);
}

ImageThumbView::~ImageThumbView() = default;

void ImageThumbView::observeNotices() {
    auto& center = pf::NotificationCenter::defaultCenter();
    // Weak, because the strip owns the observers: a strong pointer in their callbacks would keep
    // the strip alive through itself.
    std::weak_ptr<ImageThumbView> weak = std::static_pointer_cast<ImageThumbView>(shared_from_this());
    const auto onNotice = [weak](bool evenWithImage) {
        return [weak, evenWithImage](const pf::Notification& notice) {
            const uint64_t index = PageNotices::pageIndexOf(notice);
            pf::DispatchQueue::main()->async([weak, index, evenWithImage] {
                if (auto self = weak.lock()) self->updateThumbAtIndex(index, evenWithImage);
            });
        };
    };
    downloadObserver_.emplace(center, center.addObserver(std::string(kImageDidDownloadNotification), onNotice(false)));
    changeObserver_.emplace(center, center.addObserver(std::string(kImageDidDownloadNotification2), onNotice(true)));
}

void ImageThumbView::setSelectedIndex(uint64_t index) {
    if (index == selectedIndex_) return;
    selectedIndex_ = index;
    indicateSelectedThumb();
}

// The longer side becomes 80 and the other follows in proportion: 600 × 800 gives 60 × 80, 1600 ×
// 900 gives 80 × 45. A size without area gives an empty size, which spares the division by zero.
pf::Size ImageThumbView::thumbSizeOfImageSize(pf::Size imageSize) {
    const double w = imageSize.width, h = imageSize.height;
    if (w <= 0 || h <= 0) return {};
    if (w >= h) return {kThumbBox, kThumbBox * h / w};
    return {kThumbBox * w / h, kThumbBox};
}

void ImageThumbView::updateThumbSizeIfNeeded() {
    if (thumbWidth_ > 0 && thumbHeight_ > 0) return;
    pf::Size size{kThumbBox, kThumbBox};
    if (auto source = dataSource_.lock()) {
        const PageImage first = source->thumbAtIndex(0, *this);
        if (first.isImage()) {
            const pf::Size fitted = thumbSizeOfImageSize(first.image.size());
            if (fitted.width > 0 && fitted.height > 0) size = fitted;
        }
    }
    thumbWidth_ = size.width;
    thumbHeight_ = size.height;
}

uint64_t ImageThumbView::thumbCount() {
    auto source = dataSource_.lock();
    return source ? source->thumbCountForImageThumbView(*this) : 0;
}

void ImageThumbView::updateLayout() {
    updateThumbSizeIfNeeded();
    const pf::Rect screen = QVCommon::getMainScreenBounds();
    const bool tallDevice = QVCommon::isIphoneXOverScreenSize();
    const double height = thumbHeight_ + 2 * kGap;
    double y = screen.maxY() - height;
    if (tallDevice && screen.height() > screen.width()) y -= kTallScreenInset;
    auto delegate = delegate_.lock();
    if (delegate && !delegate->isPsEditBarViewHidden()) y -= kEditBarHeight + (tallDevice ? kTallScreenInset : 0);
    setFrame({screen.minX(), y, screen.width(), height});
    const pf::Rect b = bounds();
    backgroundView_->setFrame(b);
    // One gap before each thumbnail and one after the last: ten thumbnails 60 wide take 66 * 10 +
    // 6 = 666.
    const double contentWidth = (thumbWidth_ + kGap) * static_cast<double>(thumbCount()) + kGap;
    scrollView_->setContentSize({contentWidth, height});
    // A row narrower than the strip is centred by shrinking the scroll view itself: 666 in a strip
    // of 768 leaves 51 on either side.
    if (contentWidth <= b.width()) {
        const double side = (b.width() - contentWidth) / 2;
        scrollView_->setFrame({b.minX() + side, b.minY(), contentWidth, b.height()});
    } else {
        scrollView_->setFrame(b);
    }
    indicateSelectedThumb();
}

void ImageThumbView::tileThumbs() {
    const double step = thumbWidth_ + kGap;
    if (step <= 0) return;
    const pf::Rect visible = scrollView_->bounds();
    const int64_t count = static_cast<int64_t>(thumbCount());
    // The bounds' origin is the scroll offset. With a step of 66 and 0 to 330 in view, first is 0
    // and last is floor(329 / 66) = 4; without the - 1, page 5, which begins just past the edge,
    // would be made too. With no pages last is -1, below first, so the range is empty.
    const int64_t first = std::max<int64_t>(0, static_cast<int64_t>(std::floor(static_cast<float>(visible.minX() / step))));
    const int64_t last = std::min<int64_t>(count - 1, static_cast<int64_t>(std::floor(static_cast<float>((visible.maxX() - 1) / step))));
    PageViewTiling::tile(
        visibleThumbs_, recycledThumbs_, first, last, *scrollView_,
        [this](uint64_t index) { return ImageScrollView::make(frameForThumbAtIndex(index)); },
        [this](ImageScrollView& thumb, uint64_t index) { configureThumb(thumb, index); });
    // Cells put into the row by the tiling would otherwise cover the frame.
    scrollView_->bringSubviewToFront(indicatorView_.get());
}

void ImageThumbView::configureThumb(ImageScrollView& thumb, uint64_t index) {
    thumb.setIndex(index);
    thumb.setIsThumb(true);
    // A reused cell still has the frame of its former page, so the frame is set here even though
    // new cells are made with it.
    thumb.setFrame(frameForThumbAtIndex(index));
    thumb.setActionDelegate(std::static_pointer_cast<ImageScrollViewActionDelegate>(
        std::static_pointer_cast<ImageThumbView>(shared_from_this())));
    auto source = dataSource_.lock();
    thumb.displayImage(source ? source->thumbAtIndex(index, *this) : PageImage{},
                       {{std::string(ImageScrollView::kScaleName), std::string(ImageScrollView::kAllFitScale)}}, index);
}

// Pages out of view need nothing here: they ask the data source for their picture when tileThumbs
// next brings them in.
void ImageThumbView::updateThumbAtIndex(uint64_t index, bool evenWithImage) {
    for (const auto& thumb : visibleThumbs_) {
        if (thumb->index() != index || (thumb->hasImage() && !evenWithImage)) continue;
        auto source = dataSource_.lock();
        thumb->displayImage(source ? source->thumbAtIndex(index, *this) : PageImage{},
                            {{std::string(ImageScrollView::kScaleName), std::string(ImageScrollView::kAllFitScale)}},
                            index);
    }
}

pf::Rect ImageThumbView::frameForThumbAtIndex(uint64_t index) const {
    const double i = static_cast<double>(index);
    return {kGap * (i + 1) + thumbWidth_ * i, kGap, thumbWidth_, thumbHeight_};
}

// The negative inset grows the frame by 3 on every side, half the gap between thumbnails. For
// index 2 and thumbnails 60 wide, the cell starts at 6 * 3 + 60 * 2 = 138 and the frame spans 135
// to 201.
pf::Rect ImageThumbView::indicatorFrameForThumbAtIndex(uint64_t index) const {
    return frameForThumbAtIndex(index).insetBy(-kIndicatorOutset, -kIndicatorOutset);
}

void ImageThumbView::indicateSelectedThumb() {
    pf::Animation::setAnimationsEnabled(true);
    pf::Animation::animateWithDuration(kIndicatorSeconds, 0, pf::AnimationOptionNone,
                                       [this] { indicatorView_->setFrame(indicatorFrameForThumbAtIndex(selectedIndex_)); });
    // Must follow the block above, since it scrolls to the frame set there.
    makeVisibleSelectedThumb();
}

void ImageThumbView::makeVisibleSelectedThumb() {
    const pf::Rect frame = indicatorView_->frame();
    const pf::Rect visible = scrollView_->bounds();
    const bool overlaps = frame.maxX() > visible.minX() && frame.minX() < visible.maxX();
    if (overlaps) {
        scrollView_->scrollRectToVisible(frame, true);
        return;
    }
    // A frame out of view is widened to the width in view, so that scrolling to it centres the
    // thumbnail: with 320 in view and a frame of 66, widen is 127 and the rectangle is 320 wide. A
    // frame partly in view is scrolled just as it is.
    const double widen = std::max(0.0, (visible.width() - frame.width()) / 2);
    scrollView_->scrollRectToVisible({frame.minX() - widen, frame.minY(), frame.width() + 2 * widen, frame.height()}, true);
}

void ImageThumbView::reportAction(std::string_view action) {
    if (auto delegate = delegate_.lock()) delegate->imageThumbViewDidAction(*this, action);
}

void ImageThumbView::scrollViewDidScroll(pf::ScrollView&) {
    tileThumbs();
    reportAction(ImageThumbViewDelegate::kDidScroll);
}

void ImageThumbView::scrollViewWillBeginDragging(pf::ScrollView&) { isMoving_ = true; }

void ImageThumbView::scrollViewDidEndDecelerating(pf::ScrollView&) { isMoving_ = false; }

void ImageThumbView::viewGotSingleTapAtPoint(ImageScrollView& view, pf::Point) {
    // The selection changes before the delegate hears of the tap, so the index passed on is
    // already the tapped one.
    setSelectedIndex(view.index());
    if (auto delegate = delegate_.lock()) delegate->imageThumbViewThumbTappedAtIndex(*this, selectedIndex_);
    reportAction(ImageThumbViewDelegate::kGotSingleTap);
}

void ImageThumbView::viewGotDoubleTapAtPoint(ImageScrollView&, pf::Point) {
    reportAction(ImageThumbViewDelegate::kGotDoubleTap);
}

void ImageThumbView::viewGotTwoFingerTapAtPoint(ImageScrollView&, pf::Point) {
    reportAction(ImageThumbViewDelegate::kGotTwoFingerTap);
}

}  // namespace qv
