/*
 * Holds the bar content of one controller and reports every edit to whoever installed the change
 * handler. Each list or value setter stores first and notifies last, so a handler that reads the
 * item back sees the new state. The single-item setters go through the list setters and so notify
 * once per call.
 */
#include "platform/ui/NavigationItem.h"

namespace pf {

namespace {
// A null item becomes an empty list, so passing null clears that side.
NavigationItem::Items oneItem(std::shared_ptr<BarButtonItem> item) {
    NavigationItem::Items items;
    if (item) items.push_back(std::move(item));
    return items;
}
}  // namespace

void NavigationItem::setTitle(std::string title) {
    title_ = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    titleView_ = std::move(view);
    changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
    setLeftBarButtonItems(oneItem(std::move(item)), animated);
}

void NavigationItem::setLeftBarButtonItems(Items items, bool) {
    left_ = std::move(items);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
    setRightBarButtonItems(oneItem(std::move(item)), animated);
}

void NavigationItem::setRightBarButtonItems(Items items, bool) {
    right_ = std::move(items);
    changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    back_ = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool) {
    hidesBackButton_ = hides;
    changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool supplements) {
    supplementBack_ = supplements;
    changed();
}

// Values are not compared, so storing an equal one notifies again.
void NavigationItem::changed() {
    if (onChange_) onChange_();
}

}  // namespace pf
