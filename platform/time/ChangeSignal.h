#pragma once
// A count of changes that a sleeping thread may wait on: the sleep of a polling loop that a
// change ends early. A waiter reads generation() before it looks at the state it polls, then
// waits for the count to move past what it read, so a change made between the look and the
// wait is never missed.
//
// Guarantees: waitForChange() returns as soon as the count differs from `seen`, when the
// pf::Clock deadline passes (also on a VirtualClock moved past it), or at the stop; it never
// returns early otherwise. changed() never blocks on a waiter and runs nothing of the caller's.
//
// Threads: any thread may call anything. Share it by std::shared_ptr when the waiter must not
// hold the object whose changes it counts.

#include "platform/time/ClockCondition.h"

#include <cstdint>
#include <mutex>
#include <stop_token>

namespace pf {

class ChangeSignal {
public:
    ChangeSignal();
    ~ChangeSignal();
    ChangeSignal(const ChangeSignal&) = delete;
    ChangeSignal& operator=(const ChangeSignal&) = delete;

    [[nodiscard]] uint64_t generation() const;
    // Counts one change and wakes every waiter.
    void changed();
    // Until the count differs from `seen` or `seconds` pass on pf::Clock: true then; false
    // when `stop` was requested.
    bool waitForChange(uint64_t seen, double seconds, std::stop_token stop = {});

private:
    mutable std::mutex mutex_;
    ClockCondition condition_{mutex_};
    uint64_t generation_ = 0;  // guarded by mutex_
};

}  // namespace pf
