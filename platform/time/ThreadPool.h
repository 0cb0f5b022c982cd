#pragma once
// The threads behind the global dispatch queues. Tasks run by priority, then in FIFO order.
// The pool grows (up to a cap) when every thread is busy, so blocking tasks cannot starve
// the others. Its threads live until finish(), which the process's end calls once.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/time/DispatchQueue.h"

namespace pf {

class ThreadPool {
public:
    using Task = std::function<void()>;
    static constexpr std::size_t kMaxThreads = 64;

    static ThreadPool& shared();

    ThreadPool() = default;
    // Finishes the pool (a pool of its own; the shared one is never destroyed).
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Queues the task; after finish() the task is dropped (destroyed unrun, outside the lock)
    // and the answer is false.
    bool submit(QueuePriority priority, Task task);
    // Waits until no task is queued or running, or `realSeconds` pass; returns whether idle.
    bool waitUntilIdle(double realSeconds);
    bool isIdle() const;
    // Waits until the pool is idle, then ends its threads and joins them; from then on every
    // submitted task is dropped. A task that waits for the main thread needs it turning
    // meanwhile (finishDispatchForExit sees to that). Not from one of the pool's tasks.
    void finish();

private:
    void workerLoop();
    std::size_t queuedCount() const;  // caller holds mutex_

    mutable std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable becameIdle_;
    std::array<std::deque<Task>, 4> queues_;  // indexed by QueuePriority
    std::vector<std::thread> threads_;
    std::size_t idleThreads_ = 0;
    std::size_t running_ = 0;
    bool finished_ = false;
};

}  // namespace pf
