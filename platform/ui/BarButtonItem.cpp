/*
 * Holds what a bar needs to show one item and runs its action on a tap. Button::forBarItem reads
 * the item once to build a button, hands that button back through setShownButton and calls trigger
 * on touch up inside. After that, setEnabled is the one setter that reaches the built button; the
 * others change the item alone, so a button already made keeps its look.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/Control.h"
#include "platform/ui/View.h"

namespace pf {

void BarButtonItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    // The button's target owns the item, so the item must hold the button weakly or the two would
    // keep each other alive. Once the button is gone, lock gives null and only the flag changes.
    if (const auto button = shownButton_.lock()) button->setEnabled(enabled);
}

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, Action action)
    : title_(std::move(title)), style_(style), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(Image image, BarButtonItemStyle style, Action action)
    : image_(std::move(image)), style_(style), action_(std::move(action)) {}

// The Done system item takes the Done style, for which forBarItem picks the bold font.
BarButtonItem::BarButtonItem(BarButtonSystemItem systemItem, Action action)
    : style_(systemItem == BarButtonSystemItem::Done ? BarButtonItemStyle::Done : BarButtonItemStyle::Plain),
      systemItem_(systemItem), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView) : customView_(std::move(customView)) {}

std::shared_ptr<BarButtonItem> BarButtonItem::flexibleSpace() {
    return std::make_shared<BarButtonItem>(BarButtonSystemItem::FlexibleSpace);
}

std::shared_ptr<BarButtonItem> BarButtonItem::fixedSpace(double width) {
    auto item = std::make_shared<BarButtonItem>(BarButtonSystemItem::FixedSpace);
    item->setWidth(width);
    return item;
}

std::string BarButtonItem::displayTitle() const {
    if (!title_.empty()) return title_;
    switch (systemItem_) {
        case BarButtonSystemItem::Done: return "Done";
        case BarButtonSystemItem::Cancel: return "Cancel";
        case BarButtonSystemItem::Edit: return "Edit";
        case BarButtonSystemItem::Save: return "Save";
        case BarButtonSystemItem::Add: return "Add";
        case BarButtonSystemItem::Compose: return "Compose";
        case BarButtonSystemItem::Reply: return "Reply";
        case BarButtonSystemItem::Action: return "Share";
        case BarButtonSystemItem::Organize: return "Organize";
        case BarButtonSystemItem::Bookmarks: return "Bookmarks";
        case BarButtonSystemItem::Search: return "Search";
        case BarButtonSystemItem::Refresh: return "Refresh";
        case BarButtonSystemItem::Stop: return "Stop";
        case BarButtonSystemItem::Camera: return "Camera";
        case BarButtonSystemItem::Trash: return "Delete";
        case BarButtonSystemItem::Play: return "Play";
        case BarButtonSystemItem::Pause: return "Pause";
        case BarButtonSystemItem::Rewind: return "Rewind";
        case BarButtonSystemItem::FastForward: return "Fast Forward";
        case BarButtonSystemItem::Undo: return "Undo";
        case BarButtonSystemItem::Redo: return "Redo";
        case BarButtonSystemItem::Close: return "Close";
        case BarButtonSystemItem::None:
        case BarButtonSystemItem::FlexibleSpace:
        case BarButtonSystemItem::FixedSpace: break;
    }
    // Spaces and items without a title or system item end here; the result is empty if no label
    // was set.
    return accessibilityLabel_;
}

void BarButtonItem::trigger() {
    // An item without an action, such as a space from the factories above, ignores the call.
    if (enabled_ && action_) action_(*this);
}

}  // namespace pf
