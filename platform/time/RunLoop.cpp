/*
 * Turns a thread's loop: each pass of runLoop looks for a stop request, fires the timers that are
 * due, runs one posted task, and waits when there was none. Other threads reach it through state
 * changed under mutex_, after which post, addTimer, wakeUp and stop notify wakeup_; callbacks run
 * with the mutex released. runFor, runSlice and run differ in the mode and deadlines they give
 * runLoop, while runPending and runUntil call the same helpers themselves. Deadlines come in
 * pairs, one on Clock, which may be virtual, and one in real time.
 */
#include "platform/time/RunLoop.h"

#include "platform/time/Clock.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/LoopTurnBan.h"
#include "platform/time/Thread.h"
#include "platform/time/Timer.h"
#include "platform/time/VirtualClock.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>

#include <pthread.h>
#include <unistd.h>
#include <utility>

namespace pf {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr double kForever = std::numeric_limits<double>::infinity();
// How often runUntil re-checks a condition that other threads may make true without posting.
constexpr double kConditionPollSeconds = 0.002;

// Set by makeCurrentThreadMain(); until then the process's initial thread is main.
std::atomic<bool> mainThreadChosen{false};
std::atomic<std::thread::id> chosenMainThread{};

thread_local std::shared_ptr<RunLoop> threadLoop;

// Whether the calling thread is the process's initial one, asked of the kernel once per thread:
// screens ask it on every change they make. A fork's child asks again, its one thread being
// the child's initial thread.
enum class ThreadRole : unsigned char { unknown, initial, other };
thread_local ThreadRole threadRole = ThreadRole::unknown;

void forgetThreadRoleInChild() { threadRole = ThreadRole::unknown; }

bool isInitialThread() {
    // fork copies the calling thread's cached role, which may be "other", into a child where that
    // thread is the initial one; the handler clears it. The static registers the handler once for
    // the process.
    static const bool watchingForks = ::pthread_atfork(nullptr, nullptr, forgetThreadRoleInChild) == 0;
    (void)watchingForks;
    if (threadRole == ThreadRole::unknown) {
        threadRole = ::gettid() == ::getpid() ? ThreadRole::initial : ThreadRole::other;
    }
    return threadRole == ThreadRole::initial;
}

SteadyClock::time_point realTimeAfter(double seconds) {
    // time_point::max() means no real-time bound, and waitForWork tests for it. The limit of 1e8
    // seconds keeps the conversion and the addition to now() from overflowing.
    if (!std::isfinite(seconds) || seconds > 1e8) {
        return SteadyClock::time_point::max();
    }
    return SteadyClock::now() +
           std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(std::max(seconds, 0.0)));
}

bool timerComesFirst(const std::shared_ptr<Timer>& a, const std::shared_ptr<Timer>& b) {
    double da = a->fireDate();
    double db = b->fireDate();
    return da != db ? da < db : a->sequence() < b->sequence();
}

}  // namespace

RunLoop::RunLoop(std::thread::id owner, bool isMain) : owner_(owner), isMain_(isMain) {}

RunLoop::~RunLoop() = default;

std::shared_ptr<RunLoop> RunLoop::main() {
    // Leaked on purpose: other threads may post to it while the process exits.
    static auto* instance = new std::shared_ptr<RunLoop>(new RunLoop(std::thread::id{}, true));
    return *instance;
}

std::shared_ptr<RunLoop> RunLoop::current() {
    if (isMainThread()) {
        return main();
    }
    if (!threadLoop) {
        // The constructor is private, so make_shared cannot reach it. The loop must still be held
        // by a shared_ptr, as postAfter calls shared_from_this().
        threadLoop.reset(new RunLoop(std::this_thread::get_id(), false));
    }
    return threadLoop;
}

bool RunLoop::isMainThread() {
    if (mainThreadChosen.load()) {
        return chosenMainThread.load() == std::this_thread::get_id();
    }
    return isInitialThread();
}

void RunLoop::makeCurrentThreadMain() {
    // The id goes in before the flag: a thread that sees the flag set then also sees the id.
    chosenMainThread.store(std::this_thread::get_id());
    mainThreadChosen.store(true);
}

bool RunLoop::isCurrent() const {
    // The main loop stores an empty owner id, because which thread is main can be chosen after the
    // loop exists.
    return isMain_ ? isMainThread() : owner_ == std::this_thread::get_id();
}

void RunLoop::post(Task task) {
    if (!task) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        wakeOutsideWait();
    }
    wakeup_.notifyAll();
}

void RunLoop::postAfter(double delaySeconds, Task task) {
    if (!task) {
        return;
    }
    Timer::scheduled(delaySeconds, false, [task = std::move(task)](Timer&) { task(); }, shared_from_this());
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer) {
    {
        std::lock_guard lock(mutex_);
        if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) {
            timers_.push_back(timer);
        }
        // Bumped even for a timer already listed: its fire date may have changed, and a wait in
        // progress has to be planned again.
        ++generation_;
        wakeOutsideWait();
    }
    wakeup_.notifyAll();
}

