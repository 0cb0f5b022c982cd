/*
 * Hosts a root view controller's view and turns raw finger positions into touch events for views
 * and gesture recognizers. A touch sequence runs from sendTouchesBegan to finishSequence, and its
 * touches, hit view and recognizers stay fixed to that one hit view throughout. Each event but a
 * cancel goes to the recognizers first, then through settleRecognizers, and reaches the view only
 * if no recognizer has taken the touches away. Appearance calls reach the controller only once the
 * window is visible, from whichever of setRootViewController and makeKeyAndVisible comes later.
 */
#include "platform/ui/Window.h"
#include "platform/ui/MainThreadCheck.h"

#include "platform/time/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

#include <algorithm>

namespace pf {

Window::Window(Rect frame) : View(frame) {}

Window::~Window() = default;

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    PF_REQUIRE_MAIN_THREAD();
    if (controller == rootViewController_) return;
    // Keeps the outgoing controller alive until its transition has ended, after the member has let
    // go of it.
    auto old = rootViewController_;
    // A view that was never loaded has nothing to remove, and asking for it here could load it for
    // no use.
    if (old && old->isViewLoaded()) {
        if (visible_) old->beginAppearanceTransition(false, false);
        old->view()->removeFromSuperview();
        if (visible_) old->endAppearanceTransition();
    }
    rootViewController_ = std::move(controller);
    if (!rootViewController_) return;
    auto view = rootViewController_->view();
    view->setFrame(bounds());
    if (visible_) rootViewController_->beginAppearanceTransition(true, false);
    // Index 0 puts the root view beneath whatever else was added to the window.
    insertSubview(view, 0);
    if (visible_) rootViewController_->endAppearanceTransition();
}

void Window::makeKeyAndVisible() {
    PF_REQUIRE_MAIN_THREAD();
    Application::shared().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this()));
    setHidden(false);
    // A repeated call still makes the window key and unhides it, but the controller must not be
    // told of its appearance twice.
    if (visible_) return;
    visible_ = true;
    if (rootViewController_) {
        rootViewController_->beginAppearanceTransition(true, false);
        rootViewController_->endAppearanceTransition();
    }
    layoutIfNeeded();
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow().get() == this; }

void Window::layoutSubviews() {
    // The loaded check keeps a layout pass from being what loads the view.
    if (rootViewController_ && rootViewController_->isViewLoaded()) rootViewController_->view()->setFrame(bounds());
}

// ---- touches

void Window::gatherRecognizers(const std::shared_ptr<View>& hit) {
    // Walks from the hit view up to the root, so inner recognizers come first in the list. One
    // that finished in an earlier sequence is reset here, before it sees new touches; disabled
    // ones are left out for the whole sequence.
    recognizers_.clear();
    const bool controlTakesTaps = dynamic_cast<Control*>(hit.get()) != nullptr;
    for (auto view = hit; view; view = view->superview()) {
        for (const auto& recognizer : view->gestureRecognizers()) {
            if (!recognizer->isEnabled()) continue;
            // A control's own tap wins over taps recognised by the views around it.
            if (controlTakesTaps && view != hit && dynamic_cast<TapGestureRecognizer*>(recognizer.get())) continue;
            if (recognizer->isFinished()) recognizer->reset();
            recognizers_.push_back(recognizer);
        }
    }
}

// Lets a recognizer that has recognized fail the others, except those that accept running beside
// it; being nearer the hit view, earlier entries get their say first. The flag is set before the
// view is told, so the view hears of the cancel once per sequence.
void Window::settleRecognizers() {
    for (const auto& winner : recognizers_) {
        if (!winner->hasRecognized()) continue;
        for (const auto& other : recognizers_) {
            if (other != winner && !other->canRecognizeSimultaneouslyWith(*winner)) other->failBecauseOtherRecognized();
        }
        if (winner->cancelsTouchesInView() && touchView_ && !viewTouchesCancelled_) {
            viewTouchesCancelled_ = true;
            touchView_->touchesCancelled(touches_);
        }
    }
}

