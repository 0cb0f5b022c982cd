/*
 * Shows the picker panel and turns touches into a colour and a line width. The zone in which a
 * touch begins is kept in currentClickStatus_ and governs the rest of that touch: drags pick
 * colours only if they began in the colour square, and a release acts only in the zone where it
 * began. The choice stays in the view until a release on the OK disc hands it to the delegate.
 * Layout, drawing and hit testing each work out the panel's place from the same two dialog sizes,
 * so a change of geometry has to be made in all three.
 */
#include "viewer/annotation/PSColorSelectView.h"

#include "platform/foundation/Format.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv {

namespace {

constexpr double kPanelCap = 16;
constexpr double kControlInset = 20;
constexpr double kBackDiscRadius = 80;
constexpr double kBackDiscGrey = 0.16;
constexpr double kPressedRingRadius = 52;
constexpr double kPressedRingWidth = 8;
constexpr double kPreviewInset = 22;
constexpr double kLabelFontSize = 20;
constexpr double kFullTurnAndMore = 7;  // discs are drawn as arcs from 0 to 7 radians
constexpr double kDimmingAlpha = 0.5;

// The stops around the wheel, every 45° from the positive x axis towards the positive y axis.
constexpr pf::Rgba kColorStops[9] = {
    {1, 1, 1, 1}, {1, 0, 1, 1}, {0, 0, 1, 1}, {0, 1, 1, 1}, {0, 1, 0, 1},
    {1, 1, 0, 1}, {1, 0, 0, 1}, {0, 0, 0, 1}, {1, 1, 1, 1},
};

// Starting a new path drops what was there before, so each disc is filled or stroked by itself.
void addDisc(pf::GraphicsContext& context, pf::Point center, double radius) {
    context.beginPath();
    context.addArc(center, radius, 0, kFullTurnAndMore);
}

}  // namespace

PSColorSelectView::PSColorSelectView(pf::Rect frame) : pf::View(frame) {
    setBackgroundColor(pf::Color(0, 0, 0, kDimmingAlpha));
    imgBack_ = pf::Image::named("default-panel").stretchableWithLeftCapWidth(kPanelCap, kPanelCap);
    imgColorSelect_ = pf::Image::named("color_select_panel");
    linewidthLabel_ = std::make_shared<pf::Label>();
    linewidthLabel_->setBackgroundColor(pf::Color::clear());
    linewidthLabel_->setTextColor(pf::Color::white());
    linewidthLabel_->setFont(pf::Font::systemFont(kLabelFontSize));
    linewidthLabel_->setTextAlignment(pf::TextAlignment::Center);
    lineWidthSelectSlider_ = std::make_shared<pf::Slider>();
    lineWidthSelectSlider_->setMinimumValue(0);
    lineWidthSelectSlider_->setMaximumValue(kMaximumWidth);
    // The callback keeps a plain this. The view owns the slider, so an owning pointer here would
    // make a ring that keeps both alive.
    lineWidthSelectSlider_->addTarget(pf::ControlEventValueChanged, [this](pf::Control& sender) {
        updateSliderValue(static_cast<pf::Slider&>(sender));
    });
    addSubview(linewidthLabel_);
    addSubview(lineWidthSelectSlider_);
    updateLayout();
}

void PSColorSelectView::setDelegate(std::weak_ptr<PSColorSelectViewDelegate> delegate) {
    delegate_ = std::move(delegate);
    const auto chooser = delegate_.lock();
    // With no live delegate the colour and width stay as they were.
    if (!chooser) return;
    currentLineWidth_ = chooser->PSColorSelectViewLineWidth();
    currentColor_ = chooser->PSColorSelectViewColor();
    showWidth();
    // Half a step below the width, so that the slider's whole part gives the width back.
    lineWidthSelectSlider_->setValue(currentLineWidth_ - 0.5);
}

void PSColorSelectView::showWidth() {
    linewidthLabel_->setText(pf::format("%ld", static_cast<long>(currentLineWidth_)));
}

void PSColorSelectView::toSquarePanel() {
    // Equal sides are what marks the colour-only form: draw tests for them and leaves out the
    // preview stroke. They also move the wheel's centre to the middle of the view, since
    // circleCenter uses both sizes.
    dialogHeight_ = dialogWidth_;
    linewidthLabel_->setHidden(true);
    lineWidthSelectSlider_->setHidden(true);
    setNeedsDisplay();
}

void PSColorSelectView::ChangeToOnlyColorSelectView() {
    toSquarePanel();
    setBackgroundColor(pf::Color::clear());
}

