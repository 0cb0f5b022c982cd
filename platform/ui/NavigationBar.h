#pragma once
// The bar at the top of a navigation controller: back button, left items, title (or title
// view) and right items of the top controller's navigation item.

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace pf {

class BarButtonItem;
class Button;
class Label;
class NavigationItem;

enum class BarStyle { Default = 0, Black = 1 };

class NavigationBar : public View {
public:
    static constexpr double kHeight = 44;

    explicit NavigationBar(Rect frame = {});

    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style) { barStyle_ = style; }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    const std::optional<Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color) { barTintColor_ = color; }

    // Shows `item`; `backTitle` (empty: none) is the back button's title.
    void showItem(NavigationItem& item, const std::string& backTitle, std::function<void()> onBack);
    std::shared_ptr<Button> backButton() const { return backButton_; }
    // The left items shown (the back button aside), each with the view the bar shows for it.
    struct ShownItem {
        std::shared_ptr<BarButtonItem> item;
        std::shared_ptr<View> view;
    };
    const std::vector<ShownItem>& leftItems() const { return leftItems_; }
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }

    void layoutSubviews() override;

private:
    void clear();
    double titleWidthWanted() const;
    void fitBackButton();

    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = true;
    std::optional<Color> barTintColor_;
    std::shared_ptr<Button> backButton_;
    std::string backTitle_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> titleView_;
    std::vector<std::shared_ptr<View>> leftViews_;
    std::vector<ShownItem> leftItems_;
    std::vector<std::shared_ptr<View>> rightViews_;
};

}  // namespace pf
