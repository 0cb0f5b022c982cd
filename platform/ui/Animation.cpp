/*
 * Applies change blocks straight away and logs what would have animated, in one process-wide state
 * behind static methods. Block calls and begin/commit pairs both end in record(), which drops the
 * entry while animations are disabled, and then in completeOnNextTurn(), which hands the
 * completion to the main run loop. Between begin and commit the setters alter the innermost open
 * entry, and without an open entry they do nothing.
 */
#include "platform/ui/Animation.h"

#include "platform/time/RunLoop.h"
#include "platform/ui/View.h"

namespace pf {

namespace {

struct Pending {
    AnimationRecord record;
    std::function<void()> didStop;
};

struct State {
    std::vector<AnimationRecord> records;
    std::vector<Pending> open;  // begin/commit pairs may nest
    bool enabled = true;
    bool timed = false;
};

State& state() {
    static State s;
    return s;
}

// The curve sits in bits 16 to 19, below the transition number. EaseOut with a cross dissolve is
// 0x520000; the shift gives 0x52 and the mask leaves 2, which is EaseOut.
AnimationCurve curveOf(unsigned options) { return static_cast<AnimationCurve>((options >> 16) & 0xF); }

}  // namespace

void Animation::animateWithDuration(double duration, const std::function<void()>& animations, Completion completion) {
    animateWithDuration(duration, 0, AnimationOptionNone, animations, std::move(completion));
}

void Animation::animateWithDuration(double duration, double delay, unsigned options,
                                    const std::function<void()>& animations, Completion completion) {
    // The block runs before its own record is made, so an animation started inside it comes
    // earlier in the records.
    if (animations) animations();
    record({{}, duration, delay, curveOf(options), options});
    completeOnNextTurn(std::move(completion), delay + duration);
}

void Animation::transitionFromView(const std::shared_ptr<View>& from, const std::shared_ptr<View>& to, double duration,
                                   unsigned options, Completion completion) {
    if (from && to) {
        if (auto parent = from->superview()) {
            // `from` must still be in the parent here, as it marks the place where `to` goes in.
            parent->insertSubviewAbove(to, from.get());
            from->removeFromSuperview();
        }
    }
    // Recorded and completed even when no view was swapped, so a caller waiting for the completion
    // still gets it.
    record({{}, duration, 0, curveOf(options), options});
    completeOnNextTurn(std::move(completion), duration);
}

void Animation::transitionWithView(const std::shared_ptr<View>&, double duration, unsigned options,
                                   const std::function<void()>& animations, Completion completion) {
    animateWithDuration(duration, 0, options, animations, std::move(completion));
}

void Animation::beginAnimations(const std::string& name) {
    Pending pending;
    pending.record.name = name;
    pending.record.duration = 0.2;  // the platform's default for named animations
    state().open.push_back(std::move(pending));
}

void Animation::setAnimationDuration(double seconds) {
    if (!state().open.empty()) state().open.back().record.duration = seconds;
}

void Animation::setAnimationDelay(double seconds) {
    if (!state().open.empty()) state().open.back().record.delay = seconds;
}

void Animation::setAnimationCurve(AnimationCurve curve) {
    if (!state().open.empty()) state().open.back().record.curve = curve;
}

void Animation::setAnimationDidStop(std::function<void()> handler) {
    if (!state().open.empty()) state().open.back().didStop = std::move(handler);
}

void Animation::commitAnimations() {
    if (state().open.empty()) return;
    // The innermost entry goes first, so a nested pair is recorded before the pair around it.
    Pending pending = std::move(state().open.back());
    state().open.pop_back();
    record(pending.record);
    if (pending.didStop) {
        completeOnNextTurn([didStop = std::move(pending.didStop)](bool) { didStop(); },
                           pending.record.delay + pending.record.duration);
    }
}

bool Animation::areAnimationsEnabled() { return state().enabled; }

void Animation::setAnimationsEnabled(bool enabled) { state().enabled = enabled; }

void Animation::performWithoutAnimation(const std::function<void()>& changes) {
    // The former value is put back rather than true, so a nested call does not turn animations on
    // again for the outer one.
    const bool was = state().enabled;
    state().enabled = false;
    if (changes) changes();
    state().enabled = was;
}

const std::vector<AnimationRecord>& Animation::records() { return state().records; }

std::optional<AnimationRecord> Animation::lastRecord() {
    if (state().records.empty()) return std::nullopt;
    return state().records.back();
}

void Animation::clearRecords() {
    state().records.clear();
    state().open.clear();
    state().enabled = true;
    state().timed = false;
}

void Animation::record(AnimationRecord record) {
    // Checked at commit for named animations: one begun while enabled but committed while disabled
    // leaves no record, though its stop handler still runs.
    if (state().enabled) state().records.push_back(std::move(record));
}

bool Animation::completionsTimed() { return state().timed; }

void Animation::setCompletionsTimed(bool timed) { state().timed = timed; }

void Animation::completeOnNextTurn(Completion completion, double seconds) {
    if (!completion) return;
    // A delay of 0.5 and a duration of 0.3 wait 0.8 seconds here. A total of zero takes the plain
    // post below even when completions are timed.
    if (state().timed && seconds > 0) {
        RunLoop::main()->postAfter(seconds, [completion = std::move(completion)] { completion(true); });
        return;
    }
    RunLoop::main()->post([completion = std::move(completion)] { completion(true); });
}

}  // namespace pf
