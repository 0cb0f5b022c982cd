/*
 * Sizes, shows and draws a spinner of twelve spokes. The style decides the size, the line width
 * and the default color, so a change of style refits the view. Starting and stopping set the
 * animating flag and, together with hidesWhenStopped_, decide whether the view is hidden.
 */
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/MainThreadCheck.h"

#include "platform/graphics/GraphicsContext.h"

#include <cmath>
#include <numbers>

namespace pf {

namespace {
bool isLarge(ActivityIndicatorViewStyle style) {
    return style == ActivityIndicatorViewStyle::WhiteLarge || style == ActivityIndicatorViewStyle::Large;
}
}  // namespace

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style) : style_(style) {
    setOpaque(false);
    setUserInteractionEnabled(false);
    sizeToFit();
    setHidden(true);
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style) {
    style_ = style;
    sizeToFit();
}

// The offered size is ignored: the style alone decides.
Size ActivityIndicatorView::sizeThatFits(Size) const { return isLarge(style_) ? Size{37, 37} : Size{20, 20}; }

void ActivityIndicatorView::startAnimating() {
    PF_REQUIRE_MAIN_THREAD();
    animating_ = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    PF_REQUIRE_MAIN_THREAD();
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // Passing false shows even a stopped spinner; passing true leaves an animating one visible.
    setHidden(hides && !animating_);
}

void ActivityIndicatorView::draw(GraphicsContext& context, Rect bounds) const {
    const bool white = style_ == ActivityIndicatorViewStyle::White || style_ == ActivityIndicatorViewStyle::WhiteLarge;
    // An explicit color wins over the one the style implies.
    context.setStrokeColor(color_.value_or(white ? Color::white() : Color(0.5, 0.5, 0.5)));
    context.setLineWidth(isLarge(style_) ? 3 : 2);
    context.setLineCap(LineCap::Round);
    const Point c{bounds.midX(), bounds.midY()};
    // The spokes cover the outer half of the radius: from 5 to 10 out from the center in a view 20
    // wide.
    const double outer = bounds.width() / 2, inner = outer / 2;
    for (int i = 0; i < 12; ++i) {
        const double a = i * std::numbers::pi / 6;
        context.strokeLine({c.x + inner * std::cos(a), c.y + inner * std::sin(a)},
                           {c.x + outer * std::cos(a), c.y + outer * std::sin(a)});
    }
}

}  // namespace pf
