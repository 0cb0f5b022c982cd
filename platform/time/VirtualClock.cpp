/*
 * Keeps the time in an atomic that advance() and set() move, each then calling notifyTimeChanged()
 * so that waiting threads look at the new time.
 */
#include "platform/time/VirtualClock.h"

#include "platform/time/ClockCondition.h"

#include <cmath>

namespace pf {

VirtualClock::VirtualClock(double start) : now_(std::isfinite(start) ? start : kDefaultStart) {}

double VirtualClock::now() const {
    return now_.load();
}

// Real time never brings a virtual deadline closer, so there is no duration to give.
std::optional<double> VirtualClock::realSecondsUntil(double) const {
    return std::nullopt;
}

void VirtualClock::advance(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        return;
    }
    double current = now_.load();
    // A failed exchange reloads `current`, so concurrent advances of 5 and 3 add up to 8.
    while (!now_.compare_exchange_weak(current, current + seconds)) {
    }
    notifyTimeChanged();
}

void VirtualClock::set(double secondsSince1970) {
    if (!std::isfinite(secondsSince1970)) {
        return;
    }
    now_.store(secondsSince1970);
    notifyTimeChanged();
}

bool VirtualClock::waitForSleepers(std::size_t count, double realTimeoutSeconds) const {
    return ClockCondition::waitForSleepingThreads(count, realTimeoutSeconds);
}

bool VirtualClock::waitForSleeper(std::string_view threadName, double realTimeoutSeconds) const {
    return ClockCondition::waitForSleepingThread(threadName, realTimeoutSeconds);
}

}  // namespace pf
