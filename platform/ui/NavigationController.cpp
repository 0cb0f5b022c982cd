/*
 * Keeps a stack of child controllers and shows the last one's view beneath a navigation bar.
 * Pushes, pops and whole-stack replacements each work out a new list and hand it to changeTop,
 * which updates parent links, swaps the views and sends the appearance calls. refreshBar fills the
 * bar from the top controller's item and listens for its changes, while layoutContent sets the
 * frames of bar and content. A root given to the constructor waits in pendingRoot_ until
 * adoptPendingRoot moves it into the stack.
 */
#include "platform/ui/NavigationController.h"
#include "platform/ui/MainThreadCheck.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/ContainerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"

#include <algorithm>

namespace pf {

namespace {

constexpr double kTransitionSeconds = 0.35;

}  // namespace

NavigationController::NavigationController() = default;

NavigationController::NavigationController(std::shared_ptr<ViewController> root) : pendingRoot_(std::move(root)) {}

std::shared_ptr<NavigationController> NavigationController::create(std::shared_ptr<ViewController> root) {
    auto nav = std::make_shared<NavigationController>(std::move(root));
    nav->adoptPendingRoot();
    return nav;
}

// The constructor only parks the root, because shared_from_this does not work until a shared_ptr
// owns the object. create() adopts it at once; the other callers cover a controller constructed
// directly. pendingRoot_ is emptied before the callbacks run, so a nested call returns
// immediately.
void NavigationController::adoptPendingRoot() {
    if (!pendingRoot_) return;
    auto root = std::move(pendingRoot_);
    pendingRoot_.reset();
    stack_ = {root};
    addChildViewController(root);
    root->didMoveToParentViewController(this);
    stackDidChange();
}

void NavigationController::loadView() {
    adoptPendingRoot();
    std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
    // The container belongs to this controller, so its layout callback holds the controller weakly
    // to avoid a cycle.
    auto container = std::make_shared<ContainerView>(Screen::main().bounds(), [weak] {
        if (auto self = weak.lock()) self->layoutContent();
    });
    container->setBackgroundColor(Color::white());
    bar_ = std::make_shared<NavigationBar>();
    container->addSubview(bar_);
    setView(container);
    // Index 0 puts the content beneath the bar, the same order changeTop keeps.
    if (!stack_.empty()) container->insertSubview(stack_.back()->view(), 0);
    refreshBar();
    layoutContent();
}

const NavigationController::Controllers& NavigationController::viewControllers() {
    adoptPendingRoot();
    return stack_;
}

std::shared_ptr<ViewController> NavigationController::topViewController() {
    adoptPendingRoot();
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() {
    if (auto presented = presentedViewController()) return ViewController::topmost(presented);
    return topViewController();
}

// Being const, this cannot adopt a pending root, so it answers null until that has happened; the
// other const queries read the stack as it stands too.
std::shared_ptr<ViewController> NavigationController::visibleChild() const {
    return stack_.empty() ? nullptr : stack_.back();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::appearanceChildren() const {
    if (stack_.empty()) return {};
    return {stack_.back()};
}

NavigationBar& NavigationController::navigationBar() {
    // bar_ is made in loadView, so the view has to be loaded before it is dereferenced.
    view();
    return *bar_;
}

unsigned NavigationController::supportedInterfaceOrientations() const {
    return stack_.empty() ? ViewController::supportedInterfaceOrientations() : stack_.back()->supportedInterfaceOrientations();
}

StatusBarStyle NavigationController::preferredStatusBarStyle() const {
    return stack_.empty() ? ViewController::preferredStatusBarStyle() : stack_.back()->preferredStatusBarStyle();
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    PF_REQUIRE_MAIN_THREAD();
    adoptPendingRoot();
    if (!controller || controller.get() == this) return;
    if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return;  // already in the stack
    // Works on a copy, because changeTop compares the new list with the stack still in place.
    Controllers next = stack_;
    next.push_back(controller);
    changeTop(std::move(next), animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    PF_REQUIRE_MAIN_THREAD();
    adoptPendingRoot();
    // The root is never popped: with one controller or none this answers null and changes nothing.
    if (stack_.size() < 2) return nullptr;
    auto popped = stack_.back();
    // Called while the controller is still on top of the stack.
    willPopViewController(*popped);
    Controllers next(stack_.begin(), stack_.end() - 1);
    changeTop(std::move(next), animated);
    return popped;
}

NavigationController::Controllers NavigationController::popToRootViewControllerAnimated(bool animated) {
    PF_REQUIRE_MAIN_THREAD();
    adoptPendingRoot();
    if (stack_.empty()) return {};
    return popToViewController(stack_.front(), animated);
}

// With A, B, C on the stack, popping to A leaves A and answers B, C. A controller that is already
// on top, or not in the stack, gives an empty list and no change. popToRootViewControllerAnimated
// passes a reference into stack_ itself, so `controller` must not be used after changeTop has
// replaced the stack.
NavigationController::Controllers NavigationController::popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                            bool animated) {
    adoptPendingRoot();
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    Controllers popped(it + 1, stack_.end());
    changeTop(Controllers(stack_.begin(), it + 1), animated);
    return popped;
}

void NavigationController::setViewControllers(Controllers controllers, bool animated) {
    PF_REQUIRE_MAIN_THREAD();
    adoptPendingRoot();
    // changeTop dereferences each entry, so nulls have to go first.
    std::erase(controllers, nullptr);
    changeTop(std::move(controllers), animated);
}

// The order matters: parent links are settled first, then the stack is replaced, and only then do
// the appearance calls and the view swap run, so callbacks from that point see the new stack.
void NavigationController::changeTop(Controllers controllers, bool animated) {
    auto oldTop = stack_.empty() ? nullptr : stack_.back();
    auto newTop = controllers.empty() ? nullptr : controllers.back();
    auto keepAlive = stack_;  // popped controllers live until their callbacks are done
    // When the container itself is not on screen, none of the begin and end calls below are sent.
    const bool visible = appearState() == AppearState::Appeared || appearState() == AppearState::WillAppear;
    for (auto& old : stack_) {
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end()) old->removeFromParentViewController();
    }
    for (auto& controller : controllers) {
        // Controllers that stay in the stack are skipped, so they do not hear again that they
        // moved to this parent.
        if (controller->parentViewController().get() != this) {
            addChildViewController(controller);
            controller->didMoveToParentViewController(this);
        }
    }
    stack_ = std::move(controllers);
    stackDidChange();
    // Controllers below the top may have changed, and with them the back title, so the bar is
    // still refreshed.
    if (oldTop == newTop) {
        refreshBar();
        return;
    }
    if (visible && oldTop) oldTop->beginAppearanceTransition(false, animated);
    if (visible && newTop) newTop->beginAppearanceTransition(true, animated);
    if (isViewLoaded()) {
        // A view that was never loaded is left alone rather than loaded just to be removed.
        if (oldTop && oldTop->isViewLoaded()) oldTop->view()->removeFromSuperview();
        if (newTop) view()->insertSubviewBelow(newTop->view(), bar_.get());
        refreshBar();
        layoutContent();
    }
    if (auto tabs = tabBarController()) tabs->layoutContent();
    // The views are already swapped here and the animation block is empty; the end calls below do
    // not wait for a completion.
    if (animated) {
        Animation::animateWithDuration(kTransitionSeconds, {});
    }
    if (visible && oldTop) oldTop->endAppearanceTransition();
    if (visible && newTop) newTop->endAppearanceTransition();
}

void NavigationController::refreshBar() {
    if (!bar_) return;
    auto top = stack_.empty() ? nullptr : stack_.back();
    if (!top) return;
    std::string backTitle;
    if (stack_.size() > 1) {
        auto& previous = stack_[stack_.size() - 2];
        const auto& back = previous->navigationItem().backBarButtonItem();
        // The previous controller's back item wins, then its own title, then "Back". The last
        // fallback matters because showItem takes an empty title to mean no back button.
        backTitle = back && !back->title().empty() ? back->title()
                    : !previous->navigationItem().title().empty() ? previous->navigationItem().title()
                                                                   : std::string("Back");
    }
    std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
    // Clears the handlers of the whole stack first, so that a covered controller changing its item
    // no longer redraws the bar.
    for (auto& controller : stack_) controller->navigationItem().setChangeHandler({});
    top->navigationItem().setChangeHandler([weak] {
        if (auto self = weak.lock()) self->refreshBar();
    });
    bar_->showItem(top->navigationItem(), backTitle, [weak] {
        if (auto self = weak.lock()) self->popViewControllerAnimated(true);
    });
}

// A status bar 20 points high gives 20 + 44 = 64.
double NavigationController::barBottom() const {
    return Application::shared().statusBarFrame().height() + NavigationBar::kHeight;
}

// Content fills the whole view when the bar is hidden or the top controller extends under the top
// edge. Otherwise it starts below the bar: a view of 320 by 568 with the bar's bottom at 64 leaves
// 504 points of height.
Rect NavigationController::contentFrame() {
    const Rect b = view()->bounds();
    auto top = topViewController();
    if (barHidden_ || !top || (top->edgesForExtendedLayout() & RectEdgeTop)) return b;
    return Rect(b.minX(), b.minY() + barBottom(), b.width(), b.height() - barBottom());
}

void NavigationController::layoutContent() {
    if (!isViewLoaded() || !bar_) return;
    const Rect b = view()->bounds();
    const double statusBar = Application::shared().statusBarFrame().height();
    bar_->setFrame(Rect(b.minX(), b.minY() + statusBar, b.width(), NavigationBar::kHeight));
    bar_->setHidden(barHidden_);
    bar_->setNeedsLayout();
    auto top = topViewController();
    if (!top) return;
    top->view()->setFrame(contentFrame());
    auto scroll = std::dynamic_pointer_cast<ScrollView>(top->view());
    // Only a scroll view that reaches under the bar needs the inset. The top value is assigned,
    // not added, so repeated layouts do not pile up, and the other three sides keep what they had.
    if (scroll && top->automaticallyAdjustsScrollViewInsets() && (top->edgesForExtendedLayout() & RectEdgeTop)) {
        EdgeInsets insets = scroll->contentInset();
        insets.top = barHidden_ ? statusBar : barBottom();
        scroll->setContentInset(insets);
    }
    top->layoutView();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    // Stored before layoutContent, which reads it to hide the bar, choose the content frame and
    // set the scroll inset.
    barHidden_ = hidden;
    if (animated) Animation::animateWithDuration(0.2, {});
    layoutContent();
}

}  // namespace pf
