#pragma once
// An item of a navigation bar or tool bar: a title, an image, a system item or a custom view,
// with an action. Bars make a button for each item (or show its custom view).

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pf {

class Control;
class View;

enum class BarButtonItemStyle { Plain, Bordered, Done };

enum class BarButtonSystemItem {
    None, Done, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace, Compose, Reply, Action, Organize,
    Bookmarks, Search, Refresh, Stop, Camera, Trash, Play, Pause, Rewind, FastForward, Undo, Redo, Close
};

class BarButtonItem {
public:
    using Action = std::function<void(BarButtonItem& sender)>;

    BarButtonItem() = default;
    BarButtonItem(std::string title, BarButtonItemStyle style, Action action = {});
    BarButtonItem(Image image, BarButtonItemStyle style, Action action = {});
    BarButtonItem(BarButtonSystemItem systemItem, Action action = {});
    explicit BarButtonItem(std::shared_ptr<View> customView);

    static std::shared_ptr<BarButtonItem> flexibleSpace();
    static std::shared_ptr<BarButtonItem> fixedSpace(double width);

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const Image& image() const { return image_; }
    void setImage(Image image) { image_ = std::move(image); }
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style) { style_ = style; }
    BarButtonSystemItem systemItem() const { return systemItem_; }
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view) { customView_ = std::move(view); }
    double width() const { return width_; }
    void setWidth(double width) { width_ = width; }
    bool isEnabled() const { return enabled_; }
    // Also enables or disables the button a bar shows for the item now.
    void setEnabled(bool enabled);
    // The button a bar made for the item (Button::forBarItem), kept weakly.
    void setShownButton(std::weak_ptr<Control> button) { shownButton_ = std::move(button); }
    const std::optional<Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> color) { tintColor_ = color; }
    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
    void setAction(Action action) { action_ = std::move(action); }
    bool hasAction() const { return static_cast<bool>(action_); }

    bool isSpace() const {
        return systemItem_ == BarButtonSystemItem::FlexibleSpace || systemItem_ == BarButtonSystemItem::FixedSpace;
    }
    // The words shown or spoken for the item: its title, else the system item's name.
    std::string displayTitle() const;
    // A person tapped the item.
    void trigger();

private:
    std::string title_;
    Image image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    BarButtonSystemItem systemItem_ = BarButtonSystemItem::None;
    std::shared_ptr<View> customView_;
    double width_ = 0;
    bool enabled_ = true;
    std::optional<Color> tintColor_;
    int64_t tag_ = 0;
    std::string accessibilityLabel_;
    Action action_;
    std::weak_ptr<Control> shownButton_;
};

}  // namespace pf
