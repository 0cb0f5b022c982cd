/*
 * Holds the process-wide current clock behind a mutex and builds sleeping on top of it with
 * ClockCondition. Callers of current() get a shared pointer, so a clock replaced meanwhile stays
 * alive while they use it.
 */
#include "platform/time/Clock.h"

#include "platform/time/ClockCondition.h"

#include <chrono>
#include <limits>
#include <mutex>
#include <utility>

namespace pf {

namespace {

// Leaked on purpose: detached pool threads may read the clock while the process exits.
struct CurrentClock {
    std::mutex mutex;
    std::shared_ptr<Clock> clock = std::make_shared<RealClock>();
};

CurrentClock& currentClock() {
    static auto* instance = new CurrentClock;
    return *instance;
}

}  // namespace

std::shared_ptr<Clock> Clock::current() {
    auto& holder = currentClock();
    std::lock_guard lock(holder.mutex);
    return holder.clock;
}

void Clock::setCurrent(std::shared_ptr<Clock> clock) {
    if (!clock) {
        clock = std::make_shared<RealClock>();
    }
    {
        auto& holder = currentClock();
        std::lock_guard lock(holder.mutex);
        holder.clock = std::move(clock);
    }
    // Runs after the holder's mutex is released, so whatever it wakes can call current(), which
    // takes that mutex.
    notifyTimeChanged();
}

double Clock::currentTime() {
    return current()->now();
}

bool Clock::sleepFor(double seconds, std::stop_token stop) {
    return sleepUntil(currentTime() + seconds, std::move(stop));
}

bool Clock::sleepUntil(double deadline, std::stop_token stop) {
    std::mutex mutex;
    ClockCondition condition(mutex);
    std::unique_lock lock(mutex);
    // The predicate is constantly false, leaving the deadline or a stop to end the wait.
    condition.waitUntil(lock, deadline, [] { return false; }, std::move(stop));
    // Judged by the clock, so a stop before the deadline gives false.
    return currentTime() >= deadline;
}

double RealClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Negative once the deadline has passed.
std::optional<double> RealClock::realSecondsUntil(double deadline) const {
    return deadline - now();
}

ScopedClockOverride::ScopedClockOverride(std::shared_ptr<Clock> clock) : previous_(Clock::current()) {
    Clock::setCurrent(std::move(clock));
}

// Restores the clock found at construction, so nested overrides must end in reverse order.
ScopedClockOverride::~ScopedClockOverride() {
    Clock::setCurrent(std::move(previous_));
}

}  // namespace pf
