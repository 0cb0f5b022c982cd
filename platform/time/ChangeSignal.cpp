/*
 * Guards a counter with one mutex and pairs it with a condition, so waiters compare counts and
 * need not catch the wake-up itself.
 */
#include "platform/time/ChangeSignal.h"

namespace pf {

ChangeSignal::ChangeSignal() = default;
ChangeSignal::~ChangeSignal() = default;

uint64_t ChangeSignal::generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

void ChangeSignal::changed() {
    std::lock_guard lock(mutex_);
    ++generation_;
    condition_.notifyAll();
}

bool ChangeSignal::waitForChange(uint64_t seen, double seconds, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    (void)condition_.waitFor(lock, seconds, [&] { return generation_ != seen; }, stop);
    // A stop wins over a change that arrives together with it.
    return !stop.stop_requested();
}

}  // namespace pf
