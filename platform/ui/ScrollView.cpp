/*
 * Turns pan and pinch gestures into changes of the content offset and zoom scale, and reports them
 * to a weakly held delegate. Gesture handling ends in the same setters that callers use, so
 * setContentOffset is where the bounds origin moves and setZoomScale is where the content is
 * scaled. The setters differ in strictness: setContentOffset takes any offset, so its callers here
 * clamp first against limits derived from content size, insets and bounds. Zooming rewrites the
 * content size, so limits read before a zoom are stale after it.
 */
#include "platform/ui/ScrollView.h"

#include "platform/time/RunLoop.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace pf {

ScrollView::ScrollView(Rect frame) : View(frame) {
    setClipsToBounds(true);  // as on the platform: content outside the bounds is not shown
    installRecognizers();
}

ScrollView::~ScrollView() = default;

void ScrollView::installRecognizers() {
    // The recognisers belong to this view; an action only runs while they are attached to it.
    pan_ = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer& recognizer) {
        if (recognizer.viewPointer() == this) handlePan();
    });
    // The larger component of the movement picks the axis, with a tie counted as vertical, and the
    // pan begins only if that axis can scroll.
    pan_->setBeginCondition([this](GestureRecognizer& recognizer) {
        if (recognizer.viewPointer() != this || !scrollEnabled_) return false;
        const Point moved = static_cast<PanGestureRecognizer&>(recognizer).translationInView(nullptr);
        return std::abs(moved.x) > std::abs(moved.y) ? canScrollHorizontally() : canScrollVertically();
    });
    addGestureRecognizer(pan_);
    pinch_ = std::make_shared<PinchGestureRecognizer>([this](GestureRecognizer& recognizer) {
        if (recognizer.viewPointer() == this) handlePinch();
    });
    // Pinching needs a zoom range that is not empty and a delegate that names a view to zoom.
    pinch_->setBeginCondition([this](GestureRecognizer& recognizer) {
        auto delegate = scrollDelegate();
        return recognizer.viewPointer() == this && delegate && maximumZoomScale_ > minimumZoomScale_ &&
               delegate->viewForZoomingInScrollView(*this) != nullptr;
    });
    addGestureRecognizer(pinch_);
}

// ---- offsets

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

// With no insets, content 1000 high in bounds 400 high gives a maximum y of 600. Content shorter
// than the bounds would give a negative value, so the minimum is the floor; this also keeps the
// ranges passed to std::clamp valid.
Point ScrollView::maximumContentOffset() const {
    const Point minimum = minimumContentOffset();
    return {std::max(minimum.x, contentSize_.width + contentInset_.right - bounds().width()),
            std::max(minimum.y, contentSize_.height + contentInset_.bottom - bounds().height())};
}

// The bounce flag lets a pan begin even when the content fits, but handlePan still clamps the
// offset.
bool ScrollView::canScrollHorizontally() const {
    return alwaysBounceHorizontal_ || maximumContentOffset().x > minimumContentOffset().x;
}

bool ScrollView::canScrollVertically() const {
    return alwaysBounceVertical_ || maximumContentOffset().y > minimumContentOffset().y;
}

void ScrollView::notifyScrolled() {
    didScroll();
    if (auto delegate = scrollDelegate()) delegate->scrollViewDidScroll(*this);
}

// The bounds change before anyone is notified, so listeners read the new offset; setting the same
// offset again notifies nobody. The move is immediate either way: `animated` adds an end message
// posted to the main run loop, even when nothing moved. The weak pointer lets the view go away
// before that message runs.
void ScrollView::setContentOffset(Point offset, bool animated) {
    Rect b = bounds();
    const bool moved = b.origin != offset;
    b.origin = offset;
    setBounds(b);
    if (moved) notifyScrolled();
    if (!animated) return;
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(weak_from_this().lock());
    RunLoop::main()->post([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto delegate = self->scrollDelegate()) delegate->scrollViewDidEndScrollingAnimation(*self);
    });
}

void ScrollView::scrollRectToVisible(Rect rect, bool animated) {
    Point offset = contentOffset();
    const Rect b = bounds();
    // The nearer edge is brought in with the least movement: bounds from 0 to 100 and a rect from
    // 150 to 180 give offset 80. A rect that sticks out on both sides is aligned to its minimum
    // edge.
    if (rect.minX() < b.minX()) offset.x = rect.minX();
    else if (rect.maxX() > b.maxX()) offset.x = rect.maxX() - b.width();
    if (rect.minY() < b.minY()) offset.y = rect.minY();
    else if (rect.maxY() > b.maxY()) offset.y = rect.maxY() - b.height();
    const Point minimum = minimumContentOffset(), maximum = maximumContentOffset();
    offset = {std::clamp(offset.x, minimum.x, maximum.x), std::clamp(offset.y, minimum.y, maximum.y)};
    setContentOffset(offset, animated);
}

// ---- panning

