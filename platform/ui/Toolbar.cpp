/*
 * Builds a view for each item that is not a space and places these views in a row from left to
 * right. setItems replaces the old views and lays out at once. layoutSubviews reads items_ and
 * itemViews_ side by side by index, so both lists must keep the same length and order.
 */
#include "platform/ui/Toolbar.h"

#include "platform/ui/Button.h"

namespace pf {

namespace {
constexpr double kToolbarMargin = 8;
}

Toolbar::Toolbar(Rect frame) : View(frame) {
    setBackgroundColor(Color(Rgba{0.97, 0.97, 0.97, 1}, Rgba{0.11, 0.11, 0.12, 1}));
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    for (auto& view : itemViews_) {
        if (view) view->removeFromSuperview();
    }
    itemViews_.clear();
    std::erase(items, nullptr);
    items_ = std::move(items);
    for (const auto& item : items_) {
        std::shared_ptr<View> view;
        if (!item->isSpace()) view = item->customView() ? item->customView() : Button::forBarItem(item);
        if (view) addSubview(view);
        // A space pushes a null view, which keeps the two lists in step.
        itemViews_.push_back(view);
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void Toolbar::layoutSubviews() {
    const double height = bounds().height();
    double fixed = kToolbarMargin * 2;
    int flexible = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->systemItem() == BarButtonSystemItem::FlexibleSpace) ++flexible;
        else if (items_[i]->systemItem() == BarButtonSystemItem::FixedSpace) fixed += items_[i]->width();
        else if (itemViews_[i]) fixed += itemViews_[i]->bounds().width();
    }
    // With a width of 320, views 40 and 60 wide and two flexible spaces, fixed is 16 + 100 = 116
    // and each space gets 102. The share stops at 0, so a crowded bar never pulls items back over
    // each other.
    const double share = flexible > 0 ? std::max(0.0, bounds().width() - fixed) / flexible : 0;
    double x = kToolbarMargin;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->systemItem() == BarButtonSystemItem::FlexibleSpace) {
            x += share;
        } else if (items_[i]->systemItem() == BarButtonSystemItem::FixedSpace) {
            x += items_[i]->width();
        } else if (auto& view = itemViews_[i]) {
            const Size size = view->bounds().size;
            view->setFrame(Rect(x, (height - size.height) / 2, size.width, size.height));
            x += size.width;
        }
    }
}

}  // namespace pf
