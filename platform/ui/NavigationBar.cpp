#include "platform/ui/NavigationBar.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>

namespace pf {

namespace {
constexpr double kNavigationBarMargin = 8;

std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>& item) {
    if (item->customView()) return item->customView();
    return Button::forBarItem(item);
}
}  // namespace

NavigationBar::NavigationBar(Rect frame) : View(frame) {
    setBackgroundColor(Color(Rgba{0.97, 0.97, 0.97, 1}, Rgba{0.11, 0.11, 0.12, 1}));
}

void NavigationBar::clear() {
    for (auto& view : std::vector<std::shared_ptr<View>>(subviews())) view->removeFromSuperview();
    backButton_.reset();
    titleLabel_.reset();
    titleView_.reset();
    leftViews_.clear();
    rightViews_.clear();
}

void NavigationBar::showItem(NavigationItem& item, const std::string& backTitle, std::function<void()> onBack) {
    clear();
    const bool showBack = !backTitle.empty() && !item.hidesBackButton() &&
                          (item.leftBarButtonItems().empty() || item.leftItemsSupplementBackButton());
    if (showBack) {
        backButton_ = std::make_shared<Button>(ButtonType::System);
        backButton_->setTitle("‹ " + backTitle);
        backButton_->setAccessibilityLabel(backTitle);
        backButton_->setContentEdgeInsets({0, kNavigationBarMargin, 0, kNavigationBarMargin});
        backButton_->addTarget(ControlEventTouchUpInside, [onBack = std::move(onBack)](Control&) {
            if (onBack) onBack();
        });
        backButton_->sizeToFit();
        leftViews_.push_back(backButton_);
    }
    for (const auto& barItem : item.leftBarButtonItems()) leftViews_.push_back(viewForItem(barItem));
    for (const auto& barItem : item.rightBarButtonItems()) rightViews_.push_back(viewForItem(barItem));
    if (item.titleView()) {
        titleView_ = item.titleView();
    } else if (!item.title().empty()) {
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setText(item.title());
        titleLabel_->setFont(Font::systemFont(17, FontWeight::Semibold));
        titleLabel_->setTextAlignment(TextAlignment::Center);
        titleView_ = titleLabel_;
    }
    for (auto& view : leftViews_) addSubview(view);
    for (auto& view : rightViews_) addSubview(view);
    if (titleView_) addSubview(titleView_);
    setNeedsLayout();
    layoutIfNeeded();
}

void NavigationBar::layoutSubviews() {
    const double height = bounds().height();
    double left = kNavigationBarMargin;
    for (auto& view : leftViews_) {
        const Size size = view->bounds().size;
        view->setFrame(Rect(left, (height - size.height) / 2, size.width, size.height));
        left += size.width + kNavigationBarMargin;
    }
    double right = bounds().width() - kNavigationBarMargin;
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
    const double x = std::clamp(centred, left, right - size.width);
    titleView_->setFrame(Rect(x, (height - size.height) / 2, size.width, size.height));
}

}  // namespace pf
