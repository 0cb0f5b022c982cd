/*
 * Builds the bar's views from a navigation item and places them by hand. showItem throws away the
 * previous views, makes the new ones and lays them out at once. Each layout first fits the back
 * button to the room left by the title and the other items, then places left items, right items
 * and title, in that order, because the title gets what remains between the two sides.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextEditing.h"

#include <algorithm>

namespace pf {

namespace {
constexpr double kNavigationBarMargin = 8;
constexpr const char* kBackArrow = "‹ ";
constexpr double kTitleShrinkAtMost = 0.9;
constexpr const char* kPlainBackTitle = "Back";
constexpr size_t kShortestBackTitle = 3;  // characters kept before "…"; fewer read as nothing

std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>& item) {
    if (item->customView()) return item->customView();
    return Button::forBarItem(item);
}
}  // namespace

NavigationBar::NavigationBar(Rect frame) : View(frame) {
    setBackgroundColor(Color(Rgba{0.97, 0.97, 0.97, 1}, Rgba{0.11, 0.11, 0.12, 1}));
}

void NavigationBar::clear() {
    // Walks a copy of the list, because removing a view from its superview changes the original.
    for (auto& view : std::vector<std::shared_ptr<View>>(subviews())) view->removeFromSuperview();
    backButton_.reset();
    backTitle_.clear();
    titleLabel_.reset();
    titleView_.reset();
    leftViews_.clear();
    leftItems_.clear();
    rightViews_.clear();
}

void NavigationBar::showItem(NavigationItem& item, const std::string& backTitle, std::function<void()> onBack) {
    clear();
    // An item's own left items replace the back button unless the item says they supplement it.
    const bool showBack = !backTitle.empty() && !item.hidesBackButton() &&
                          (item.leftBarButtonItems().empty() || item.leftItemsSupplementBackButton());
    backTitle_ = showBack ? backTitle : std::string();
    if (showBack) {
        backButton_ = std::make_shared<Button>(ButtonType::System);
        backButton_->setTitle(kBackArrow + backTitle);
        backButton_->setAccessibilityLabel(backTitle);
        backButton_->setContentEdgeInsets({0, kNavigationBarMargin, 0, kNavigationBarMargin});
        backButton_->addTarget(ControlEventTouchUpInside, [onBack = std::move(onBack)](Control&) {
            if (onBack) onBack();
        });
        backButton_->sizeToFit();
        leftViews_.push_back(backButton_);
    }
    for (const auto& barItem : item.leftBarButtonItems()) {
        // The same view goes into both lists, so leftItems() reports exactly what is on the bar;
        // the back button is in leftViews_ alone.
        leftItems_.push_back({barItem, viewForItem(barItem)});
        leftViews_.push_back(leftItems_.back().view);
    }
    for (const auto& barItem : item.rightBarButtonItems()) rightViews_.push_back(viewForItem(barItem));
    if (item.titleView()) {
        titleView_ = item.titleView();
    } else if (!item.title().empty()) {
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setText(item.title());
        titleLabel_->setFont(Font::systemFont(17, FontWeight::Semibold));
        titleLabel_->setTextAlignment(TextAlignment::Center);
        // A title a few points too long for its room is set a little smaller rather than cut.
        titleLabel_->setAdjustsFontSizeToFitWidth(true);
        titleLabel_->setMinimumScaleFactor(kTitleShrinkAtMost);
        titleView_ = titleLabel_;
    }
    for (auto& view : leftViews_) addSubview(view);
    for (auto& view : rightViews_) addSubview(view);
    if (titleView_) addSubview(titleView_);
    setNeedsLayout();
    layoutIfNeeded();
}

// A label is measured from its text, because an earlier layout may have narrowed its frame.
double NavigationBar::titleWidthWanted() const {
    if (titleLabel_) return titleLabel_->sizeThatFits(Size{0, bounds().height()}).width;
    return titleView_ ? titleView_->bounds().width() : 0;
}

// The back button makes room before the title is cut: its title shortened ("‹ Chat r…"), then
// "‹ Back", then the arrow alone.
void NavigationBar::fitBackButton() {
    if (!backButton_) return;
    double right = bounds().width() - kNavigationBarMargin;
    for (auto& view : rightViews_) right -= view->bounds().width() + kNavigationBarMargin;
    double others = 0;
    for (auto& view : leftViews_) {
        if (view != backButton_) others += view->bounds().width() + kNavigationBarMargin;
    }
    // The two margins are the one before the back button and the one between the left views and
    // the title. On a bar 320 wide with one right item of 40 and a title wanting 100, right is 264
    // and the room is 264 - 100 - 16 = 148.
    const double room = right - titleWidthWanted() - 2 * kNavigationBarMargin - others;
    // Trying a title also sets it and resizes the button, so the last one tried stays. Candidates
    // must therefore go from longest to shortest.
    const auto fits = [this, room](const std::string& title) {
        backButton_->setTitle(title);
        backButton_->sizeToFit();
        return backButton_->bounds().width() <= room;
    };
    // Starts from the full title on every layout, so a shortened one grows back when there is room
    // again.
    if (fits(kBackArrow + backTitle_)) return;
    const auto characters = TextEditing::characters(backTitle_);
    // A title of 9 characters is tried with 8 down to 3 of them; one of 3 or fewer goes straight
    // to "Back". For an empty list size() - 1 wraps round to a huge number, and the second test
    // stops the loop before it starts.
    for (size_t kept = characters.size() - 1; kept >= kShortestBackTitle && kept < characters.size(); --kept) {
        std::string shortened;
        for (size_t i = 0; i < kept; ++i) shortened += characters[i];
        while (!shortened.empty() && shortened.back() == ' ') shortened.pop_back();
        if (fits(kBackArrow + shortened + "…")) return;
    }
    if (fits(std::string(kBackArrow) + kPlainBackTitle)) return;
    (void)fits("‹");
}

void NavigationBar::layoutSubviews() {
    const double height = bounds().height();
    // Must come before the widths are read below, as it can resize the back button.
    fitBackButton();
    double left = kNavigationBarMargin;
    for (auto& view : leftViews_) {
        const Size size = view->bounds().size;
        view->setFrame(Rect(left, (height - size.height) / 2, size.width, size.height));
        left += size.width + kNavigationBarMargin;
    }
    double right = bounds().width() - kNavigationBarMargin;
    // Placed from the right edge inwards, so the first right item is the outermost.
    for (auto& view : rightViews_) {
        const Size size = view->bounds().size;
        right -= size.width;
        view->setFrame(Rect(right, (height - size.height) / 2, size.width, size.height));
        right -= kNavigationBarMargin;
    }
    if (!titleView_) return;
    // Centred on the bar when it fits between the items; a longer title slides off the centre
    // towards the side with room, and is cut only when the free width between them is too short.
    const double free = std::max(0.0, right - left);
    Size size = titleView_->bounds().size;
    if (titleLabel_) size = {titleLabel_->sizeThatFits(Size{free, height}).width, height};
    size.width = std::min(size.width, free);
    const double centred = (bounds().width() - size.width) / 2;
    // With left at 100, right at 264 and a title 140 wide on a bar of 320, the centred x of 90
    // moves to 100.
    const double x = std::clamp(centred, left, right - size.width);
    titleView_->setFrame(Rect(x, (height - size.height) / 2, size.width, size.height));
}

}  // namespace pf
