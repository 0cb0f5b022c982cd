/*
 * Runs a screen's life from lazy view loading, through paired appearance transitions, to modal
 * presentation. The begin and end calls move appearState_ and pass on to the children on show. A
 * presentation is recorded on the root of the containment chain: presentViewController either
 * hands over to presentNow or queues the request in waiting_, and dismissPresented cuts the links,
 * brings back the covered controller and starts the next one waiting. Ownership runs downwards
 * through shared pointers and the links back are weak, so controllers must themselves be held by
 * shared pointers.
 */
#include "platform/ui/ViewController.h"
#include "platform/ui/MainThreadCheck.h"

#include "platform/time/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <cstdio>

namespace pf {

namespace {
void runOnNextTurn(ViewController::Completion completion) {
    if (completion) RunLoop::main()->post(std::move(completion));
}
}  // namespace

ViewController::ViewController() = default;

ViewController::~ViewController() {
    // Only when a context that still had screens waiting goes itself; said, never silent.
    for (const auto& waiting : waiting_) {
        std::fprintf(stderr, "pf: \"%s\", waiting to be presented on \"%s\", went with it\n",
                     waiting.controller->title().c_str(), title_.c_str());
    }
}

// ---- the view

std::shared_ptr<View> ViewController::view() {
    // A loadView override that reads view() before setting one comes back in here and recurses,
    // because view_ is still null.
    if (!view_) {
        loadView();
        if (!view_) view_ = std::make_shared<View>(Screen::main().bounds());
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) { view_ = std::move(view); }

void ViewController::loadView() {
    view_ = std::make_shared<View>(Screen::main().bounds());
    view_->setBackgroundColor(Color(Rgba{1, 1, 1, 1}, Rgba{0, 0, 0, 1}));
}

void ViewController::layoutView() {
    if (!view_) return;
    viewWillLayoutSubviews();
    view_->setNeedsLayout();
    view_->layoutIfNeeded();
    viewDidLayoutSubviews();
}

// ---- appearance

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        // Repeated calls in the same direction stop here, so the hooks run once per change. A
        // reversal gets through: a disappearing call during WillAppear moves to WillDisappear, and
        // viewDidAppear is skipped.
        if (appearState_ == AppearState::Appeared || appearState_ == AppearState::WillAppear) return;
        view();
        appearState_ = AppearState::WillAppear;
        transitionAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearState_ == AppearState::Disappeared || appearState_ == AppearState::WillDisappear) return;
        appearState_ = AppearState::WillDisappear;
        transitionAnimated_ = animated;
        viewWillDisappear(animated);
    }
    for (auto& child : appearanceChildren()) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    // The state left by the begin call picks the hook, so an end without a begin does nothing and
    // does not reach the children.
    if (appearState_ == AppearState::WillAppear) {
        appearState_ = AppearState::Appeared;
        layoutView();
        viewDidAppear(transitionAnimated_);
    } else if (appearState_ == AppearState::WillDisappear) {
        appearState_ = AppearState::Disappeared;
        viewDidDisappear(transitionAnimated_);
    } else {
        return;
    }
    for (auto& child : appearanceChildren()) child->endAppearanceTransition();
}

std::vector<std::shared_ptr<ViewController>> ViewController::appearanceChildren() const {
    std::vector<std::shared_ptr<ViewController>> shown;
    for (const auto& child : children_) {
        // isViewLoaded is asked first because view() would load the view of a child that has none
        // yet.
        if (view_ && child->isViewLoaded() && child->view()->isDescendantOfView(view_.get())) shown.push_back(child);
    }
    return shown;
}

// ---- identity

void ViewController::setTitle(std::string title) {
    title_ = title;
    navigationItem_.setTitle(title);
    tabBarItem_.title = std::move(title);
}

void ViewController::setEditing(bool editing, bool) { editing_ = editing; }

// ---- containment

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    PF_REQUIRE_MAIN_THREAD();
    if (!child || child.get() == this) return;
    if (child->parentViewController().get() == this) return;
    child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = weak_from_this();
}