void ScrollView::handlePan() {
    const Point minimum = minimumContentOffset(), maximum = maximumContentOffset();
    switch (pan_->state()) {
        case GestureRecognizerState::Began:
            dragging_ = true;
            dragStart_ = contentOffset();
            if (auto delegate = scrollDelegate()) delegate->scrollViewWillBeginDragging(*this);
            [[fallthrough]];
        case GestureRecognizerState::Changed: {
            // The translation counts from the start of the drag, so it is applied to dragStart_
            // and not to the current offset. From y 100, a translation of -30 gives 130.
            const Point moved = pan_->translationInView(this);
            Point offset{dragStart_.x - moved.x, dragStart_.y - moved.y};
            // An axis that may not move keeps the offset it had when the drag began.
            if (directionalLock_ || !canScrollHorizontally()) offset.x = dragStart_.x;
            if (!canScrollVertically()) offset.y = dragStart_.y;
            offset = {std::clamp(offset.x, minimum.x, maximum.x), std::clamp(offset.y, minimum.y, maximum.y)};
            setContentOffset(offset);
            break;
        }
        case GestureRecognizerState::Ended:
        case GestureRecognizerState::Cancelled: finishDrag(pan_->translationInView(this)); break;
        default: break;
    }
}

void ScrollView::finishDrag(Point moved) {
    dragging_ = false;
    auto delegate = scrollDelegate();
    if (!pagingEnabled_) {
        if (delegate) delegate->scrollViewDidEndDragging(*this, false);
        return;
    }
    if (delegate) delegate->scrollViewDidEndDragging(*this, true);
    // Settle on the page the stroke pointed to.
    const Size page = bounds().size;
    // The page is counted from where the drag started, so one stroke turns at most one page, and
    // only past a tenth of its length. With pages of 320 and a start of 320, a delta of -40 passes
    // -32 and settles on 640, while -20 returns to 320. Clamping holds an axis with no further
    // page in place.
    auto settle = [](double start, double delta, double pageLength, double lowest, double highest) {
        if (pageLength <= 0) return start;
        double index = std::round(start / pageLength);
        if (delta < -pageLength * 0.1) index += 1;
        else if (delta > pageLength * 0.1) index -= 1;
        return std::clamp(index * pageLength, lowest, highest);
    };
    const Point minimum = minimumContentOffset(), maximum = maximumContentOffset();
    setContentOffset({settle(dragStart_.x, moved.x, page.width, minimum.x, maximum.x),
                      settle(dragStart_.y, moved.y, page.height, minimum.y, maximum.y)});
    // The delegate is fetched again because settling can call out to it, and it may have been
    // replaced or released.
    if (auto after = scrollDelegate()) after->scrollViewDidEndDecelerating(*this);
}

// ---- zooming

void ScrollView::setZoomScale(double scale, bool animated) {
    auto delegate = scrollDelegate();
    auto zoomView = delegate ? delegate->viewForZoomingInScrollView(*this) : nullptr;
    // The upper bound is raised to the minimum if needed, since std::clamp requires ordered
    // bounds. The scale is stored even when there is no view to zoom.
    zoomScale_ = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    if (!zoomView) return;
    const Size size = zoomView->bounds().size;
    zoomView->setTransform(AffineTransform::scale(zoomScale_, zoomScale_));
    // A transform scales about the centre, so the centre moves to keep the top left at the origin.
    // A 200 by 100 view at scale 2 gets centre (200, 100) and content size 400 by 200.
    zoomView->setCenter({size.width * zoomScale_ / 2, size.height * zoomScale_ / 2});
    contentSize_ = {size.width * zoomScale_, size.height * zoomScale_};
    delegate->scrollViewDidZoom(*this);
    if (!animated) return;
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(weak_from_this().lock());
    RunLoop::main()->post([weak, zoomView] {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->scrollDelegate()) d->scrollViewDidEndZooming(*self, zoomView.get(), self->zoomScale_);
    });
}

void ScrollView::zoomToRect(Rect rect, bool animated) {
    if (rect.isEmpty()) return;
    // The smaller ratio makes the whole rect fit: 100 by 100 in bounds of 320 by 480 gives 3.2.
    const double scale = std::min(bounds().width() / rect.width(), bounds().height() / rect.height());
    setZoomScale(scale, animated);
    // The limits are read after zooming because the content size has changed. The offset uses
    // zoomScale_, which may have been clamped below the scale asked for.
    const Point minimum = minimumContentOffset(), maximum = maximumContentOffset();
    setContentOffset({std::clamp(rect.minX() * zoomScale_, minimum.x, maximum.x),
                      std::clamp(rect.minY() * zoomScale_, minimum.y, maximum.y)});
}

void ScrollView::handlePinch() {
    auto delegate = scrollDelegate();
    auto zoomView = delegate ? delegate->viewForZoomingInScrollView(*this) : nullptr;
    if (!zoomView) return;
    switch (pinch_->state()) {
        case GestureRecognizerState::Began:
            pinchStartScale_ = zoomScale_;
            delegate->scrollViewWillBeginZooming(*this, zoomView.get());
            [[fallthrough]];
        // The pinch's scale multiplies the scale at its start, so steps do not compound: a start
        // of 2 and a pinch of 1.5 give 3.
        case GestureRecognizerState::Changed: setZoomScale(pinchStartScale_ * pinch_->scale()); break;
        case GestureRecognizerState::Ended:
        case GestureRecognizerState::Cancelled: delegate->scrollViewDidEndZooming(*this, zoomView.get(), zoomScale_); break;
        default: break;
    }
}

// Only values away from their defaults are written, as in "offset=(0,40) zoom=2"; an unscrolled,
// unzoomed view gives an empty string.
std::string ScrollView::dumpState() const {
    std::ostringstream out;
    const Point offset = contentOffset();
    if (offset != Point{}) out << "offset=(" << offset.x << "," << offset.y << ")";
    if (zoomScale_ != 1) out << (out.tellp() > 0 ? " " : "") << "zoom=" << zoomScale_;
    return out.str();
}

}  // namespace pf
