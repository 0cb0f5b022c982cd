#pragma once
// A condition variable whose deadlines are read on pf::Clock. A waiter wakes when it is
// notified, when its stop token is requested, or when the current clock reaches its
// deadline - also when a VirtualClock is advanced past it from another thread.
//
// The condition is tied to one mutex for its whole life: waiters pass a lock on that mutex,
// notifiers change the guarded state under it and then call notifyAll/notifyOne.
// Destroy the condition while not holding its mutex (after every waiter has left).

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string_view>

namespace pf {

class ClockCondition {
public:
    explicit ClockCondition(std::mutex& guarded);
    ~ClockCondition();
    ClockCondition(const ClockCondition&) = delete;
    ClockCondition& operator=(const ClockCondition&) = delete;

    void notifyAll();
    void notifyOne();

    // Waits until `ready()` holds (returns true), the clock reaches `deadline` or `stop` is
    // requested (returns ready() at that moment). `lock` must hold the guarded mutex.
    // `ready` is evaluated with the lock held.
    bool waitUntil(std::unique_lock<std::mutex>& lock, double deadline,
                   const std::function<bool()>& ready, std::stop_token stop = {});
    bool waitFor(std::unique_lock<std::mutex>& lock, double seconds,
                 const std::function<bool()>& ready, std::stop_token stop = {});
    // Waits without a deadline until `ready()` holds or `stop` is requested.
    bool wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready,
              std::stop_token stop = {});

    // As waitUntil, but also gives up after `realSecondsLimit` seconds of real time whatever
    // the clock says (run-loop slices on a virtual clock use it to stay prompt).
    bool waitUntil(std::unique_lock<std::mutex>& lock, double deadline, double realSecondsLimit,
                   const std::function<bool()>& ready, std::stop_token stop = {});

    // Other threads blocked right now in a clock wait with a finite deadline (Clock::sleepFor,
    // these waits, run loops waiting for a timer, pending dispatchAfter work). Tests use it to know that a background
    // loop has gone to sleep before they move a VirtualClock.
    static std::size_t sleepingThreadCount();
    // Blocks until sleepingThreadCount() >= count or `realTimeoutSeconds` of real time pass.
    static bool waitForSleepingThreads(std::size_t count, double realTimeoutSeconds);
    // Blocks until a thread named `name` (pf::Thread::currentName) is in such a wait whose
    // deadline the clock has not reached yet, or `realTimeoutSeconds` of real time pass.
    // Returns whether it is. A thread the clock has just been moved past is waking, not
    // asleep: a test that moves the clock each time the thread sleeps moves it once a sleep.
    static bool waitForSleepingThread(std::string_view name, double realTimeoutSeconds);

    struct State;  // shared with the clock's wake-up list

private:
    std::shared_ptr<State> state_;
};

}  // namespace pf