void ViewController::removeFromParentViewController() {
    PF_REQUIRE_MAIN_THREAD();
    auto parent = parent_.lock();
    if (!parent) return;
    // The parent's list may hold the last reference, and erasing it would destroy this object
    // before parent_ is reset.
    auto keepAlive = shared_from_this();
    std::erase_if(parent->children_, [this](const auto& c) { return c.get() == this; });
    parent_.reset();
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    for (auto parent = parentViewController(); parent; parent = parent->parentViewController()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(parent)) return nav;
    }
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    for (auto parent = parentViewController(); parent; parent = parent->parentViewController()) {
        if (auto tabs = std::dynamic_pointer_cast<TabBarController>(parent)) return tabs;
    }
    return nullptr;
}

// ---- presentation

std::shared_ptr<ViewController> ViewController::presentationContext() {
    auto context = shared_from_this();
    while (auto parent = context->parentViewController()) context = parent;
    return context;
}

Window* ViewController::hostWindow() {
    if (view_ && view_->window()) return view_->window();
    auto key = Application::shared().keyWindow();
    return key ? key.get() : nullptr;
}

bool ViewController::coversPresenter() const {
    switch (presentationStyle_) {
        case ModalPresentationStyle::OverFullScreen:
        case ModalPresentationStyle::OverCurrentContext:
        case ModalPresentationStyle::Custom:
        case ModalPresentationStyle::Popover: return false;
        default: return true;
    }
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    if (presented_) return presented_;
    auto parent = parentViewController();
    return parent ? parent->presentedViewController() : nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    if (auto presenting = presenting_.lock()) return presenting;
    auto parent = parentViewController();
    return parent ? parent->presentingViewController() : nullptr;
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           Completion completion) {
    PF_REQUIRE_MAIN_THREAD();
    auto context = presentationContext();
    Window* window = hostWindow();
    // A request refused here drops its completion without running it: a null controller, the
    // context itself, or a controller already presented or queued.
    if (!controller || controller == context || controller->presenting_.lock() || controller->isWaitingToBePresented()) return;
    if (!window) {
        std::fprintf(stderr, "pf: cannot present \"%s\": the presenter is in no window\n", controller->title().c_str());
        return;
    }
    // With A presenting B, requests for C and then D leave C, D in waiting_. Dismissing B shows C,
    // and D waits until C goes.
    if (context->presented_) {
        controller->waitingOn_ = context;
        context->waiting_.push_back({controller, animated, std::move(completion)});
        return;
    }
    context->presentNow(*window, controller, animated, std::move(completion));
}

void ViewController::presentNow(Window& window, const std::shared_ptr<ViewController>& controller, bool animated,
                                Completion completion) {
    // The controller whose full-screen view this presentation hides.
    auto covered = Application::topFullScreenController(window);
    // The links are set before view() and the appearance calls, so viewDidLoad and viewWillAppear
    // can already see the presenter and isBeingPresented().
    presented_ = controller;
    controller->presenting_ = shared_from_this();
    controller->beingPresented_ = true;
    auto view = controller->view();
    view->setFrame(window.bounds());
    controller->beginAppearanceTransition(true, animated);
    const bool hides = controller->coversPresenter() && covered;
    if (hides) covered->beginAppearanceTransition(false, animated);
    window.addSubview(view);
    controller->host_ = window.weak_from_this();
    // The covered controller gets viewDidDisappear before the new one gets viewDidAppear. For a
    // style that does not cover, such as Popover, covered_ stays empty and the dismissal has
    // nothing to reveal.
    if (hides) {
        controller->covered_ = covered;
        covered->view()->removeFromSuperview();
        covered->endAppearanceTransition();
    }
    controller->endAppearanceTransition();
    controller->beingPresented_ = false;
    runOnNextTurn(std::move(completion));
}

