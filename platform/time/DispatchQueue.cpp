/*
 * Turns tasks into work for the main run loop or the shared thread pool. The main queue posts to
 * the run loop, a global queue submits each task separately, and a serial queue keeps its own list
 * and submits one drain that empties it. A thread-local pointer marks the queue a pool thread is
 * working for, which lets sync() run a task inline rather than wait for itself. Delayed tasks for
 * pool-backed queues sit in a map sorted by due date until one thread passes them to async(). At
 * exit that thread ends before the pool does.
 */
#include "platform/time/DispatchQueue.h"

#include "platform/time/Clock.h"
#include "platform/time/ClockCondition.h"
#include "platform/time/RunLoop.h"
#include "platform/time/ThreadPool.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include <pthread.h>

namespace pf {

namespace {

// The queue whose task the calling thread is running (pool threads only).
thread_local const DispatchQueue* runningQueue = nullptr;

class ScopedRunningQueue {
public:
    explicit ScopedRunningQueue(const DispatchQueue* queue) : previous_(runningQueue) { runningQueue = queue; }
    // Puts back the earlier value rather than null, so nested marks on one thread unwind
    // correctly.
    ~ScopedRunningQueue() { runningQueue = previous_; }
    ScopedRunningQueue(const ScopedRunningQueue&) = delete;
    ScopedRunningQueue& operator=(const ScopedRunningQueue&) = delete;

private:
    const DispatchQueue* previous_;
};

// A separate type partly because after() recognises it by dynamic_cast and leaves its delays to
// the run loop.
class MainQueue final : public DispatchQueue {
public:
    MainQueue() : DispatchQueue("main") {}
    void async(Task task) override { RunLoop::main()->post(std::move(task)); }
    bool isCurrent() const override { return RunLoop::isMainThread(); }
};

class GlobalQueue final : public DispatchQueue {
public:
    GlobalQueue(std::string label, QueuePriority priority) : DispatchQueue(std::move(label)), priority_(priority) {}

    // The pool task holds a bare `this`, which stays valid because global() keeps its queues for
    // the whole process. The result of submit is ignored: a refused task dies unrun, and sync()
    // learns of that through its release guard.
    void async(Task task) override {
        if (!task) {
            return;
        }
        (void)ThreadPool::shared().submit(priority_, [this, task = std::move(task)] {
            ScopedRunningQueue running(this);
            task();
        });
    }
    bool isCurrent() const override { return runningQueue == this; }

private:
    QueuePriority priority_;
};

// Runs its tasks one at a time on the pool: at most one drain task is submitted at once.
class SerialQueue final : public DispatchQueue {
public:
    explicit SerialQueue(std::string label) : DispatchQueue(std::move(label)) {}