void Window::sendTouchesBegan(const std::vector<Point>& points, int tapCount) {
    // A sequence left open is cancelled first, even when no new points come.
    if (!touches_.empty()) sendTouchesCancelled();
    if (points.empty()) return;
    // Only the first finger is hit-tested; the others belong to the same view wherever they land.
    touchView_ = hitTest(points.front());
    viewTouchesCancelled_ = false;
    const double now = Clock::currentTime();
    for (const Point& p : points) {
        auto touch = std::make_shared<Touch>();
        touch->windowLocation = touch->previousWindowLocation = p;
        touch->tapCount = tapCount;
        touch->timestamp = now;
        touch->view = touchView_;
        touches_.push_back(touch);
    }
    gatherRecognizers(touchView_);
    for (const auto& recognizer : recognizers_) recognizer->handleTouchesBegan(touches_);
    settleRecognizers();
    // A recognizer that wins at once and cancels the view's touches keeps this call from being
    // made.
    if (touchView_ && !viewTouchesCancelled_) touchView_->touchesBegan(touches_);
}

void Window::sendTouchesMoved(const std::vector<Point>& points) {
    if (touches_.empty()) return;
    const double now = Clock::currentTime();
    // Points match touches by position. Extra points are ignored, and touches without a point keep
    // their place and phase.
    for (size_t i = 0; i < touches_.size() && i < points.size(); ++i) {
        touches_[i]->previousWindowLocation = touches_[i]->windowLocation;
        touches_[i]->windowLocation = points[i];
        touches_[i]->phase = TouchPhase::Moved;
        touches_[i]->timestamp = now;
    }
    // Loops over a copy, because a handler may end the sequence and so clear recognizers_ during
    // the loop.
    for (const auto& recognizer : std::vector(recognizers_)) recognizer->handleTouchesMoved(touches_);
    settleRecognizers();
    if (touchView_ && !viewTouchesCancelled_) touchView_->touchesMoved(touches_);
}

void Window::sendTouchesEnded() {
    if (touches_.empty()) return;
    for (auto& touch : touches_) touch->phase = TouchPhase::Ended, touch->timestamp = Clock::currentTime();
    for (const auto& recognizer : std::vector(recognizers_)) recognizer->handleTouchesEnded(touches_);
    settleRecognizers();
    if (touchView_ && !viewTouchesCancelled_) touchView_->touchesEnded(touches_);
    finishSequence();
}

// Fingers are numbered by their place in touches_, so lifting finger 1 of 0, 1 and 2 turns finger
// 2 into finger 1. The last finger takes the full ending, which also clears the sequence.
void Window::sendTouchEnded(size_t finger) {
    if (finger >= touches_.size()) return;
    if (touches_.size() == 1) return sendTouchesEnded();
    const Touches lifted{touches_[finger]};
    lifted.front()->phase = TouchPhase::Ended;
    lifted.front()->timestamp = Clock::currentTime();
    for (const auto& recognizer : std::vector(recognizers_)) recognizer->handleTouchesEnded(lifted);
    settleRecognizers();
    // The view still counts the lifted finger among the event's touches while it hears of it.
    if (touchView_ && !viewTouchesCancelled_) touchView_->touchesEnded(lifted);
    // Erased by value, so nothing happens if a handler has already emptied the list.
    std::erase(touches_, lifted.front());
}

void Window::sendTouchAdded(Point point) {
    if (touches_.empty()) return sendTouchesBegan({point});
    auto touch = std::make_shared<Touch>();
    touch->windowLocation = touch->previousWindowLocation = point;
    touch->timestamp = Clock::currentTime();
    // The new finger joins the view and recognizers already chosen, with no hit test of its own;
    // only the added touch is announced.
    touch->view = touchView_;
    touches_.push_back(touch);
    const Touches added{touch};
    for (const auto& recognizer : std::vector(recognizers_)) recognizer->handleTouchesBegan(added);
    settleRecognizers();
    if (touchView_ && !viewTouchesCancelled_) touchView_->touchesBegan(added);
}

void Window::sendTouchesCancelled() {
    if (touches_.empty()) return;
    for (auto& touch : touches_) touch->phase = TouchPhase::Cancelled;
    // No settling follows, so a cancel gives no recognizer the chance to win over the others.
    for (const auto& recognizer : std::vector(recognizers_)) recognizer->handleTouchesCancelled(touches_);
    if (touchView_ && !viewTouchesCancelled_) touchView_->touchesCancelled(touches_);
    finishSequence();
}

// Drops the references to the view and recognizers so that the window does not keep them alive
// between sequences.
void Window::finishSequence() {
    touches_.clear();
    touchView_.reset();
    recognizers_.clear();
    viewTouchesCancelled_ = false;
}

}  // namespace pf
