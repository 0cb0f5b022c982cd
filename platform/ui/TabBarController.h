#pragma once
// Controllers behind tabs: a tab bar at the bottom (a button per controller's tab item; a
// navigation controller without an item of its own shows its root screen's) and the selected
// controller's view above it. Selecting another tab while visible runs the old tab's
// disappear and the new tab's appear callbacks.

#include "platform/ui/TabBarControllerDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace pf {

class Button;

class TabBarController : public ViewController {
public:
    using Controllers = std::vector<std::shared_ptr<ViewController>>;
    static constexpr double kTabBarHeight = 49;

    void setViewControllers(Controllers controllers, bool animated = false);
    const Controllers& viewControllers() const { return controllers_; }
    // Out of range does nothing.
    void setSelectedIndex(size_t index);
    size_t selectedIndex() const { return selected_; }
    std::shared_ptr<ViewController> selectedViewController() const;
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    // The tab bar (one button per controller, accessibility label = the tab's title).
    std::shared_ptr<View> tabBar();
    // A person tapped tab `index`: the delegate may refuse.
    void selectTabByUser(size_t index);

    void loadView() override;
    unsigned supportedInterfaceOrientations() const override;
    void layoutContent();

protected:
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;
    std::shared_ptr<ViewController> visibleChild() const override { return selectedViewController(); }

private:
    void rebuildTabBar();
    bool hidesTabBarForSelection() const;
    void showSelected(const std::shared_ptr<ViewController>& old);

    Controllers controllers_;
    size_t selected_ = 0;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
    std::shared_ptr<View> tabBar_;
    std::vector<std::shared_ptr<Button>> tabButtons_;
};

}  // namespace pf
