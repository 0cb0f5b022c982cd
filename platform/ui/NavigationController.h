#pragma once
// A stack of controllers under a navigation bar. The top controller's view fills the content
// area (under the bar when it extends its layout to the top edge, as by default).
// Changing the top while the navigation controller is visible runs, in order:
// old top viewWillDisappear, new top viewWillAppear, (views swapped), old top viewDidDisappear,
// new top viewDidAppear.

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace pf {

class NavigationController : public ViewController {
public:
    using Controllers = std::vector<std::shared_ptr<ViewController>>;

    NavigationController();
    // The root is adopted as a child on first use of the navigation controller.
    explicit NavigationController(std::shared_ptr<ViewController> root);
    static std::shared_ptr<NavigationController> create(std::shared_ptr<ViewController> root);

    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // Returns the popped controller; nullptr when only the root is left.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    Controllers popToRootViewControllerAnimated(bool animated);
    Controllers popToViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    void setViewControllers(Controllers controllers, bool animated = false);

    const Controllers& viewControllers();
    std::shared_ptr<ViewController> topViewController();
    // The top controller, or what it (or this) presents.
    std::shared_ptr<ViewController> visibleViewController();

    NavigationBar& navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    // Where the top controller's view goes.
    Rect contentFrame();

    void loadView() override;
    unsigned supportedInterfaceOrientations() const override;
    StatusBarStyle preferredStatusBarStyle() const override;

    // Lays out the bar and the top controller's view.
    void layoutContent();

protected:
    // Called by popViewControllerAnimated (only) on the top controller before it is popped.
    virtual void willPopViewController(ViewController& top) { (void)top; }
    // Called after every change of the stack (the root's adoption included).
    virtual void stackDidChange() {}
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;
    std::shared_ptr<ViewController> visibleChild() const override;

private:
    void adoptPendingRoot();
    void changeTop(Controllers controllers, bool animated);
    void refreshBar();
    double barBottom() const;

    Controllers stack_;
    std::shared_ptr<ViewController> pendingRoot_;
    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
};

}  // namespace pf