void PSColorSelectView::ChangeToOnlyColorSelectViewForOnlySelectText() { toSquarePanel(); }

void PSColorSelectView::updateSliderValue(pf::Slider& slider) {
    // Whole steps of the slider give widths 1 to 20. A width of 5 sets the slider to 4.5, whose
    // whole part 4 gives 5 again; anything from 19 upwards gives 20, and the test keeps the far
    // end from giving 21.
    const auto whole = static_cast<long>(static_cast<float>(slider.value()));
    currentLineWidth_ = whole < static_cast<long>(kMaximumWidth) ? static_cast<double>(whole + 1) : kMaximumWidth;
    showWidth();
    setNeedsDisplay();
}

void PSColorSelectView::updateLayout() {
    const pf::Rect b = bounds();
    const double panelTop = (b.height() - dialogHeight_) / 2;
    const double left = (b.width() - dialogWidth_) / 2 + kControlInset;
    const double width = dialogWidth_ - 2 * kControlInset;
    // The strip under the wheel holds two rows and a bottom margin: (380 - 300 - 20) / 2 = 30
    // each. In a view 480 high the panel starts at 50, the number at 350 and the slider at 380,
    // ending 20 above the panel's lower edge at 430.
    const double height = (dialogHeight_ - dialogWidth_ - kControlInset) / 2;
    const double sliderTop = panelTop + dialogWidth_ + height;
    lineWidthSelectSlider_->setFrame(pf::Rect(left, sliderTop, width, height));
    linewidthLabel_->setFrame(pf::Rect(left, sliderTop - height, width, height));
}

pf::Point PSColorSelectView::circleCenter() const {
    // The centre of the panel's top square, where the wheel lies.
    const pf::Rect b = bounds();
    // This is the panel's top plus half its width: for a view 480 high, (480 - 380 + 300) / 2 =
    // 200, which is 50 + 150.
    return {b.width() / 2, (b.height() - dialogHeight_ + dialogWidth_) / 2};
}

pf::Color PSColorSelectView::getColorFromCGPoint(pf::Point point) const {
    const pf::Point c = circleCenter();
    double angle = static_cast<double>(std::atan2(static_cast<float>(point.y - c.y), static_cast<float>(point.x - c.x)));
    // atan2 gives negative angles for the upper half of the wheel; a full turn is added so that
    // the angle runs on from the lower half.
    if (angle < 0) angle += 2 * std::numbers::pi;
    // One unit of t is a 45° sector. At 22.5° t is 0.5, so the colour lies halfway between stops 0
    // and 1, white and magenta: (1, 0.5, 1).
    const double t = angle * 4 / std::numbers::pi;
    // Just below the ray to the right, single precision can give a full turn: that is white.
    if (!(t >= 0 && t < 8)) return pf::Color(kColorStops[0]);
    // t is below 8 here, so index + 1 is at most 8, the last of the nine stops.
    const auto index = static_cast<size_t>(t);
    const double part = t - static_cast<double>(index);
    const pf::Rgba& from = kColorStops[index];
    const pf::Rgba& to = kColorStops[index + 1];
    return pf::Color(from.r + part * (to.r - from.r), from.g + part * (to.g - from.g), from.b + part * (to.b - from.b), 1);
}

PSColorSelectView::Zone PSColorSelectView::getClickStatusFromCGPoint(pf::Point point) const {
    const pf::Point c = circleCenter();
    const double dx = point.x - c.x, dy = point.y - c.y;
    // The disc is tested first because it lies inside the colour square, which would otherwise
    // claim its points.
    if (dx * dx + dy * dy <= kOkRadius * kOkRadius) return kOkDisc;
    const double half = dialogWidth_ / 2;
    const bool acrossPanel = c.x - half < point.x && point.x < c.x + half;
    if (acrossPanel && c.y - half < point.y && point.y < c.y + half) return kColorSquare;
    // In the square form this area is the same as the colour square, so kWidthArea is not returned
    // there.
    if (!(acrossPanel && c.y - half < point.y && point.y < c.y - half + dialogHeight_)) return kOutside;
    return kWidthArea;
}

