/*
 * Clamps a progress value and paints it as a track with a fill growing from the left.
 */
#include "platform/ui/ProgressView.h"
#include "platform/ui/MainThreadCheck.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/ViewTreeDump.h"

#include <algorithm>
#include <cmath>

namespace pf {

ProgressView::ProgressView(ProgressViewStyle style) : View(Rect(0, 0, 150, 2)), style_(style) { setOpaque(false); }

void ProgressView::setProgress(double progress, bool) {
    PF_REQUIRE_MAIN_THREAD();
    // The NaN test comes first because std::clamp would pass NaN through.
    progress_ = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    setNeedsDisplay();
}

void ProgressView::draw(GraphicsContext& context, Rect bounds) const {
    context.setFillColor(trackTint_.value_or(Color(0.85, 0.85, 0.85)));
    context.fillRect(bounds);
    // First set wins: the progress tint, the view's tint, then blue.
    context.setFillColor(progressTint_.value_or(tintColor().value_or(Color::fromRgb255(0, 122, 255))));
    // At 0.25 a 150 point wide bar fills 37.5.
    context.fillRect(Rect(bounds.minX(), bounds.minY(), bounds.width() * progress_, bounds.height()));
}

std::string ProgressView::dumpState() const { return "progress=" + ViewTreeDump::number(progress_); }

}  // namespace pf
