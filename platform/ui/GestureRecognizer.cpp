/*
 * Keeps the state of a gesture and settles which of several competing recognisers may act. Touch
 * handlers record touches and pass them to the touches methods until the gesture is finished.
 * State changes go through setState, which checks requirements and delegates before a gesture may
 * begin, then enterState, which runs the actions and tells dependents. A dependent that was held
 * back then goes on or fails in otherChangedState. reset makes the recogniser ready for the next
 * gesture.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

#include <algorithm>

namespace pf {

GestureRecognizer::GestureRecognizer(Action action) {
    // An empty std::function throws when called, so it is never stored; addTarget keeps the same
    // rule.
    if (action) actions_.push_back(std::move(action));
}

std::shared_ptr<View> GestureRecognizer::view() const { return view_ ? view_->weak_from_this().lock() : nullptr; }

void GestureRecognizer::addTarget(Action action) {
    if (action) actions_.push_back(std::move(action));
}

void GestureRecognizer::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Actions hear of the cancellation only if a gesture was under way.
    if (!enabled && isInProgress()) setState(GestureRecognizerState::Cancelled);
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    if (!other || other.get() == this) return;
    // The link goes both ways: this side asks whether it is blocked, the other side tells its
    // dependents. Weak pointers keep the two from owning each other. weak_from_this needs an
    // existing shared_ptr, so a call from a constructor would store an empty link.
    requiredToFail_.push_back(other);
    other->dependents_.push_back(weak_from_this());
}

Point GestureRecognizer::locationInView(const View* target) const {
    // Avoids dividing by zero below. Otherwise the result is the mean: touches at (10, 20) and
    // (30, 40) give (20, 30).
    if (touches_.empty()) return {};
    Point sum;
    for (const auto& touch : touches_) {
        const Point p = touch->locationInView(target);
        sum.x += p.x, sum.y += p.y;
    }
    const double count = static_cast<double>(touches_.size());
    return {sum.x / count, sum.y / count};
}

void GestureRecognizer::handleTouchesBegan(const Touches& touches) {
    auto delegate = delegate_.lock();
    for (const auto& touch : touches) {
        if (delegate && !delegate->shouldReceiveTouch(*this, *touch)) continue;
        touches_.push_back(touch);
    }
    if (!isFinished()) touchesBegan(touches);
}

void GestureRecognizer::handleTouchesMoved(const Touches& touches) {
    if (!isFinished()) touchesMoved(touches);
}

void GestureRecognizer::handleTouchesEnded(const Touches& touches) {
    if (!isFinished()) touchesEnded(touches);
}

void GestureRecognizer::handleTouchesCancelled(const Touches& touches) {
    if (!isFinished()) touchesCancelled(touches);
}

void GestureRecognizer::touchesCancelled(const Touches&) {
    // A gesture under way becomes Cancelled, which runs the actions; one still waiting becomes
    // Failed, which runs none.
    if (isInProgress()) {
        setState(GestureRecognizerState::Cancelled);
    } else {
        setState(GestureRecognizerState::Failed);
    }
}

bool GestureRecognizer::isFinished() const {
    return state_ == GestureRecognizerState::Ended || state_ == GestureRecognizerState::Cancelled ||
           state_ == GestureRecognizerState::Failed;
}

void GestureRecognizer::reset() {
    // The state is set directly, not through setState, so no action runs and no dependent is told.
    state_ = GestureRecognizerState::Possible;
    pendingState_ = GestureRecognizerState::Possible;
    recognized_ = false;
    touches_.clear();
    didReset();
}

void GestureRecognizer::failBecauseOtherRecognized() {
    if (state_ == GestureRecognizerState::Possible) setState(GestureRecognizerState::Failed);
}

bool GestureRecognizer::canRecognizeSimultaneouslyWith(GestureRecognizer& other) {
    auto mine = delegate_.lock();
    auto theirs = other.delegate_.lock();
    // One consenting delegate is enough. The arguments are swapped for the other side, so each
    // delegate gets its own recogniser first.
    return (mine && mine->shouldRecognizeSimultaneouslyWith(*this, other)) ||
           (theirs && theirs->shouldRecognizeSimultaneouslyWith(other, *this));
}

bool GestureRecognizer::blockedByRequirement() const {
    return std::any_of(requiredToFail_.begin(), requiredToFail_.end(), [](const auto& weak) {
        auto other = weak.lock();
        // A required recogniser holds this one back only while it is undecided and has touches; an
        // untouched or destroyed one does not.
        return other && other->state_ == GestureRecognizerState::Possible && !other->touches_.empty();
    });
}

// Leaving Possible for Began or Ended has to pass three gates: no required recogniser has
// recognised, none is undecided, and the condition and delegate agree. Other changes go straight
// to enterState.
void GestureRecognizer::setState(GestureRecognizerState state) {
    const bool leavingPossible = state_ == GestureRecognizerState::Possible &&
                                 (state == GestureRecognizerState::Began || state == GestureRecognizerState::Ended);
    if (leavingPossible) {
        for (const auto& weak : requiredToFail_) {
            auto other = weak.lock();
            if (other && other->recognized_) {
                enterState(GestureRecognizerState::Failed);
                return;
            }
        }
        if (blockedByRequirement()) {
            // The wish is kept while state_ stays Possible. If a single tap requires a double tap
            // to fail, its Ended waits here until the double tap fails.
            pendingState_ = state;
            return;
        }
        auto delegate = delegate_.lock();
        const bool allowed = (!beginCondition_ || beginCondition_(*this)) &&
                             (!delegate || delegate->gestureRecognizerShouldBegin(*this));
        if (!allowed) {
            enterState(GestureRecognizerState::Failed);
            return;
        }
        // Must be set before enterState, whose notice to dependents makes them read it. It stays
        // set until reset.
        recognized_ = true;
    }
    enterState(state);
}

void GestureRecognizer::enterState(GestureRecognizerState state) {
    state_ = state;
    pendingState_ = GestureRecognizerState::Possible;
    auto self = shared_from_this();  // an action may remove the recogniser from its view
    if (state != GestureRecognizerState::Failed && state != GestureRecognizerState::Possible) {
        // Runs over a copy, since an action may add targets and so reallocate the vector; the same
        // goes for the dependents below.
        for (auto& action : std::vector<Action>(actions_)) action(*this);
    }
    for (const auto& weak : std::vector<std::weak_ptr<GestureRecognizer>>(dependents_)) {
        if (auto dependent = weak.lock()) dependent->otherChangedState(*this);
    }
}

void GestureRecognizer::otherChangedState(GestureRecognizer& other) {
    if (state_ != GestureRecognizerState::Possible) return;
    if (other.recognized_) {
        // Fails only when a state is pending or touches are held; an idle recogniser stays ready.
        if (pendingState_ != GestureRecognizerState::Possible || !touches_.empty()) enterState(GestureRecognizerState::Failed);
        return;
    }
    if (other.state_ == GestureRecognizerState::Failed && pendingState_ != GestureRecognizerState::Possible) {
        // Goes through setState again, not enterState, because another required recogniser may
        // still be undecided; the state then simply becomes pending once more.
        setState(pendingState_);
    }
}

}  // namespace pf
