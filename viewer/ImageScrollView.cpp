/*
 * Shows one page image, or a thumbnail of it, in a zooming scroll view. displayImage puts up a
 * spinner, an error marker or a low-quality image; for a page, the last also schedules
 * delayDisplayImageWithZoomInfo, which swaps in the full image if the page is still current. Both
 * image steps rebuild the named scales in scales_, then set zoom, offset and centring in that
 * order, as each relies on the one before. Finished zooms and scrolls are recorded in zoomInfo_,
 * which setFrame uses to restore the zoom. Touches go to the annotation host first, and what it
 * leaves becomes single, double or two-finger taps.
 */
#include "viewer/ImageScrollView.h"

#include "viewer/annotation/PhotoShopDelegate.h"
#include "viewer/annotation/UIImageViewForPSEdit.h"

#include "common/GeometryHelpers.h"
#include "common/QVLabel.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Font.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace qv {

namespace {

// Zoom scales closer than this count as the same one, both when naming a scale and when stepping
// to the next.
constexpr double kNameTolerance = 0.01;
constexpr double kIndexLabelHeight = 14;
constexpr double kIndexLabelFontSize = 12;
constexpr double kErrorFontSize = 17;
constexpr double kThumbBackdropAlpha = 0.2;
constexpr double kCentreMoveThreshold = 1.0;
// Delayed calls are known by name, so a new touch can cancel a waiting single tap and leave the
// full-image step pending.
constexpr const char* kFullImageCall = "delayDisplayImageWithZoomInfo";
constexpr const char* kSingleTapCall = "handleSingleTap";

// Truncated toward zero to four decimals, all in single precision (0.32F × 10000 is 3200 there).
float truncatedToFourDecimals(float value) { return std::floor(value * 10000.0F) / 10000.0F; }

// to_chars writes the shortest text that reads back as the same double, with a point as decimal
// mark in every locale; 40.0 becomes "40".
std::string numberText(double value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// The two numbers of "{a, b}"; zeros for what cannot be read.
std::pair<double, double> numberPair(const std::string& text) {
    // from_chars skips no leading spaces, so the loops here step over the brace, comma and blanks:
    // "{12.5, 40}" gives 12.5 and 40. An unreadable first number zeroes both, an unreadable second
    // only itself.
    double first = 0, second = 0;
    const char* at = text.c_str();
    const char* end = at + text.size();
    while (at < end && (*at == '{' || *at == ' ')) ++at;
    auto parsed = std::from_chars(at, end, first);
    if (parsed.ec != std::errc()) return {0, 0};
    at = parsed.ptr;
    while (at < end && (*at == ',' || *at == ' ')) ++at;
    parsed = std::from_chars(at, end, second);
    if (parsed.ec != std::errc()) second = 0;
    return {first, second};
}

std::string valueOf(const ImageScrollView::ZoomInfo& info, std::string_view key) {
    const auto found = info.find(std::string(key));
    return found == info.end() ? std::string() : found->second;
}

}  // namespace

// The view is its own scroll delegate. That takes a shared pointer to it, which does not exist yet
// inside the constructor, so a view built without make gets no zoom or scroll callbacks from
// itself.
std::shared_ptr<ImageScrollView> ImageScrollView::make(pf::Rect frame) {
    auto view = std::make_shared<ImageScrollView>(frame);
    view->setDelegate(std::static_pointer_cast<pf::ScrollViewDelegate>(view));
    return view;
}

ImageScrollView::ImageScrollView(pf::Rect frame) : pf::ScrollView(frame) {
    setBouncesZoom(true);
    setDecelerationRate(0.99);  // fast
    setUserInteractionEnabled(true);
    setMultipleTouchEnabled(true);
}

ImageScrollView::~ImageScrollView() = default;

void ImageScrollView::setIsThumb(bool thumb) {
    if (thumb == isThumb_) return;
    isThumb_ = thumb;
    if (thumb) {
        setShowsHorizontalScrollIndicator(false);
        setShowsVerticalScrollIndicator(false);
    }
}

// ---- display

void ImageScrollView::displayImage(const PageImage& image, const ZoomInfo& zoomInfo, std::optional<uint64_t> pageIndex) {
    // The old view leaves the screen here but imageView_ keeps pointing to it until a new image
    // arrives. Code that needs a visible image therefore also compares its superview with this.
    if (imageView_) imageView_->removeFromSuperview();
    hasImage_ = image.isImage();
    setZoomScale(1.0);
    // Error markers are hidden, not removed, so that showError can find them by tag and use them
    // again. The search can return this view itself if it carries the tag, and hiding that would
    // hide the whole page.
    for (const int64_t tag : {kThumbErrorTag, kPageErrorTag}) {
        if (auto marker = viewWithTag(tag); marker && marker.get() != this) marker->setHidden(true);
    }
    switch (image.kind) {
        case PageImage::Kind::none: showBusy(); break;
        case PageImage::Kind::failed: showError(pageIndex); break;
        case PageImage::Kind::image: showLowQuality(image.image, zoomInfo); break;
    }
    // Page indexes count from 0 and the label from 1, so index 4 reads "5". This follows the
    // switch because the branches above may have only just created the label.
    if (pageIndex && indexPageView_) indexPageView_->setText(pf::format("%lu", *pageIndex + 1));
}

void ImageScrollView::showBusy() {
    const pf::Rect b = bounds();
    // A spinner still held from an earlier call is kept as it is. For a thumb the backdrop goes in
    // before the spinner so that it lies beneath, and the second addIndexPageView raises the page
    // number above both.
    if (!activityIndicatorView_) {
        if (isThumb_) {
            activityBackground_ = std::make_shared<pf::View>(b);
            activityBackground_->setBackgroundColor(pf::Color(1, 1, 1, kThumbBackdropAlpha));
            activityBackground_->setUserInteractionEnabled(false);
            addSubview(activityBackground_);
            addIndexPageView();
        }
        activityIndicatorView_ = std::make_shared<pf::ActivityIndicatorView>(
            isThumb_ ? pf::ActivityIndicatorViewStyle::White : pf::ActivityIndicatorViewStyle::WhiteLarge);
        activityIndicatorView_->setUserInteractionEnabled(false);
        addSubview(activityIndicatorView_);
        addIndexPageView();
        activityIndicatorView_->setHidden(false);
        activityIndicatorView_->setFrame(centerSizeInRect(activityIndicatorView_->bounds().size, b));
        activityIndicatorView_->startAnimating();
    }
    // With no image there is nothing to scroll, and equal limits of 1 leave a pinch no range.
    setScrollEnabled(false);
    setMinimumZoomScale(1.0);
    setMaximumZoomScale(1.0);
}

void ImageScrollView::showError(std::optional<uint64_t> pageIndex) {
    hasImage_ = false;
    const pf::Rect b = bounds();
    if (isThumb_) {
        auto icon = viewWithTag(kThumbErrorTag);
        if (!icon || icon.get() == this) {
            icon = std::make_shared<pf::ImageView>(pf::Image::named("icon_pdfthumbnail"));
            icon->setTag(kThumbErrorTag);
            addSubview(icon);
        }
        icon->setFrame(b);
        bringSubviewToFront(icon.get());
        icon->setHidden(false);
        addIndexPageView();
    } else {
        auto found = viewWithTag(kPageErrorTag);
        // The cast gives null for a missing view and for a found view of another type, this one
        // included; in each case a new label is made.
        std::shared_ptr<QVLabel> label = std::dynamic_pointer_cast<QVLabel>(found);
        if (!label) {
            label = std::make_shared<QVLabel>();
            label->setFont(pf::Font::systemFont(kErrorFontSize));
            label->setTextColor(pf::Color::white());
            label->setBackgroundColor(pf::Color::clear());
            label->setNumberOfLines(0);
            label->setTextAlignment(pf::TextAlignment::Center);
            label->setTag(kPageErrorTag);
            label->setUserInteractionEnabled(false);
            addSubview(label);
        }
        std::optional<std::string> slideInfo;
        if (auto delegate = actionDelegate_.lock()) {
            // Without a page index the delegate is asked about page 0.
            slideInfo = delegate->gotSlideInfoFromPageNo(static_cast<int64_t>(pageIndex.value_or(0)));
        }
        label->setText(pf::format("%@\n%@\n%@", pf::localized("pdfpicker_err_page_not_found"),
                                  pf::localized("pdfpicker_ttl_slide_info"), slideInfo.value_or("")));
        // The width is fixed to the view's, while 10000 leaves the height practically free, so
        // long text wraps and is then centred at its fitted size.
        const pf::Size fitted = label->sizeThatFits({b.width(), 10000});
        label->setFrame(centerSizeInRect(fitted, b));
        bringSubviewToFront(label.get());
        label->setHidden(false);
        if (activityIndicatorView_) {
            activityIndicatorView_->stopAnimating();
            activityIndicatorView_->setHidden(true);
        }
    }
    setScrollEnabled(false);
    setMinimumZoomScale(1.0);
    setMaximumZoomScale(1.0);
}

void ImageScrollView::showLowQuality(const pf::Image& image, const ZoomInfo& zoomInfo) {
    const pf::Rect b = bounds();
    auto view = std::make_shared<pf::ImageView>(image);
    imageView_ = view;
    transitionToImageView();
    imageSize_ = image.size();
    // imageSize_ and the scales must be in place before the zoom is worked out, since the lookup
    // below divides by the one and searches the other.
    configureForImageSize(imageSize_, b.size);
    setContentSize(imageSize_);
    float zoom = lowQualityZoomScaleFromZoomInfo(zoomInfo);
    // The zoom never starts above the horizontal fit. An image 400 wide in a view 800 wide has a
    // fit of 2, so a recorded content width of 1200, which asks for 3, is cut to 2.
    if (const auto fit = scale(kHFitScale); fit && zoom >= *fit) zoom = *fit;
    setZoomScale(zoom);
    // The offset comes after the zoom because its limits are taken from the image view's zoomed
    // frame.
    setContentOffset(legalizedContentOffset(pointFromString(valueOf(zoomInfo, kContentOffset))));
    centerImageView();
    if (!isThumb_) {
        std::weak_ptr<ImageScrollView> weak = std::static_pointer_cast<ImageScrollView>(shared_from_this());
        // The call holds a weak pointer, so waiting does not keep the view alive, and its own copy
        // of the zoom info, as the caller's reference may be gone by then. Thumbs stay with the
        // low-quality image.
        delayedCalls_.perform(kFullImageCall, kFullImageDelay, [weak, zoomInfo] {
            if (auto self = weak.lock()) self->delayDisplayImageWithZoomInfo(zoomInfo);
        });
    }
    setScrollEnabled(!isThumb_);
}

void ImageScrollView::crossFade(const std::shared_ptr<pf::View>& from, const std::shared_ptr<pf::View>& to,
                                std::function<void()> ended) {
    // The flag stays set until the fade's completion runs, marking the view as not to be reused
    // while two content views are in transition.
    nonreusable_ = true;
    std::weak_ptr<ImageScrollView> weak = std::static_pointer_cast<ImageScrollView>(shared_from_this());
    pf::Animation::transitionFromView(
        from, to, kCrossFadeSeconds, pf::AnimationOptionTransitionCrossDissolve | pf::AnimationOptionAllowUserInteraction,
        [weak, ended = std::move(ended)](bool) {
            auto self = weak.lock();
            if (!self) return;
            if (ended) ended();
            self->nonreusable_ = false;
            // The incoming view may cover the page number, so a thumb raises its label once the
            // fade is over.
            if (self->isThumb_ && self->indexPageView_) self->bringSubviewToFront(self->indexPageView_.get());
        });
}

void ImageScrollView::transitionToImageView() {
    if (!imageView_) return;
    // With no spinner on screen there is nothing to fade from, and the image is simply added.
    if (!activityIndicatorView_ || activityIndicatorView_->superviewPointer() != this) {
        activityIndicatorView_.reset();
        addSubview(imageView_);
        addIndexPageView();
        return;
    }
    // While the delegate reports movement the spinner and backdrop are swapped for the image at
    // once, without an animation.
    if (isMoving()) {
        activityIndicatorView_->removeFromSuperview();
        activityIndicatorView_.reset();
        if (activityBackground_) activityBackground_->removeFromSuperview();
        activityBackground_.reset();
        addSubview(imageView_);
        addIndexPageView();
        return;
    }
    // Moving the pointer out empties the member, so a later showBusy builds a new spinner while
    // the fade still holds the old one.
    auto spinner = std::move(activityIndicatorView_);
    // Capturing this bare relies on crossFade, which runs the function only while it holds a
    // locked strong pointer to the view.
    crossFade(spinner, imageView_, [this] {
        if (activityBackground_) activityBackground_->removeFromSuperview();
        activityBackground_.reset();
    });
}

void ImageScrollView::transitionToFullImageView(const std::shared_ptr<pf::View>& oldImageView) {
    // Both cases skip the fade: movement is under way, or the old view has already left this one
    // and cannot be faded from.
    if (isMoving() || oldImageView->superviewPointer() != this) {
        oldImageView->removeFromSuperview();
        addSubview(imageView_);
        addIndexPageView();
        return;
    }
    crossFade(oldImageView, imageView_, {});
}

void ImageScrollView::delayDisplayImageWithZoomInfo(const ZoomInfo& zoomInfo) {
    // The reader may have turned the page during the delay, and then the full image is not
    // fetched. With the data source gone the current index is -1, which matches no real page.
    if (static_cast<int64_t>(index_) != viewerCurrentPageIndex()) return;
    PageImage full;
    if (auto source = fullImageDataSource_.lock()) full = source->fullIamgeAtIndex(*this, index_);
    if (!full.isImage() || !imageView_) return;
    // The old image goes back to zoom 1 before the swap, so that the new image's size and scales
    // are set from an unzoomed state.
    setZoomScale(1.0);
    const pf::Rect b = bounds();
    const std::shared_ptr<pf::View> old = imageView_;
    // The annotation host may supply its own view showing the image; when it returns none, a plain
    // image view takes its place.
    std::shared_ptr<pf::View> surface = annotationHost_.makeSurface(full.image, static_cast<int64_t>(index_));
    imageView_ = surface ? std::move(surface) : std::make_shared<pf::ImageView>(full.image);
    transitionToFullImageView(old);
    imageSize_ = full.image.size();
    configureForImageSize(imageSize_, b.size);
    setContentSize(imageSize_);
    float zoom = zoomScaleFromZoomInfo(zoomInfo);
    if (const auto fit = scale(kHFitScale); fit && zoom >= *fit) zoom = *fit;
    // Rounding down matches the minimum set in configureForImageSize and keeps a fitted image from
    // growing past the view. An image 3000 wide in a view 1000 wide has a fit of 0.33333, which
    // becomes 0.3333 and a width of 999.9.
    setZoomScale(truncatedToFourDecimals(zoom));
    setContentOffset(legalizedContentOffset(pointFromString(valueOf(zoomInfo, kContentOffset))));
    centerImageView();
}

// Creates the number label on first use and afterwards only raises it, so it is called again
// whenever a view has been added above it. Pages that are not thumbs have no label.
void ImageScrollView::addIndexPageView() {
    if (!isThumb_) return;
    if (!indexPageView_) {
        const pf::Rect b = bounds();
        indexPageView_ = std::make_shared<pf::Label>(pf::Rect(0, b.height() - kIndexLabelHeight, b.width(), kIndexLabelHeight));
        indexPageView_->setTextAlignment(pf::TextAlignment::Center);
        indexPageView_->setTextColor(pf::Color(1, 0.5, 0));
        indexPageView_->setFont(pf::Font::boldSystemFont(kIndexLabelFontSize));
        indexPageView_->setBackgroundColor(pf::Color::clear());
        indexPageView_->setUserInteractionEnabled(false);
        addSubview(indexPageView_);
        return;
    }
    bringSubviewToFront(indexPageView_.get());
}

// ---- geometry

void ImageScrollView::setFrame(pf::Rect frame) {
    // The image point at the middle of the view is kept as a fraction of the image's unzoomed
    // size, so it still means the same spot after the bounds and zoom change. It has to be
    // measured before the base class sets the new frame.
    pf::Point relative{};
    const bool shown = imageView_ && imageView_->superviewPointer() == this;
    if (shown) {
        const pf::Point middle = imageView_->convertPointFromView(rectCenterPoint(bounds()), this);
        const pf::Size size = imageView_->bounds().size;
        if (size.width > 0 && size.height > 0) relative = {middle.x / size.width, middle.y / size.height};
    }
    pf::ScrollView::setFrame(frame);
    if (shown) {
        const pf::Rect b = bounds();
        configureForImageSize(imageSize_, b.size);
        // The scales were just rebuilt for the new bounds, so a recorded scale name gives its new
        // value and a page shown at a fit stays fitted. A recorded number is used unchanged.
        setZoomScale(zoomScaleFromZoomInfo(zoomInfo_));
        const pf::Rect f = imageView_->frame();
        // Puts the kept point back in the middle: fraction 0.5 of an image now 1600 wide, in a
        // view 800 wide, gives 0.5 * 1600 - 400 = 400. An axis on which the image fits gets 0 and
        // is left to centerImageView.
        const pf::Point offset{f.width() > b.width() ? relative.x * f.width() - 0.5 * b.width() : 0,
                               f.height() > b.height() ? relative.y * f.height() - 0.5 * b.height() : 0};
        setContentOffset(legalizedContentOffset(offset));
        centerImageView();
    }
    if (activityIndicatorView_ && !isThumb_) {
        activityIndicatorView_->setFrame(centerSizeInRect(activityIndicatorView_->bounds().size, bounds()));
    }
}

void ImageScrollView::layoutSubviews() {
    pf::ScrollView::layoutSubviews();
    centerImageView();
}

void ImageScrollView::centerImageView() {
    if (!imageView_) return;
    const pf::Rect b = bounds();
    const pf::Rect f = imageView_->frame();
    // An image smaller than the view gets half of the spare room: 300 wide in 400 starts at 50. A
    // larger one starts at 0, where scrolling expects it.
    const pf::Point origin{f.width() < b.width() ? (b.width() - f.width()) / 2 : 0,
                           f.height() < b.height() ? (b.height() - f.height()) / 2 : 0};
    // This also runs on each layout pass, so shifts of less than a point are ignored. Moving the
    // centre leaves the size given by the zoom alone.
    if (pointDistance(origin, f.origin) < kCentreMoveThreshold) return;
    imageView_->setCenter({origin.x + f.width() / 2, origin.y + f.height() / 2});
}

void ImageScrollView::configureForImageSize(pf::Size imageSize, pf::Size boundsSize) {
    scales_.clear();
    // An image without area leaves the list empty: every name lookup then fails, and the zoom
    // limits stay as they were.
    if (imageSize.width <= 0 || imageSize.height <= 0) return;
    const pf::Size fitted = aspectFitSize(imageSize, boundsSize);
    const float all = static_cast<float>(fitted.width / imageSize.width);
    const float horizontal = static_cast<float>(boundsSize.width / imageSize.width);
    const float vertical = static_cast<float>(boundsSize.height / imageSize.height);
    scales_ = {{std::string(kAllFitScale), all},
               {std::string(kHFitScale), horizontal},
               {std::string(kVFitScale), vertical},
               {std::string(kActualSizeScale), 1.0F}};
    // Both extremes are read before the derived entries are added, as maxScale would otherwise see
    // the doubled value. For a 1000 by 500 image in a 400 by 300 view the scales are 0.4, 0.4, 0.6
    // and 1, so the minimum is 0.4, the maximum 2 and the middle sqrt(0.4 * 2), about 0.894.
    const float smallest = minScale(), largest = maxScale();
    scales_.emplace_back(kMinScale, smallest);
    scales_.emplace_back(kMaxScale, 2 * largest);
    scales_.emplace_back(kMidScale, std::sqrt(smallest * 2 * largest));
    setMaximumZoomScale(2 * largest);
    setMinimumZoomScale(truncatedToFourDecimals(smallest));
}

std::optional<float> ImageScrollView::scale(std::string_view name) const {
    for (const auto& [key, value] : scales_) {
        if (key == name) return value;
    }
    return std::nullopt;
}

float ImageScrollView::minScale() const {
    float smallest = std::numeric_limits<float>::max();
    for (const auto& entry : scales_) smallest = std::min(smallest, entry.second);
    return smallest;
}

float ImageScrollView::maxScale() const {
    // For float, min() is the smallest positive normal value, not the most negative. It serves as
    // a start because a filled list contains the 1.0 of the actual size.
    float largest = std::numeric_limits<float>::min();
    for (const auto& entry : scales_) largest = std::max(largest, entry.second);
    return largest;
}

// The next distinct named scale up (or down) from the zoom, wrapping to the smallest (largest).
float ImageScrollView::nextZoomScale(bool up) const {
    std::vector<float> values;
    for (const auto& entry : scales_) values.push_back(entry.second);
    std::sort(values.begin(), values.end());
    if (!up) std::reverse(values.begin(), values.end());
    // The tolerance steps over the current scale and its duplicates. With 0.4, 0.4, 0.6, 0.894, 1
    // and 2, going up from 0.4 gives 0.6, and going down from 0.9 also gives 0.6, since 0.894
    // counts as the current one.
    const double zoom = zoomScale();
    for (const float value : values) {
        if (up ? zoom + kNameTolerance < value : value + kNameTolerance < zoom) return value;
    }
    // In that list, up from 2 wraps to 0.4 and down from 0.4 wraps to 2.
    return up ? minScale() : maxScale();
}

float ImageScrollView::biggerZoomScale() const { return nextZoomScale(true); }

float ImageScrollView::smallerZoomScale() const { return nextZoomScale(false); }

float ImageScrollView::zoomScaleFromZoomInfo(const ZoomInfo& zoomInfo) const {
    const std::string name = valueOf(zoomInfo, kScaleName);
    // The entry holds either a scale name or a number as text, the two forms
    // scaleNameFromZoomScale writes. from_chars leaves the 0 untouched when the text is missing or
    // unreadable.
    if (const auto named = scale(name)) return *named;
    float number = 0;
    std::from_chars(name.data(), name.data() + name.size(), number);
    return number;
}

float ImageScrollView::lowQualityZoomScaleFromZoomInfo(const ZoomInfo& zoomInfo) const {
    const std::string name = valueOf(zoomInfo, kScaleName);
    // Fit scales follow the view's size, so this image's own values give the same size on screen.
    // Other scales depend on the image's pixel width and are replaced by the recorded content
    // width over this image's width: 1000 over 500 gives 2.
    if (name == kAllFitScale || name == kHFitScale || name == kVFitScale) return scale(name).value_or(0);
    if (imageSize_.width <= 0) return 0;
    return static_cast<float>(sizeFromString(valueOf(zoomInfo, kContentSize)).width / imageSize_.width);
}

std::string ImageScrollView::scaleNameFromZoomScale(float zoomScale) const {
    // The first match wins, so list order matters. When the whole-image and horizontal fits are
    // equal, the name is kAllFitScale, and kMinScale gives way to the earlier entry it was taken
    // from.
    for (const auto& [key, value] : scales_) {
        if (value > zoomScale - kNameTolerance && value < zoomScale + kNameTolerance) return key;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(zoomScale));
    return text;
}

pf::Point ImageScrollView::legalizedContentOffset(pf::Point offset) const {
    const pf::Size b = bounds().size;
    const pf::Size f = imageView_ ? imageView_->frame().size : pf::Size{};
    // An image 1000 wide in a view 400 wide may be offset from 0 to 600, so 750 becomes 600 and
    // -20 becomes 0. An axis on which the image fits has no room to scroll.
    return {f.width <= b.width ? 0 : std::min(std::max(offset.x, 0.0), f.width - b.width),
            f.height <= b.height ? 0 : std::min(std::max(offset.y, 0.0), f.height - b.height)};
}

// The format is the one numberPair reads, so a recorded offset can be restored from its text.
std::string ImageScrollView::stringFromPoint(pf::Point point) {
    return "{" + numberText(point.x) + ", " + numberText(point.y) + "}";
}

pf::Point ImageScrollView::pointFromString(const std::string& text) {
    const auto [x, y] = numberPair(text);
    return {x, y};
}

pf::Size ImageScrollView::sizeFromString(const std::string& text) {
    const auto [width, height] = numberPair(text);
    return {width, height};
}

void ImageScrollView::updateZoomInfo() {
    // Thumbs, and views whose image is not on screen, keep their last record and post nothing.
    if (isThumb_ || !imageView_ || imageView_->superviewPointer() != this) return;
    zoomInfo_[std::string(kScaleName)] = scaleNameFromZoomScale(static_cast<float>(zoomScale()));
    zoomInfo_[std::string(kContentOffset)] = stringFromPoint(contentOffset());
    const pf::Size size = contentSize();
    zoomInfo_[std::string(kContentSize)] = "{" + numberText(size.width) + ", " + numberText(size.height) + "}";
    pf::NotificationCenter::defaultCenter().post(std::string(kZoomInfoUpdatedNotification), this, pf::Value(zoomInfo_));
}

// ---- owners

int64_t ImageScrollView::viewerCurrentPageIndex() const {
    auto source = fullImageDataSource_.lock();
    return source ? source->viewerCurrentPageIndex() : -1;
}

bool ImageScrollView::isMoving() const {
    auto delegate = actionDelegate_.lock();
    return delegate && delegate->isMoving();
}

void ImageScrollView::willMoveToSuperview(pf::View* newSuperview) {
    // Leaving the superview drops the full-image step and a pending single tap.
    if (!newSuperview) delayedCalls_.cancelAll();
    pf::ScrollView::willMoveToSuperview(newSuperview);
}

std::shared_ptr<pf::View> ImageScrollView::viewForZoomingInScrollView(pf::ScrollView&) {
    return isThumb_ ? nullptr : imageView_;
}

void ImageScrollView::scrollViewDidEndZooming(pf::ScrollView&, pf::View*, double) {
    // Centring comes first and the annotation host is told last, when the image's position and the
    // zoom record are settled.
    centerImageView();
    updateZoomInfo();
    annotationHost_.zoomEnded();
}

void ImageScrollView::scrollViewDidEndDragging(pf::ScrollView&, bool willDecelerate) {
    // A drag that goes on to decelerate has no final offset yet; scrollViewDidEndDecelerating
    // records it.
    if (!willDecelerate) updateZoomInfo();
}

void ImageScrollView::scrollViewDidEndDecelerating(pf::ScrollView&) { updateZoomInfo(); }

// ---- taps

size_t ImageScrollView::touchesInEvent(const pf::Touches& ending) const {
    // The window knows of fingers that are not in this batch, so comparing the count with the
    // batch size shows whether a finger is still down. Outside a window the batch is all there is
    // to count.
    const pf::Window* screen = window();
    return screen ? std::max(screen->touches().size(), ending.size()) : ending.size();
}

void ImageScrollView::touchesBegan(const pf::Touches& touches) {
    if (annotationHost_.touchesBegan(touches, touchesInEvent(touches))) return;
    // The new touch may be the second half of a double tap, so the single tap waiting from the
    // first half is dropped.
    delayedCalls_.cancel(kSingleTapCall);
    const size_t count = touchesInEvent(touches);
    // Both flags hold until the last finger lifts: a second finger rules out single-finger taps,
    // and a third rules out the two-finger tap as well.
    if (count >= 2) multipleTouches_ = true;
    if (count >= 3) twoFingerTapIsPossible_ = false;
}

void ImageScrollView::touchesMoved(const pf::Touches& touches) {
    if (annotationHost_.touchesMoved(touches, touchesInEvent(touches))) return;
    pf::ScrollView::touchesMoved(touches);
}

void ImageScrollView::touchesEnded(const pf::Touches& touches) {
    // The empty check has to come first, because front() below needs at least one touch.
    if (touches.empty() || annotationHost_.touchesEnded(touches, touchesInEvent(touches))) return;
    const size_t ending = touches.size();
    const bool allEnded = ending == touchesInEvent(touches);
    const pf::Touch& touch = *touches.front();
    if (!multipleTouches_) {
        tapLocation_ = touch.locationInView(this);
        if (touch.tapCount == 1) {
            std::weak_ptr<ImageScrollView> weak = std::static_pointer_cast<ImageScrollView>(shared_from_this());
            // A single tap is reported only after a delay in which a second tap can cancel it,
            // while a double tap acts at once. The tap point is already stored in tapLocation_ for
            // the later call.
            delayedCalls_.perform(kSingleTapCall, kSingleTapDelay, [weak] {
                if (auto self = weak.lock()) self->handleSingleTap();
            });
        } else if (touch.tapCount == 2) {
            handleDoubleTap();
        }
    } else if (twoFingerTapIsPossible_) {
        // Two fingers may lift together or one after the other. In the second case the first lift
        // stores its point and the last one averages with it: (100, 200) and (140, 200) give (120,
        // 200). A first lift that is not a single tap rules the gesture out.
        if (ending == 2 && allEnded) {
            if (touches[0]->tapCount == 1 && touches[1]->tapCount == 1) {
                tapLocation_ = midPoint(touches[0]->locationInView(this), touches[1]->locationInView(this));
                handleTwoFingerTap();
            }
        } else if (ending == 1 && !allEnded) {
            if (touch.tapCount == 1) {
                tapLocation_ = touch.locationInView(this);
            } else {
                twoFingerTapIsPossible_ = false;
            }
        } else if (ending == 1 && allEnded && touch.tapCount == 1) {
            tapLocation_ = midPoint(tapLocation_, touch.locationInView(this));
            handleTwoFingerTap();
        }
    }
    // The flags must outlive the first of two lifts, so they are cleared only when no finger is
    // left.
    if (allEnded) resetTapState();
}

void ImageScrollView::touchesCancelled(const pf::Touches& touches) {
    // In annotation mode a cancelled touch ends as a lifted one (the surface's gesture too).
    const auto controller = annotationHost_.psDelegate();
    if (controller && controller->getisPSEditing()) {
        touchesEnded(touches);
        return;
    }
    resetTapState();
}

void ImageScrollView::resetTapState() {
    twoFingerTapIsPossible_ = true;
    multipleTouches_ = false;
}

void ImageScrollView::handleSingleTap() {
    if (auto delegate = actionDelegate_.lock()) delegate->viewGotSingleTapAtPoint(*this, tapLocation_);
}

void ImageScrollView::zoomAroundTap(float scale) {
    if (!imageView_) return;
    // The tap point is in this view's coordinates, while the rectangle to zoom to is given in the
    // image view's, so it is converted first.
    const pf::Point inImage = imageView_->convertPointFromView(tapLocation_, this);
    zoomToRect(zoomRectForScale(bounds().size, scale, inImage), true);
    centerImageView();
}

void ImageScrollView::handleDoubleTap() {
    // The zoom steps to the next larger scale, or from the largest back to the smallest, before
    // the delegate hears of the tap.
    zoomAroundTap(biggerZoomScale());
    if (auto delegate = actionDelegate_.lock()) delegate->viewGotDoubleTapAtPoint(*this, tapLocation_);
}

void ImageScrollView::handleTwoFingerTap() {
    // The opposite of a double tap: one scale smaller, wrapping from the smallest to the largest.
    zoomAroundTap(smallerZoomScale());
    if (auto delegate = actionDelegate_.lock()) delegate->viewGotTwoFingerTapAtPoint(*this, tapLocation_);
}

}  // namespace qv
