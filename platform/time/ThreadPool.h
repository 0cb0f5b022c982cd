#pragma once
// The threads behind the global dispatch queues. Tasks run by priority, then in FIFO order.
// The pool grows (up to a cap) when every thread is busy, so blocking tasks cannot starve
// the others; its threads live for the whole process.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/time/DispatchQueue.h"

namespace pf {

class ThreadPool {
public:
    using Task = std::function<void()>;
    static constexpr std::size_t kMaxThreads = 64;

    static ThreadPool& shared();

    void submit(QueuePriority priority, Task task);
    // Waits until no task is queued or running, or `realSeconds` pass; returns whether idle.
    bool waitUntilIdle(double realSeconds);
    bool isIdle() const;

private:
    ThreadPool() = default;
    void workerLoop();
    std::size_t queuedCount() const;  // caller holds mutex_

    mutable std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable becameIdle_;
    std::array<std::deque<Task>, 4> queues_;  // indexed by QueuePriority
    std::size_t threads_ = 0;
    std::size_t idleThreads_ = 0;
    std::size_t running_ = 0;
};

}  // namespace pf
