#pragma once
// A clock that only moves when told to. Tests install it with ScopedClockOverride and move
// it with advance()/set(); RunLoop::runUntil also moves it to the next due timer when idle.
//
// Thread-safe: any thread may read or move it. Moving it wakes every sleeper and run loop
// (see Clock::notifyTimeChanged), so a background loop's next iteration can be observed
// without real waiting. Do not move it while holding a lock that a ClockCondition uses.
//
// A test of a background loop that sleeps 5 s per turn:
//     auto clock = std::make_shared<pf::VirtualClock>();
//     pf::ScopedClockOverride use(clock);
//     ... start the loop ...
//     ASSERT_TRUE(clock->waitForSleepers(1));  // the loop is asleep, measuring from now
//     clock->advance(5);                       // it wakes at once and runs one turn

#include "platform/time/Clock.h"

#include <atomic>
#include <cstddef>
#include <string_view>

namespace pf {

class VirtualClock final : public Clock {
public:
    // 2026-01-01 00:00:00 UTC: a fixed start so that tests are deterministic.
    static constexpr double kDefaultStart = 1767225600.0;

    explicit VirtualClock(double start = kDefaultStart);

    double now() const override;
    std::optional<double> realSecondsUntil(double deadline) const override;

    // Moves time forward; negative or non-finite amounts are ignored.
    void advance(double seconds);
    // Sets the time (it may go backwards, as a device clock can); non-finite values are ignored.
    void set(double secondsSince1970);

    // Blocks the caller until at least `count` other threads are asleep on the clock with a
    // deadline (see ClockCondition::sleepingThreadCount), or `realTimeoutSeconds` of real time
    // pass. Returns whether they are. A test calls it before advance() so that a background
    // loop's sleep is measured from the time before the jump.
    bool waitForSleepers(std::size_t count, double realTimeoutSeconds = 10) const;
    // As waitForSleepers, for one thread by its name (pf::Thread::currentName), asleep until a
    // time the clock has not reached yet (see ClockCondition::waitForSleepingThread): a test that
    // drives one worker moves the clock only while that worker sleeps, not while another
    // loop (a periodic check) does and the worker's transfer would age on the clock.
    bool waitForSleeper(std::string_view threadName, double realTimeoutSeconds = 10) const;

private:
    std::atomic<double> now_;
};

}  // namespace pf
