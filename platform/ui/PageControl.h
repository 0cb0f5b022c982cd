#pragma once
// Dots for the pages of a paging view; a tap on either side of the current dot moves one page
// and sends value changed.

#include "platform/ui/Control.h"

namespace pf {

class PageControl : public Control {
public:
    explicit PageControl(Rect frame = {});

    int64_t numberOfPages() const { return pages_; }
    void setNumberOfPages(int64_t pages);
    int64_t currentPage() const { return current_; }
    // Clamped to the pages; set by code: no event.
    void setCurrentPage(int64_t page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides);
    const std::optional<Color>& currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(std::optional<Color> color) { currentTint_ = color; }
    const std::optional<Color>& pageIndicatorTintColor() const { return otherTint_; }
    void setPageIndicatorTintColor(std::optional<Color> color) { otherTint_ = color; }

    void draw(GraphicsContext& context, Rect bounds) const override;
    std::string dumpState() const override;

protected:
    void tappedAt(Point location) override;

private:
    void updateHidden();

    int64_t pages_ = 0;
    int64_t current_ = 0;
    bool hidesForSinglePage_ = false;
    std::optional<Color> currentTint_;
    std::optional<Color> otherTint_;
};

}  // namespace pf