    void async(Task task) override {
        if (!task) {
            return;
        }
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            // A drain is already on its way and will reach the new task, so a second one would
            // break the one-at-a-time order.
            if (draining_) {
                return;
            }
            draining_ = true;
        }
        // The drain owns the queue, so tasks still run after the last outside reference is gone.
        // This needs a queue held by a shared_ptr, as createSerial() makes it.
        auto self = std::static_pointer_cast<SerialQueue>(shared_from_this());
        if (ThreadPool::shared().submit(QueuePriority::normal, [self] { self->drain(); })) {
            return;
        }
        // The pool has finished: what waits here is dropped too, outside the lock.
        std::deque<Task> dropped;
        // Declared after `dropped`, so it unlocks before the tasks are destroyed and their
        // destructors may use this queue again.
        std::lock_guard lock(mutex_);
        dropped.swap(tasks_);
        draining_ = false;
    }
    bool isCurrent() const override { return runningQueue == this; }

private:
    void drain() {
        ScopedRunningQueue running(this);
        for (;;) {
            // Local to each pass, so a task and its captures die right after it ran, with the
            // mutex free. That is also the moment a waiting sync() is released.
            Task task;
            {
                std::lock_guard lock(mutex_);
                if (tasks_.empty()) {
                    // Cleared under the same lock that found the list empty. A concurrent async()
                    // either adds its task before this check, or sees false and submits a new
                    // drain, so no task is stranded.
                    draining_ = false;
                    return;
                }
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::deque<Task> tasks_;
    bool draining_ = false;
};

// Holds dispatchAfter tasks for queues other than the main one until they are due on the
// clock, then hands them to their queue from one background thread.
class DelayedDispatcher {
public:
    static DelayedDispatcher& shared() {
        // Leaked on purpose: the process's end finishes it, and later tasks are dropped.
        static auto* instance = new DelayedDispatcher;
        return *instance;
    }

    void schedule(double due, std::shared_ptr<DispatchQueue> queue, DispatchQueue::Task task) {
        {
            std::lock_guard lock(mutex_);
            if (finished_) {
                return;  // the task dies unrun with this call's arguments, outside the lock
            }
            entries_.emplace(std::make_pair(due, sequence_++), Entry{std::move(queue), std::move(task)});
            ++generation_;
            // Checked under the lock, so two first calls cannot both start the thread.
            if (!thread_.joinable()) {
                thread_ = std::thread([this] { loop(); });
            }
        }
        condition_.notifyAll();
    }

    double nextDueDate() {
        std::lock_guard lock(mutex_);
        return entries_.empty() ? std::numeric_limits<double>::infinity() : entries_.begin()->first.first;
    }

    // Swapping into a local destroys the tasks after the lock is released. The new generation
    // wakes the loop, which may be waiting for a deadline that no longer exists.
    void clear() {
        std::multimap<Key, Entry> dropped;
        {
            std::lock_guard lock(mutex_);
            dropped.swap(entries_);
            ++generation_;
        }
        condition_.notifyAll();
    }

    // Drops what is not due yet, ends the thread and joins it; later tasks are dropped.
    void finish() {
        std::multimap<Key, Entry> dropped;
        {
            std::lock_guard lock(mutex_);
            dropped.swap(entries_);
            finished_ = true;
            ++generation_;
        }
        condition_.notifyAll();
        // Joined without the lock, because the loop needs the mutex to see finished_. From here on
        // schedule() returns early and cannot start another thread.
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    using Key = std::pair<double, unsigned long long>;  // due date, then order of scheduling
    struct Entry {
        std::shared_ptr<DispatchQueue> queue;
        DispatchQueue::Task task;
    };

    void loop() {
        pthread_setname_np(pthread_self(), "pf.after");
        std::unique_lock lock(mutex_);
        for (;;) {
            // Read under the lock before the entries are looked at. A task due at 105 that arrives
            // while the loop waits for 110 changes the generation, so the loop starts over and
            // waits for 105.
            unsigned long long seen = generation_;
            auto changed = [&] { return generation_ != seen; };
            if (finished_) {
                return;
            }
            if (entries_.empty()) {
                condition_.wait(lock, changed);
                continue;
            }
            auto first = entries_.begin();
            if (Clock::currentTime() < first->first.first) {
                condition_.waitUntil(lock, first->first.first, changed);
                continue;
            }
            Entry entry = std::move(first->second);
            entries_.erase(first);
            lock.unlock();
            entry.queue->async(std::move(entry.task));
            // Releases the queue and what is left of the task before locking again, since their
            // destructors may call schedule(), which takes the same mutex.
            entry = {};
            lock.lock();
        }
    }

    std::mutex mutex_;
    ClockCondition condition_{mutex_};
    std::multimap<Key, Entry> entries_;
    unsigned long long sequence_ = 0;
    // Raised by schedule, clear and finish; the loop compares it to tell a real change from a
    // spurious wake-up.
    unsigned long long generation_ = 0;
    bool finished_ = false;
    std::thread thread_;  // started by the first schedule, joined by finish
};

}  // namespace

std::shared_ptr<DispatchQueue> DispatchQueue::main() {
    static auto* instance = new std::shared_ptr<DispatchQueue>(std::make_shared<MainQueue>());
    return *instance;
}

std::shared_ptr<DispatchQueue> DispatchQueue::global(QueuePriority priority) {
    static auto* instances = new std::shared_ptr<DispatchQueue>[4]{
        std::make_shared<GlobalQueue>("global.high", QueuePriority::high),
        std::make_shared<GlobalQueue>("global.normal", QueuePriority::normal),
        std::make_shared<GlobalQueue>("global.low", QueuePriority::low),
        std::make_shared<GlobalQueue>("global.background", QueuePriority::background),
    };
    // The array follows the order of QueuePriority: low has the value 2 and picks "global.low".
    // Keep the two in step.
    return instances[static_cast<std::size_t>(priority)];
}

std::shared_ptr<DispatchQueue> DispatchQueue::createSerial(std::string label) {
    return std::make_shared<SerialQueue>(std::move(label));
}

void DispatchQueue::sync(const Task& task) {
    if (!task) {
        return;
    }
    if (isCurrent()) {
        task();
        return;
    }
    // Signalled when the queue lets go of the task: after it ran, or unrun when the queue no
    // longer runs work (after finishDispatchForExit), so that sync() never waits forever.
    struct Completion {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
    };
    auto completion = std::make_shared<Completion>();
    // A shared_ptr runs its deleter even for a null pointer, once the last copy of the closure is
    // gone.
    auto release = std::shared_ptr<void>(nullptr, [completion](void*) {
        std::lock_guard lock(completion->mutex);
        completion->done = true;
        completion->finished.notify_all();
    });
    // The guard is moved in, since a copy left in this frame would keep the deleter from running
    // and the wait below from ending. Capturing `task` by reference works because this call
    // outlasts the closure.
    async([&task, release = std::move(release)] { task(); });
    // Locked after async(), because a finished pool can destroy the closure inside that call, and
    // the guard's deleter takes this mutex.
    std::unique_lock lock(completion->mutex);
    completion->finished.wait(lock, [&] { return completion->done; });
}

bool DispatchQueue::sync(const Task& task, std::stop_token stop) {
    if (!task || stop.stop_requested()) {
        return false;
    }
    if (isCurrent()) {
        task();
        return true;
    }
    // The mutex settles the race between a stopping caller and a starting task: whichever first
    // moves the state out of waiting wins. A stop during waiting gives dropped, and the closure
    // later returns without touching `task`; a stop during running changes nothing.
    enum class State { waiting, running, ran, dropped };
    struct Handover {
        std::mutex mutex;
        std::condition_variable_any changed;
        State state = State::waiting;
    };
    auto handover = std::make_shared<Handover>();
    // A task the queue lets go of unrun (it no longer runs work) counts as dropped.
    auto release = std::shared_ptr<void>(nullptr, [handover](void*) {
        std::lock_guard lock(handover->mutex);
        // After a normal run the state is already ran and must stay so.
        if (handover->state == State::waiting) handover->state = State::dropped;
        handover->changed.notify_all();
    });
    async([&task, handover, release = std::move(release)] {
        {
            std::lock_guard lock(handover->mutex);
            if (handover->state != State::waiting) return;  // the caller has gone: `task` with it
            handover->state = State::running;
        }
        task();
        std::lock_guard lock(handover->mutex);
        handover->state = State::ran;
        handover->changed.notify_all();
    });
    std::unique_lock lock(handover->mutex);
    const auto ended = [&] { return handover->state == State::ran || handover->state == State::dropped; };
    handover->changed.wait(lock, stop, ended);
    if (handover->state == State::waiting) {
        handover->state = State::dropped;
        return false;
    }
    // The task has begun and still uses the caller's `task`, so this second wait ignores the stop
    // token.
    handover->changed.wait(lock, ended);
    return handover->state == State::ran;
}

void DispatchQueue::after(double delaySeconds, Task task) {
    if (!task) {
        return;
    }
    // NaN needs its own test because it compares false with everything, and as a map key it would
    // break the ordering by due date.
    if (std::isnan(delaySeconds) || delaySeconds < 0) {
        delaySeconds = 0;
    }
    if (dynamic_cast<MainQueue*>(this) != nullptr) {
        RunLoop::main()->postAfter(delaySeconds, std::move(task));
        return;
    }
    // The due date is fixed at the call: at time 1000 a delay of 2.5 gives 1002.5. The entry owns
    // the queue until then.
    DelayedDispatcher::shared().schedule(Clock::currentTime() + delaySeconds, shared_from_this(), std::move(task));
}

std::shared_ptr<DispatchQueue> mainQueue() {
    return DispatchQueue::main();
}

std::shared_ptr<DispatchQueue> globalQueue(QueuePriority priority) {
    return DispatchQueue::global(priority);
}

// This and the two shorthands below dereference `queue` unchecked, so it must not be null.
void dispatchAsync(const std::shared_ptr<DispatchQueue>& queue, DispatchQueue::Task task) {
    queue->async(std::move(task));
}

void dispatchSync(const std::shared_ptr<DispatchQueue>& queue, const DispatchQueue::Task& task) {
    queue->sync(task);
}

void dispatchAfter(double delaySeconds, const std::shared_ptr<DispatchQueue>& queue, DispatchQueue::Task task) {
    queue->after(delaySeconds, std::move(task));
}

double nextDelayedDispatchDate() {
    return DelayedDispatcher::shared().nextDueDate();
}

void finishDispatchForExit() {
    const auto finish = [] {
        // Ended first, so that its thread can hand nothing more to the queues while the pool
        // finishes.
        DelayedDispatcher::shared().finish();
        ThreadPool::shared().finish();
    };
    if (RunLoop::isMainThread()) {
        RunLoop::main()->runWhile(finish);
    } else {
        finish();
    }
}

void resetDispatchForTesting() {
    DelayedDispatcher::shared().clear();
    // Pool tasks may wait on the main queue, so keep it turning while the pool finishes.
    constexpr double kLongestDrainSeconds = 10;
    // Measured on the steady clock, since a virtual clock may stand still. After ten seconds the
    // reset goes on even if the pool is still busy.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(kLongestDrainSeconds);
    auto main = RunLoop::main();
    while (!ThreadPool::shared().isIdle() && std::chrono::steady_clock::now() < giveUp) {
        if (RunLoop::isMainThread()) {
            main->runSlice(0.005);
        } else {
            ThreadPool::shared().waitUntilIdle(0.005);
        }
    }
    // Comes last, because pool tasks may post to the main loop while they drain.
    main->resetForTesting();
}

}  // namespace pf
