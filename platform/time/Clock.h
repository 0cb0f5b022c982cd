#pragma once
// The injectable clock. Every delay, timer, polling loop and time stamp reads time from
// Clock::current(), so tests can swap in a VirtualClock and move time by hand.
//
// Guarantees:
//  - now() is seconds since 1970-01-01 00:00:00 UTC.
//  - Clock::current() is process-wide and may be read from any thread.
//  - sleepFor/sleepUntil never return early unless stopped: they return true only once
//    the current clock has reached the deadline. On a VirtualClock they wake as soon as
//    the clock is advanced past the deadline (no real sleeping), or when stop is requested.

#include <memory>
#include <optional>
#include <stop_token>

namespace pf {

class Clock {
public:
    virtual ~Clock() = default;

    // Seconds since 1970 on this clock.
    virtual double now() const = 0;

    // Real seconds a waiter must block for this clock to reach `deadline`, or nullopt when
    // only an explicit change of the clock brings it there (virtual clocks).
    virtual std::optional<double> realSecondsUntil(double deadline) const = 0;

    // The process-wide clock (a RealClock unless replaced).
    static std::shared_ptr<Clock> current();
    // Replaces the process-wide clock; nullptr restores the real one. Wakes every waiter so
    // it re-reads the time. Prefer ScopedClockOverride in tests.
    static void setCurrent(std::shared_ptr<Clock> clock);
    // Shorthand for current()->now().
    static double currentTime();

    // Blocks the calling thread until the current clock has moved `seconds` on, or `stop`
    // is requested. Returns true when the time elapsed, false when stopped.
    static bool sleepFor(double seconds, std::stop_token stop = {});
    static bool sleepUntil(double deadline, std::stop_token stop = {});

protected:
    // Wakes every ClockCondition waiter so it re-evaluates its deadline. Clocks whose time
    // jumps (VirtualClock) call it after every change. Must not be called while holding a
    // mutex that a ClockCondition waits with.
    static void notifyTimeChanged();
};

// Wall-clock time of the machine.
class RealClock final : public Clock {
public:
    double now() const override;
    std::optional<double> realSecondsUntil(double deadline) const override;
};

// Installs a clock for the lifetime of the object and restores the previous one after.
// Not meant to be nested across threads: create and destroy it on the same thread.
class [[nodiscard]] ScopedClockOverride {
public:
    explicit ScopedClockOverride(std::shared_ptr<Clock> clock);
    ~ScopedClockOverride();
    ScopedClockOverride(const ScopedClockOverride&) = delete;
    ScopedClockOverride& operator=(const ScopedClockOverride&) = delete;

private:
    std::shared_ptr<Clock> previous_;
};

}  // namespace pf