void RunLoop::wakeUp() {
    {
        std::lock_guard lock(mutex_);
        ++generation_;
        wakeOutsideWait();
    }
    wakeup_.notifyAll();
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        ++stopRequests_;
        wakeOutsideWait();
    }
    wakeup_.notifyAll();
}

std::size_t RunLoop::pendingTaskCount() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

void RunLoop::resetForTesting() {
    std::deque<Task> droppedTasks;
    std::vector<std::shared_ptr<Timer>> droppedTimers;
    {
        std::lock_guard lock(mutex_);
        droppedTasks.swap(tasks_);
        droppedTimers.swap(timers_);
        stopRequests_ = 0;
        ++generation_;
    }
    // Outside the lock: destroying a task or a timer's callback may post again.
    for (const auto& timer : droppedTimers) {
        timer->invalidate();
    }
    // The dropped work showed nothing: the next wait has nothing to show for it.
    if (isCurrent()) ranSinceBeforeWaiting_ = false;
}

void RunLoop::wakeOutsideWait() {
    if (outsideWaker_) outsideWaker_();
}

std::function<void()> RunLoop::exchangeOutsideWaker(std::function<void()> waker) {
    std::lock_guard lock(mutex_);
    return std::exchange(outsideWaker_, std::move(waker));
}

double RunLoop::secondsToNextTimer() const {
    double next = kForever;
    {
        std::lock_guard lock(mutex_);
        next = nextTimerDate();
    }
    return std::isfinite(next) ? std::max(next - Clock::currentTime(), 0.0) : next;
}

double RunLoop::nextTimerDate() const {
    double next = kForever;
    for (const auto& timer : timers_) {
        if (timer->isValid()) {
            next = std::min(next, timer->fireDate());
        }
    }
    return next;
}

std::vector<std::shared_ptr<Timer>> RunLoop::dueTimers(double now) {
    // Filled with shared pointers of its own, so that callbacks may add or invalidate timers while
    // the pass goes over the list.
    std::vector<std::shared_ptr<Timer>> due;
    std::lock_guard lock(mutex_);
    std::erase_if(timers_, [](const std::shared_ptr<Timer>& timer) { return !timer->isValid(); });
    for (const auto& timer : timers_) {
        if (timer->fireDate() <= now) {
            due.push_back(timer);
        }
    }
    std::sort(due.begin(), due.end(), timerComesFirst);
    return due;
}

bool RunLoop::runDueTimers() {
    // Only timers due when the pass starts: one scheduled by a callback waits for the next pass.
    double now = Clock::currentTime();
    bool ran = false;
    for (const auto& timer : dueTimers(now)) {
        // Asked just before each callback, as an earlier callback of the same pass may have
        // changed this timer.
        if (timer->prepareToFire(now)) {
            timer->runCallback();
            ran = true;
            if (!timer->isQuiet()) ranSinceBeforeWaiting_ = true;
        }
    }
    return ran;
}

bool RunLoop::runOneTask() {
    Task task;
    {
        std::lock_guard lock(mutex_);
        if (tasks_.empty()) {
            return false;
        }
        task = std::move(tasks_.front());
        tasks_.pop_front();
    }
    task();
    // Set after the task: a nested run inside it may have called the observer and cleared the
    // flag, and what the task did afterwards must still be shown.
    ranSinceBeforeWaiting_ = true;
    return true;
}

void RunLoop::setBeforeWaiting(Task observer) { beforeWaiting_ = std::move(observer); }

void RunLoop::notifyBeforeWaiting() {
    if (!ranSinceBeforeWaiting_ || !beforeWaiting_) return;
    // Cleared before the call, so that a change noted by the observer itself counts for the next
    // wait. Without an observer the flag stays set.
    ranSinceBeforeWaiting_ = false;
    beforeWaiting_();
}

bool RunLoop::takeStopRequest() {
    std::lock_guard lock(mutex_);
    if (stopRequests_ == 0) {
        return false;
    }
    // One request ends one run: a single stop() ends the inner of two nested runs and the outer
    // goes on.
    --stopRequests_;
    return true;
}

void RunLoop::waitForWork(double deadline, RealTime realEnd, const std::stop_token& stop) {
    // Called before locking, as the observer may post and post() takes mutex_. A task posted there
    // is already in tasks_ below, so ready holds from the start.
    notifyBeforeWaiting();
    std::unique_lock lock(mutex_);
    // addTimer and wakeUp change this number, which makes ready true, so that the caller comes
    // back and a new wait date is worked out.
    unsigned long long seen = generation_;
    double until = std::min(deadline, nextTimerDate());
    auto ready = [&] { return !tasks_.empty() || stopRequests_ > 0 || generation_ != seen; };
    if (realEnd == RealTime::max()) {
        wakeup_.waitUntil(lock, until, ready, stop);
        return;
    }
    double realSeconds = std::chrono::duration<double>(realEnd - SteadyClock::now()).count();
    wakeup_.waitUntil(lock, until, std::max(realSeconds, 0.0), ready, stop);
}

