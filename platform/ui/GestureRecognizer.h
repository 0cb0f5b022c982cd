#pragma once
// Recognises a gesture from the touches on its view and calls its actions.
//
// States: Possible → Recognized (discrete gestures: tap, swipe)
//         Possible → Began → Changed… → Ended | Cancelled (continuous: long press, pan, pinch)
//         Possible → Failed
// A recogniser that requires another to fail waits (staying Possible) until that one fails,
// and fails itself when the other recognises. The window feeds the touches and resets
// recognisers that finished before the next touch sequence.

#include "platform/graphics/Geometry.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/Touch.h"

#include <functional>
#include <memory>
#include <vector>

namespace pf {

class View;

enum class GestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed };
inline constexpr GestureRecognizerState GestureRecognizerStateRecognized = GestureRecognizerState::Ended;

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action = {});
    virtual ~GestureRecognizer() = default;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    void addTarget(Action action);
    GestureRecognizerState state() const { return state_; }
    std::shared_ptr<View> view() const;
    View* viewPointer() const { return view_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    // This recogniser only recognises once `other` has failed.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);
    // A container's own condition for beginning (a scroll view only pans where it can scroll).
    void setBeginCondition(std::function<bool(GestureRecognizer&)> condition) { beginCondition_ = std::move(condition); }

    // The centroid of the current touches in `target`'s coordinates (nullptr: window).
    Point locationInView(const View* target) const;
    size_t numberOfTouches() const { return touches_.size(); }

    // ---- fed by the window
    void handleTouchesBegan(const Touches& touches);
    void handleTouchesMoved(const Touches& touches);
    void handleTouchesEnded(const Touches& touches);
    void handleTouchesCancelled(const Touches& touches);
    // Back to Possible, forgetting the touches; called before a new sequence after a finish.
    void reset();
    bool isFinished() const;
    // Whether it has recognised (discrete) or begun (continuous) since the last reset.
    bool hasRecognized() const { return recognized_; }
    // Another recogniser took the gesture: fail unless already recognising.
    void failBecauseOtherRecognized();
    bool canRecognizeSimultaneouslyWith(GestureRecognizer& other);
    // Set by the view that holds the recogniser (nullptr when it lets go).
    void attachToView(View* view) { view_ = view; }

protected:
    virtual void touchesBegan(const Touches& /*touches*/) {}
    virtual void touchesMoved(const Touches& /*touches*/) {}
    virtual void touchesEnded(const Touches& /*touches*/) {}
    virtual void touchesCancelled(const Touches& /*touches*/);
    virtual void didReset() {}
    // Moves to `state`, asking the delegate first when leaving Possible, and calls the actions.
    void setState(GestureRecognizerState state);
    const Touches& touches() const { return touches_; }
    // Whether the recogniser has left Possible towards a gesture (Began or Changed).
    bool isInProgress() const {
        return state_ == GestureRecognizerState::Began || state_ == GestureRecognizerState::Changed;
    }

private:
    bool blockedByRequirement() const;
    void otherChangedState(GestureRecognizer& other);
    void enterState(GestureRecognizerState state);

    std::vector<Action> actions_;
    GestureRecognizerState state_ = GestureRecognizerState::Possible;
    GestureRecognizerState pendingState_ = GestureRecognizerState::Possible;  // waiting for a requirement
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    bool recognized_ = false;
    View* view_ = nullptr;  // not owned: the view owns its recognisers
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<std::weak_ptr<GestureRecognizer>> requiredToFail_;
    std::vector<std::weak_ptr<GestureRecognizer>> dependents_;
    std::function<bool(GestureRecognizer&)> beginCondition_;
    Touches touches_;
};

}  // namespace pf
