#pragma once
// Manages one screen's view and its life cycle:
//   loadView → viewDidLoad (once, on first access of view())
//   viewWillAppear → viewDidAppear … viewWillDisappear → viewDidDisappear (each time it is
//   shown or covered: as window root, pushed or popped, selected tab, presented or dismissed).
// Containers forward appearance to the child they show. Presentation is kept on the root of
// the containment (the presentation context), as on the platform.

#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class NavigationController;
class TabBarController;
class Window;

enum class ModalPresentationStyle { FullScreen = 0, PageSheet = 1, FormSheet = 2, CurrentContext = 3, Custom = 4,
                                    OverFullScreen = 5, OverCurrentContext = 6, Popover = 7 };
enum class ModalTransitionStyle { CoverVertical = 0, FlipHorizontal = 1, CrossDissolve = 2, PartialCurl = 3 };

enum RectEdge : unsigned { RectEdgeNone = 0, RectEdgeTop = 1, RectEdgeLeft = 2, RectEdgeBottom = 4, RectEdgeRight = 8,
                           RectEdgeAll = 15 };

class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    using Completion = std::function<void()>;
    enum class AppearState { Disappeared, WillAppear, Appeared, WillDisappear };

    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // ---- the view
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);
    void loadViewIfNeeded() { view(); }

    // ---- life cycle hooks
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void didReceiveMemoryWarning() {}
    // Rotation.
    virtual unsigned supportedInterfaceOrientations() const { return InterfaceOrientationMaskPortrait; }
    virtual bool shouldAutorotate() const { return true; }
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation /*to*/, double /*duration*/) {}
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation /*from*/) {}
    virtual void viewWillTransitionToSize(Size /*size*/) {}
    // Status bar.
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    void setNeedsStatusBarAppearanceUpdate() { ++statusBarUpdates_; }
    int statusBarAppearanceUpdates() const { return statusBarUpdates_; }

    // Drives the appearance callbacks (containers and windows call these).
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    AppearState appearState() const { return appearState_; }
    bool isVisible() const { return appearState_ == AppearState::Appeared; }
    // Calls the layout hooks around laying out the view.
    void layoutView();

    // ---- identity and bars
    const std::string& title() const { return title_; }
    virtual void setTitle(std::string title);
    NavigationItem& navigationItem() { return navigationItem_; }
    TabBarItem& tabBarItem() { return tabBarItem_; }
    unsigned edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
    void setEdgesForExtendedLayout(unsigned edges) { edgesForExtendedLayout_ = edges; }
    bool automaticallyAdjustsScrollViewInsets() const { return adjustsScrollInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) { adjustsScrollInsets_ = adjusts; }
    bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBar_ = hides; }
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);

    // ---- containment
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
    virtual void didMoveToParentViewController(ViewController* /*parent*/) {}
    // The nearest navigation or tab bar controller above this one.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // ---- modal presentation
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { presentationStyle_ = style; }
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle style) { transitionStyle_ = style; }
    // Completions run on the next turn of the main run loop. Presenting while the context
    // already presents something waits: the controller is presented when what is presented
    // there goes, after every controller that waited before it (first asked, first shown).
    // Presenting from a controller in no window does nothing (and is logged).
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               Completion completion = {});
    // Dismisses what this controller (or its context) presents; when it presents nothing,
    // asks its presenter to dismiss it. A controller still waiting to be presented leaves
    // the queue instead (its completion runs on the next turn, as a dismissal's does).
    void dismissViewControllerAnimated(bool animated, Completion completion = {});
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> presentingViewController() const;
    // Whether the controller waits for its context's presented controller to go.
    bool isWaitingToBePresented() const { return !waitingOn_.expired(); }
    // How many controllers wait to be presented on this controller's context.
    size_t waitingPresentationCount();
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }

    // The controller a person sees: following presentations and containers' visible children.
    static std::shared_ptr<ViewController> topmost(const std::shared_ptr<ViewController>& root);

protected:
    // The children that receive this controller's appearance callbacks.
    virtual std::vector<std::shared_ptr<ViewController>> appearanceChildren() const;
    // The child a person sees (containers override); nullptr for plain controllers.
    virtual std::shared_ptr<ViewController> visibleChild() const { return nullptr; }
    void setParent(const std::shared_ptr<ViewController>& parent) { parent_ = parent; }
    bool coversPresenter() const;

private:
    std::shared_ptr<ViewController> presentationContext();
    Window* hostWindow();
    void dismissPresented(bool animated, Completion completion);
    void presentNow(Window& window, const std::shared_ptr<ViewController>& controller, bool animated, Completion completion);
    void presentNextWaiting();
    bool leaveWaitingQueue(Completion& completion);

    struct WaitingPresentation {
        std::shared_ptr<ViewController> controller;
        bool animated = false;
        Completion completion;
    };

    std::shared_ptr<View> view_;
    AppearState appearState_ = AppearState::Disappeared;
    bool transitionAnimated_ = false;
    std::string title_;
    NavigationItem navigationItem_;
    TabBarItem tabBarItem_;
    unsigned edgesForExtendedLayout_ = RectEdgeAll;
    bool adjustsScrollInsets_ = true;
    bool hidesBottomBar_ = false;
    bool editing_ = false;
    int statusBarUpdates_ = 0;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    std::weak_ptr<ViewController> covered_;  // the full-screen controller this presentation hid
    std::weak_ptr<View> host_;               // the window showing this presentation
    std::vector<WaitingPresentation> waiting_;  // on a context: asked while it presented, in order
    std::weak_ptr<ViewController> waitingOn_;   // the context this controller waits on
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
};

}  // namespace pf
