#include "platform/time/ThreadPool.h"

#include <chrono>
#include <thread>

#include <pthread.h>

namespace pf {

ThreadPool& ThreadPool::shared() {
    // Leaked on purpose: its threads are detached and may still run while the process exits.
    static auto* instance = new ThreadPool;
    return *instance;
}

std::size_t ThreadPool::queuedCount() const {
    std::size_t count = 0;
    for (const auto& queue : queues_) {
        count += queue.size();
    }
    return count;
}

void ThreadPool::submit(QueuePriority priority, Task task) {
    if (!task) {
        return;
    }
    std::lock_guard lock(mutex_);
    queues_[static_cast<std::size_t>(priority)].push_back(std::move(task));
    if (queuedCount() > idleThreads_ && threads_ < kMaxThreads) {
        ++threads_;
        std::thread([this] { workerLoop(); }).detach();
    }
    workAvailable_.notify_one();
}

void ThreadPool::workerLoop() {
    pthread_setname_np(pthread_self(), "pf.pool");
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idleThreads_;
        workAvailable_.wait(lock, [this] { return queuedCount() > 0; });
        --idleThreads_;
        Task task;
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

}  // namespace pf