void PSColorSelectView::draw(pf::GraphicsContext& context, pf::Rect bounds) const {
    const double left = (bounds.width() - dialogWidth_) / 2;
    const double top = (bounds.height() - dialogHeight_) / 2;
    context.drawImage(imgBack_, pf::Rect(left, top, dialogWidth_, dialogHeight_));
    // The wheel image is wider than the panel and hangs over by (400 - 300) / 2 = 50 on each side.
    // Its centre is therefore 150 in from the panel's left and top, the point circleCenter gives
    // for hit testing.
    const double overhang = (kWheelSide - dialogWidth_) / 2;
    context.drawImage(imgColorSelect_, pf::Rect(left - overhang, top - overhang, kWheelSide, kWheelSide));
    const pf::Point c{left - overhang + kWheelSide / 2, top - overhang + kWheelSide / 2};
    addDisc(context, c, kBackDiscRadius);
    context.setFillColor(pf::Color(kBackDiscGrey, kBackDiscGrey, kBackDiscGrey, 1));
    context.fillPath();
    // The ring covers radii 48 to 56, so it stays clear of the OK disc of radius 40 and inside the
    // dark disc of radius 80. The dark disc has to be painted first or it would hide the ring.
    if (currentClickStatus_ == kOkDisc) {
        addDisc(context, c, kPressedRingRadius);
        context.setStrokeColor(currentColor_);
        context.setLineWidth(kPressedRingWidth);
        context.strokePath();
    }
    addDisc(context, c, kOkRadius);
    context.setFillColor(currentColor_);
    context.fillPath();
    if (dialogWidth_ == dialogHeight_) return;
    // Half of the number's row below the square, 15 with the full sizes, so the stroke runs
    // through the middle of the label.
    const double y = top + dialogWidth_ + (dialogHeight_ - dialogWidth_ - kControlInset) / 4;
    context.setStrokeColor(currentColor_);
    context.setLineWidth(currentLineWidth_);
    context.setLineCap(pf::LineCap::Round);
    // Round caps reach half the line width past each end, so the ends are drawn in by that much.
    // At width 20 the line runs from 32 to 268 and its paint from 22 to 278 across the panel.
    context.strokeLine({left + kPreviewInset + currentLineWidth_ / 2, y},
                       {left + dialogWidth_ - kPreviewInset - currentLineWidth_ / 2, y});
}

pf::Point PSColorSelectView::touchPoint(const pf::Touches& touches) const {
    // An empty touch list has no first element to read, so a default point stands for it.
    return touches.empty() ? pf::Point{} : touches.front()->locationInView(this);
}

void PSColorSelectView::touchesBegan(const pf::Touches& touches) {
    const pf::Point point = touchPoint(touches);
    currentClickStatus_ = getClickStatusFromCGPoint(point);
    // The colour changes on the press already, without waiting for a drag or a release.
    if (currentClickStatus_ == kColorSquare) currentColor_ = getColorFromCGPoint(point);
    if (currentClickStatus_ == kColorSquare || currentClickStatus_ == kOkDisc) setNeedsDisplay();
}

void PSColorSelectView::touchesMoved(const pf::Touches& touches) {
    const pf::Point point = touchPoint(touches);
    // A drag that leaves the square or crosses the OK disc keeps the last colour picked, and
    // picking goes on once the finger is back in the square.
    if (currentClickStatus_ != kColorSquare || getClickStatusFromCGPoint(point) != kColorSquare) return;
    currentColor_ = getColorFromCGPoint(point);
    setNeedsDisplay();
}

void PSColorSelectView::touchesEnded(const pf::Touches& touches) {
    const Zone began = currentClickStatus_;
    // Cleared before any redraw or early return, so that the pressed ring is not drawn again and
    // the next touch starts fresh.
    currentClickStatus_ = kNone;
    const Zone ended = getClickStatusFromCGPoint(touchPoint(touches));
    if (ended != began) {
        if (began == kOkDisc) setNeedsDisplay();  // the pressed ring goes
        return;
    }
    if (ended == kOkDisc) {
        if (const auto chooser = delegate()) {
            // Both values are handed over before the last call, which tells the delegate to apply
            // them.
            chooser->setPSColorSelectViewColor(currentColor_);
            chooser->setPSColorSelectViewLineWidth(currentLineWidth_);
            chooser->changeSelectedImageColorAndWidth();
        }
    }
    // A release in the colour square or the width area leaves the panel open, so a colour can be
    // tried several times before OK.
    if (ended == kOkDisc || ended == kOutside) {
        const auto keepAlive = weak_from_this().lock();  // the superview may hold the last reference
        removeFromSuperview();
    }
}

void PSColorSelectView::touchesCancelled(const pf::Touches& touches) { touchesEnded(touches); }

}  // namespace qv