bool RunLoop::refusedOnThisThread() const {
    if (isCurrent()) {
        return false;
    }
    std::fputs("pf::RunLoop: refused to run a loop from a thread that does not own it\n", stderr);
    return true;
}

bool RunLoop::runLoop(Mode mode, double deadline, RealTime realEnd, std::stop_token stop) {
    if (refusedOnThisThread()) {
        return false;
    }
    LoopTurnBan::checkTurn(mode == Mode::slice        ? "pf::RunLoop::runSlice"
                           : mode == Mode::forDuration ? "pf::RunLoop::runFor"
                                                       : "pf::RunLoop::run");
    bool ranAny = false;
    bool ranTask = false;
    for (bool first = true;; first = false) {
        if (takeStopRequest() || stop.stop_requested()) {
            break;
        }
        // The first pass skips the deadlines, so a run of 0 seconds still fires due timers and
        // runs a task that is ready.
        if (!first && (Clock::currentTime() >= deadline || SteadyClock::now() >= realEnd)) {
            break;
        }
        // The call stands on the left of the || because on the right it would be skipped once
        // ranAny is true.
        ranAny = runDueTimers() || ranAny;
        if (runOneTask()) {
            ranAny = ranTask = true;
            continue;
        }
        // Reached only with the queue found empty: a slice with three tasks queued runs all three,
        // time and stop requests allowing, while timers alone leave it waiting.
        if (mode == Mode::slice && ranTask) {
            break;
        }
        waitForWork(deadline, realEnd, stop);
    }
    return mode == Mode::slice ? ranTask : ranAny;
}

bool RunLoop::runFor(double seconds) {
    double deadline = Clock::currentTime() + seconds;
    // On a virtual clock the slice is also bounded in real time; on the real clock both agree.
    return runLoop(Mode::forDuration, deadline, realTimeAfter(seconds), {});
}

bool RunLoop::runSlice(double maxSeconds) {
    double deadline = Clock::currentTime() + maxSeconds;
    return runLoop(Mode::slice, deadline, realTimeAfter(maxSeconds), {});
}

void RunLoop::runWhile(const std::function<void()>& work) {
    if (!isCurrent()) {
        work();
        return;
    }
    LoopTurnBan::checkTurn("pf::RunLoop::runWhile");
    // The slices end early: the helper posts an empty task when the work is done.
    constexpr double kSliceSeconds = 0.05;
    std::atomic<bool> done{false};
    Thread helper("loop-helper");
    (void)helper.start([&](std::stop_token) {
        work();
        // Set before the post, so that when the empty task ends the slice the loop below finds it
        // true.
        done.store(true);
        post([] {});
    });
    while (!done.load()) {
        runSlice(kSliceSeconds);
    }
    // The helper uses done, work and this loop by reference, so it must have ended before this
    // call returns.
    helper.join();
}

void RunLoop::run(std::stop_token stop) {
    runLoop(Mode::untilStopped, kForever, RealTime::max(), std::move(stop));
}

bool RunLoop::runPending() {
    if (refusedOnThisThread()) {
        return false;
    }
    LoopTurnBan::checkTurn("pf::RunLoop::runPending");
    bool ran = runDueTimers();
    // Counted after the timers, so tasks posted by their callbacks are included. With three queued
    // and the first posting a fourth, the fourth stays; the loop ends early if a nested run has
    // emptied the queue.
    std::size_t ready = pendingTaskCount();
    // Only the tasks already queued: one that re-posts itself cannot keep this call going.
    for (std::size_t i = 0; i < ready && runOneTask(); ++i) {
        ran = true;
    }
    return ran;
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds, VirtualTime virtualTime) {
    if (refusedOnThisThread()) {
        return false;
    }
    LoopTurnBan::checkTurn("pf::RunLoop::runUntil");
    RealTime realEnd = realTimeAfter(timeoutSeconds);
    for (;;) {
        bool ran = runPending();
        // Tested before the time-out, so a condition that already holds gives true even with a
        // time-out of 0.
        if (done()) {
            return true;
        }
        if (SteadyClock::now() >= realEnd) {
            return false;
        }
        if (ran) {
            continue;
        }
        auto clock = std::dynamic_pointer_cast<VirtualClock>(Clock::current());
        if (clock && virtualTime == VirtualTime::advance) {
            double next = nextDelayedDispatchDate();
            {
                std::lock_guard lock(mutex_);
                // Passive timers never pull the clock forward.
                for (const auto& timer : timers_) {
                    if (timer->isValid() && !timer->isPassive()) next = std::min(next, timer->fireDate());
                }
            }
            // Something already due is another thread's to run: wait for it below.
            if (std::isfinite(next) && next > clock->now()) {
                // With a timer at 30 and the clock at 0, the clock jumps to 30 and the next
                // runPending() finds the timer due.
                clock->set(next);
                continue;
            }
        }
        waitForWork(kForever, std::min(realEnd, realTimeAfter(kConditionPollSeconds)), {});
    }
}

}  // namespace pf