void ViewController::presentNextWaiting() {
    // A context that is itself being dismissed starts nothing; its queue passes to its presenter
    // in dismissPresented.
    if (presented_ || beingDismissed_ || waiting_.empty()) return;
    Window* window = hostWindow();
    if (!window) return;  // they wait on until this context is shown and presents again
    // Taken out of the queue before presenting, since hooks run by presentNow may queue more and
    // shift the entries.
    WaitingPresentation next = std::move(waiting_.front());
    waiting_.erase(waiting_.begin());
    next.controller->waitingOn_.reset();
    presentNow(*window, next.controller, next.animated, std::move(next.completion));
}

// The completion comes by reference so that it is still the caller's to use when this returns
// false. The one stored with the queued request is dropped without running.
bool ViewController::leaveWaitingQueue(Completion& completion) {
    const auto context = waitingOn_.lock();
    if (!context) return false;
    // Erasing drops the queue's reference to this object; the caller's context pointer keeps it
    // alive for the lines below.
    std::erase_if(context->waiting_, [this](const WaitingPresentation& waiting) { return waiting.controller.get() == this; });
    waitingOn_.reset();
    runOnNextTurn(std::move(completion));
    return true;
}

size_t ViewController::waitingPresentationCount() { return presentationContext()->waiting_.size(); }

void ViewController::dismissViewControllerAnimated(bool animated, Completion completion) {
    PF_REQUIRE_MAIN_THREAD();
    auto context = presentationContext();
    // The order of the cases matters: with A presenting B and B presenting C, a dismissal asked of
    // B removes C, and only when B presents nothing does A remove B. If no case applies, the
    // completion is not run.
    if (context->leaveWaitingQueue(completion)) return;
    if (context->presented_) {
        context->dismissPresented(animated, std::move(completion));
    } else if (auto presenter = context->presenting_.lock()) {
        presenter->dismissPresented(animated, std::move(completion));
    }
}

void ViewController::dismissPresented(bool animated, Completion completion) {
    auto controller = presented_;
    if (!controller) return;
    // Set before the nested dismissal, which reads it on this controller to avoid showing it again
    // and to hold back its queue. It stays set until after viewDidDisappear.
    controller->beingDismissed_ = true;
    if (controller->presented_) controller->dismissPresented(false, {});
    auto covered = controller->covered_.lock();
    // A controller on its way out is not shown again while what it presents goes.
    const bool reveal = covered && !(covered.get() == this && beingDismissed_);
    auto view = controller->view();
    auto host = controller->host_.lock();
    controller->beginAppearanceTransition(false, animated);
    if (reveal) {
        covered->beginAppearanceTransition(true, animated);
        if (host) {
            host->insertSubviewBelow(covered->view(), view.get());
            covered->view()->setFrame(host->bounds());
        }
    }
    view->removeFromSuperview();
    // Cut between the two halves of the transition: presenting_ is still set in viewWillDisappear
    // and gone by viewDidDisappear. The local copy keeps the controller alive from here on.
    presented_.reset();
    controller->presenting_.reset();
    controller->covered_.reset();
    controller->host_.reset();
    controller->endAppearanceTransition();
    if (reveal) covered->endAppearanceTransition();
    // What waited on the controller that went waits here now, after what already waits here.
    for (auto& waiting : controller->waiting_) {
        // Repointed so that leaveWaitingQueue searches the queue that now holds the entry. With D
        // waiting here and E on the departed controller, the queue becomes D, E.
        waiting.controller->waitingOn_ = weak_from_this();
        waiting_.push_back(std::move(waiting));
    }
    // The moved-from entries hold null controllers, which the destructor would read for their
    // titles.
    controller->waiting_.clear();
    controller->beingDismissed_ = false;
    runOnNextTurn(std::move(completion));
    // Comes last, once the queues are joined. If a hook has already presented something here, the
    // next one goes on waiting.
    presentNextWaiting();
}

std::shared_ptr<ViewController> ViewController::topmost(const std::shared_ptr<ViewController>& root) {
    auto current = root;
    while (current) {
        // A presentation wins over the visible child: a container showing X and presenting P leads
        // to P. A null root gives null.
        if (auto presented = current->presented_) {
            current = presented;
        } else if (auto child = current->visibleChild()) {
            current = child;
        } else {
            break;
        }
    }
    return current;
}

}  // namespace pf
