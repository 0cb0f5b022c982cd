#pragma once
// A clock that only moves when told to. Tests install it with ScopedClockOverride and move
// it with advance()/set(); RunLoop::runUntil also moves it to the next due timer when idle.
//
// Thread-safe: any thread may read or move it. Moving it wakes every sleeper and run loop
// (see Clock::notifyTimeChanged), so a background loop's next iteration can be observed
// without real waiting. Do not move it while holding a lock that a ClockCondition uses.

#include "platform/time/Clock.h"

#include <atomic>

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

private:
    std::atomic<double> now_;
};

}  // namespace pf
