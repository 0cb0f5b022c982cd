#pragma once
// View animations without motion: the end state is applied at once, each animation is recorded
// (name, duration, delay, curve, options) for tests to read, and completions run on the next
// turn of the main run loop, or, with completions timed (setCompletionsTimed), once the
// animation's delay and duration have passed on pf::Clock: a screen then stays "animating"
// for as long as a person would see it move.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {

class View;

enum class AnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

enum AnimationOptions : unsigned {
    AnimationOptionNone = 0,
    AnimationOptionAllowUserInteraction = 1u << 1,
    AnimationOptionBeginFromCurrentState = 1u << 2,
    AnimationOptionRepeat = 1u << 3,
    AnimationOptionAutoreverse = 1u << 4,
    AnimationOptionCurveEaseInOut = 0u << 16,
    AnimationOptionCurveEaseIn = 1u << 16,
    AnimationOptionCurveEaseOut = 2u << 16,
    AnimationOptionCurveLinear = 3u << 16,
    AnimationOptionTransitionFlipFromLeft = 1u << 20,
    AnimationOptionTransitionFlipFromRight = 2u << 20,
    AnimationOptionTransitionCurlUp = 3u << 20,
    AnimationOptionTransitionCurlDown = 4u << 20,
    AnimationOptionTransitionCrossDissolve = 5u << 20,
    AnimationOptionTransitionFlipFromTop = 6u << 20,
    AnimationOptionTransitionFlipFromBottom = 7u << 20,
};

struct AnimationRecord {
    std::string name;  // the begin/commit name; empty for block animations
    double duration = 0;
    double delay = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    unsigned options = 0;
};

class Animation {
public:
    using Completion = std::function<void(bool finished)>;

    static void animateWithDuration(double duration, const std::function<void()>& animations,
                                    Completion completion = {});
    static void animateWithDuration(double duration, double delay, unsigned options,
                                    const std::function<void()>& animations, Completion completion = {});
    // Replaces `from` by `to` in `from`'s superview.
    static void transitionFromView(const std::shared_ptr<View>& from, const std::shared_ptr<View>& to,
                                   double duration, unsigned options, Completion completion = {});
    // A transition of one view's content (the changes made in `animations`).
    static void transitionWithView(const std::shared_ptr<View>& view, double duration, unsigned options,
                                   const std::function<void()>& animations, Completion completion = {});

    // Named animations: the changes made between begin and commit form one record.
    static void beginAnimations(const std::string& name);
    static void setAnimationDuration(double seconds);
    static void setAnimationDelay(double seconds);
    static void setAnimationCurve(AnimationCurve curve);
    // Called (on the next turn) when the committed animation stops.
    static void setAnimationDidStop(std::function<void()> handler);
    static void commitAnimations();

    // Whether changes would animate; with animations disabled nothing is recorded.
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);
    static void performWithoutAnimation(const std::function<void()>& changes);

    // Whether completions wait for the animation's delay and duration (off unless asked; reset
    // by clearRecords).
    static bool completionsTimed();
    static void setCompletionsTimed(bool timed);

    static const std::vector<AnimationRecord>& records();
    static std::optional<AnimationRecord> lastRecord();
    static void clearRecords();

private:
    static void record(AnimationRecord record);
    static void completeOnNextTurn(Completion completion, double seconds);
};

}  // namespace pf
