/*
 * Keeps a page index within the page count and draws one dot per page. Code and taps both change
 * the page through setCurrentPage, which clamps and asks for a redraw; only the tap path sends an
 * event.
 */
#include "platform/ui/PageControl.h"

#include "platform/graphics/GraphicsContext.h"

#include <algorithm>

namespace pf {

namespace {
constexpr double kDot = 7;
constexpr double kSpacing = 9;
}  // namespace

PageControl::PageControl(Rect frame) : Control(frame) { setOpaque(false); }

void PageControl::setNumberOfPages(int64_t pages) {
    pages_ = std::max<int64_t>(0, pages);
    // Clamps the old index to the new count: index 4 becomes 2 when 3 pages are left.
    setCurrentPage(current_);
    updateHidden();
}

void PageControl::setCurrentPage(int64_t page) {
    current_ = pages_ == 0 ? 0 : std::clamp<int64_t>(page, 0, pages_ - 1);
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
    hidesForSinglePage_ = hides;
    updateHidden();
}

void PageControl::updateHidden() {
    if (hidesForSinglePage_) setHidden(pages_ <= 1);
}

void PageControl::tappedAt(Point location) {
    const int64_t before = current_;
    setCurrentPage(current_ + (location.x < bounds().midX() ? -1 : 1));
    // At the first or last page the clamp can leave the index unchanged, and then no event is
    // sent.
    if (current_ != before) sendActionsForControlEvents(ControlEventValueChanged);
}

void PageControl::draw(GraphicsContext& context, Rect bounds) const {
    // There is no gap after the last dot: 3 pages take 3 * 16 - 9 = 39 points.
    const double width = static_cast<double>(pages_) * (kDot + kSpacing) - kSpacing;
    double x = bounds.midX() - width / 2;
    for (int64_t i = 0; i < pages_; ++i, x += kDot + kSpacing) {
        context.setFillColor(i == current_ ? currentTint_.value_or(Color::white()) : otherTint_.value_or(Color(1, 1, 1, 0.4)));
        context.fillEllipse(Rect(x, bounds.midY() - kDot / 2, kDot, kDot));
    }
}

std::string PageControl::dumpState() const {
    return joinState("page=" + std::to_string(current_) + "/" + std::to_string(pages_));
}

}  // namespace pf
