#pragma once
// One run loop per thread: a FIFO of posted tasks plus timers, run only by its own thread.
//
// Guarantees:
//  - post() may be called from any thread; the task never runs inside post(), even when
//    posting to the calling thread's own loop. Tasks run in the order they were posted.
//  - postAfter()/timers never run before their fire date on pf::Clock.
//  - Runs nest: a task may call runFor/runSlice on its own loop (synchronous waits on the
//    main thread do), and later tasks and due timers then run inside that nested run.
//  - No lock is held while a task or timer runs, so tasks may post, run nested loops or
//    block on other threads that post back here without deadlocking.
//  - No loop is turned inside a LoopTurnBan (a NoTurnMutex held, an object being destroyed):
//    debug and test builds stop the process at such a turn (LoopTurnBan.h).
//  - Only the owning thread runs a loop: run*, called from another thread, refuse (return
//    false at once, with a note on stderr). Every other call is thread-safe.
//
// The main loop belongs to the main thread: the process's initial thread unless another
// thread was made main with makeCurrentThreadMain(). The main queue (DispatchQueue::main)
// posts to it.

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "platform/time/ClockCondition.h"

namespace pf {

class Timer;

class RunLoop : public std::enable_shared_from_this<RunLoop> {
public:
    using Task = std::function<void()>;

    // What runUntil does on a VirtualClock when nothing is ready.
    enum class VirtualTime {
        advance,  // jump the clock to the next due timer or delayed task of this loop, or
                  // to the next dispatchAfter for another queue
        hold,     // leave the clock alone: only real work and explicit advances move on
    };

    // The main thread's loop. Safe to call (and post to) from any thread.
    static std::shared_ptr<RunLoop> main();
    // The calling thread's loop, created on first use; the main loop on the main thread.
    static std::shared_ptr<RunLoop> current();
    static bool isMainThread();
    // Makes the calling thread the main thread (for a program whose main loop is not run
    // by its initial thread). Call before anything posts to the main loop.
    static void makeCurrentThreadMain();

    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    void post(Task task);
    // Runs `task` on this loop once the clock has moved `delaySeconds` on (a one-shot timer).
    void postAfter(double delaySeconds, Task task);

    // Runs tasks and due timers until `seconds` have passed (the "run until date" form).
    // On a VirtualClock the slice also ends after `seconds` of real time, so a waiting loop
    // stays prompt when nobody moves the clock. Returns whether anything ran.
    bool runFor(double seconds);
    // Waits at most `maxSeconds` for work, runs what is ready and returns as soon as at least
    // one posted task has run (the "run once before date" form: a synchronous wait calls it
    // in 0.05 s slices and re-checks its condition). Due timers also run but do not end the
    // slice. Returns whether a posted task ran.
    bool runSlice(double maxSeconds);
    // For tests: runs until `done()` holds (true) or `timeoutSeconds` of REAL time pass
    // (false). On a VirtualClock with VirtualTime::advance, an idle loop jumps the clock to its
    // next due timer, so a 30-second timer fires at once. A test whose condition waits on real
    // work (a request to a loopback server) passes VirtualTime::hold, so that time-outs
    // measured on the clock do not fire before the work is done.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds,
                  VirtualTime virtualTime = VirtualTime::advance);
    // Runs `work` on a thread of its own while this loop turns, and returns once `work` has
    // returned: work that waits for this loop (another thread's synchronous dispatch to the
    // main queue, a thread being joined that does one) cannot deadlock against the wait.
    // Called from a thread that does not own this loop, it runs `work` inline.
    void runWhile(const std::function<void()>& work);
    // Runs until stop() is called or `stop` is requested (a background thread's loop).
    void run(std::stop_token stop = {});
    // Runs everything that is ready now without waiting; returns whether anything ran.
    bool runPending();
    // Makes the innermost active run of this loop return; thread-safe. Asked while no run is
    // active, it ends the next one at once.
    void stop();

    bool isCurrent() const;  // whether the calling thread owns this loop
    std::size_t pendingTaskCount() const;
    // Drops every posted task and invalidates every timer (tests call it between cases).
    void resetForTesting();

    // Called on the owning thread whenever a run of this loop is about to wait and a task or
    // timer ran since the last call: the moment to show what that work changed on the screen.
    // Set it on the owning thread; an empty function removes it. It may post; it must not run
    // this loop.
    void setBeforeWaiting(Task observer);
    // Work of this turn changed the screen (a quiet timer's callback that drew something new):
    // the before-waiting observer runs. Owning thread only.
    void noteScreenChanged() { ranSinceBeforeWaiting_ = true; }

    // Used by Timer; adding twice is harmless.
    void addTimer(const std::shared_ptr<Timer>& timer);
    void wakeUp();

    // For a wait of the owning thread's own that turns this loop in between (a network
    // exchange it drives itself, running runPending() between its waits): while `waker` is
    // set, every post, timer, wake-up and stop also calls it, so that the wait ends at once.
    // The waker is called under the loop's lock: it must only signal (never post, lock or
    // run anything). Owning thread only; answers the waker set before, for the caller to
    // put back when its wait ends (such waits nest).
    std::function<void()> exchangeOutsideWaker(std::function<void()> waker);
    // Seconds on pf::Clock until the next valid timer of this loop is due (+inf when none,
    // 0 when one is due already).
    double secondsToNextTimer() const;
    // What a run does before it waits: the before-waiting observer runs when work ran since
    // its last call. Owning thread only.
    void prepareToWait() { notifyBeforeWaiting(); }

private:
    enum class Mode { forDuration, slice, untilStopped };

    RunLoop(std::thread::id owner, bool isMain);
    using RealTime = std::chrono::steady_clock::time_point;
    bool runLoop(Mode mode, double deadline, RealTime realEnd, std::stop_token stop);
    bool runDueTimers();
    bool runOneTask();
    bool takeStopRequest();
    bool refusedOnThisThread() const;
    void waitForWork(double deadline, RealTime realEnd, const std::stop_token& stop);
    void notifyBeforeWaiting();
    std::vector<std::shared_ptr<Timer>> dueTimers(double now);
    double nextTimerDate() const;  // +inf when none; caller holds mutex_
    void wakeOutsideWait();        // caller holds mutex_

    const std::thread::id owner_;
    const bool isMain_;
    mutable std::mutex mutex_;
    ClockCondition wakeup_{mutex_};
    std::deque<Task> tasks_;
    std::vector<std::shared_ptr<Timer>> timers_;  // scheduled timers, any order
    unsigned long long generation_ = 0;           // bumped when timers change, to re-plan waits
    int stopRequests_ = 0;
    std::function<void()> outsideWaker_;  // under mutex_
    // The owning thread's alone.
    Task beforeWaiting_;
    bool ranSinceBeforeWaiting_ = false;
};

}  // namespace pf
