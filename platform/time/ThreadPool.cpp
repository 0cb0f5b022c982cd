/*
 * Runs submitted tasks on a growing set of worker threads that share one mutex. submit() puts a
 * task in the deque of its priority and wakes a worker, which takes it under the lock, runs it
 * unlocked and signals becameIdle_ when nothing is left. finish() waits for that state, sets
 * finished_ and joins the workers, which leave their loop once they see the flag.
 */
#include "platform/time/ThreadPool.h"

#include <chrono>

#include <pthread.h>

namespace pf {

ThreadPool& ThreadPool::shared() {
    // Leaked on purpose: the process's end finishes it, and late submissions are dropped.
    static auto* instance = new ThreadPool;
    return *instance;
}

ThreadPool::~ThreadPool() { finish(); }

std::size_t ThreadPool::queuedCount() const {
    std::size_t count = 0;
    for (const auto& queue : queues_) {
        count += queue.size();
    }
    return count;
}

bool ThreadPool::submit(QueuePriority priority, Task task) {
    // An empty task counts as accepted, even after finish(), and is not queued.
    if (!task) {
        return true;
    }
    std::unique_lock lock(mutex_);
    if (finished_) {
        lock.unlock();
        task = nullptr;  // its captured objects die here, without the lock
        return false;
    }
    queues_[static_cast<std::size_t>(priority)].push_back(std::move(task));
    // The new task is already counted: with 2 idle threads a third queued task adds a thread, a
    // second does not. A worker that was notified but has not woken still counts as idle, and its
    // task as queued, so the two stay comparable.
    if (queuedCount() > idleThreads_ && threads_.size() < kMaxThreads) {
        threads_.emplace_back([this] { workerLoop(); });
    }
    workAvailable_.notify_one();
    return true;
}

void ThreadPool::workerLoop() {
    pthread_setname_np(pthread_self(), "pf.pool");
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idleThreads_;
        workAvailable_.wait(lock, [this] { return finished_ || queuedCount() > 0; });
        --idleThreads_;
        if (finished_) {
            return;
        }
        Task task;
        // Scanned from index 0, so the lowest QueuePriority value is served first.
        for (auto& queue : queues_) {
            if (!queue.empty()) {
                task = std::move(queue.front());
                queue.pop_front();
                break;
            }
        }
        ++running_;
        lock.unlock();
        task();
        task = nullptr;  // captured objects die before the pool counts the task as done
        lock.lock();
        --running_;
        if (running_ == 0 && queuedCount() == 0) {
            becameIdle_.notify_all();
        }
    }
}

bool ThreadPool::isIdle() const {
    std::lock_guard lock(mutex_);
    return running_ == 0 && queuedCount() == 0;
}

bool ThreadPool::waitUntilIdle(double realSeconds) {
    std::unique_lock lock(mutex_);
    return becameIdle_.wait_for(lock, std::chrono::duration<double>(realSeconds),
                                [this] { return running_ == 0 && queuedCount() == 0; });
}

void ThreadPool::finish() {
    std::vector<std::thread> threads;
    {
        std::unique_lock lock(mutex_);
        // Idle and finished under one hold of the lock: no task slips in between.
        becameIdle_.wait(lock, [this] { return running_ == 0 && queuedCount() == 0; });
        finished_ = true;
        threads.swap(threads_);
    }
    workAvailable_.notify_all();
    // Joined without the lock, because a waiting worker must retake mutex_ before it can return.
    for (auto& thread : threads) {
        thread.join();
    }
}

}  // namespace pf
