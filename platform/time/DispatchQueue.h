#pragma once
// Dispatch queues: the main queue (serial, on the main run loop), global concurrent queues
// on a shared thread pool, and private serial queues.
//
// Guarantees:
//  - async() never runs the task inside the call, on any queue.
//  - The main queue and serial queues run tasks one at a time in FIFO order.
//  - sync() returns after the task has run. On the queue the caller is already running
//    (the main queue from the main thread, a serial queue from inside one of its tasks)
//    it runs the task inline instead of deadlocking. sync() to the main queue from another
//    thread needs the main thread to turn its run loop.
//  - after() never runs the task before the delay has passed on pf::Clock.
//  - The thread pool grows when its threads are busy (up to 64 threads), so tasks that
//    block (synchronous requests) do not starve others.
//  - finishDispatchForExit() ends the threads behind every queue but the main one; work
//    dispatched to those queues afterwards is dropped unrun, and sync() then returns at once.

#include <functional>
#include <memory>
#include <stop_token>
#include <string>

namespace pf {

enum class QueuePriority { high, normal, low, background };

class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    using Task = std::function<void()>;

    static std::shared_ptr<DispatchQueue> main();
    static std::shared_ptr<DispatchQueue> global(QueuePriority priority = QueuePriority::normal);
    static std::shared_ptr<DispatchQueue> createSerial(std::string label);

    virtual ~DispatchQueue() = default;

    virtual void async(Task task) = 0;
    void sync(const Task& task);
    // sync() for a thread that must be able to end while it waits (one its owner stops and
    // joins): the wait also ends when `stop` is requested before the task began, and the task
    // then never runs, since what it refers to may be gone once the caller returns. A task
    // already running is waited for. The owner, stopping, so need not turn this queue's loop
    // to join the thread. Answers whether the task ran.
    bool sync(const Task& task, std::stop_token stop);
    void after(double delaySeconds, Task task);

    // Whether the calling thread is running a task of this queue right now (for the main
    // queue: whether it is the main thread).
    virtual bool isCurrent() const = 0;
    const std::string& label() const { return label_; }

protected:
    explicit DispatchQueue(std::string label) : label_(std::move(label)) {}

private:
    std::string label_;
};

// Shorthands in the platform's spelling.
std::shared_ptr<DispatchQueue> mainQueue();
std::shared_ptr<DispatchQueue> globalQueue(QueuePriority priority = QueuePriority::normal);
void dispatchAsync(const std::shared_ptr<DispatchQueue>& queue, DispatchQueue::Task task);
void dispatchSync(const std::shared_ptr<DispatchQueue>& queue, const DispatchQueue::Task& task);
void dispatchAfter(double delaySeconds, const std::shared_ptr<DispatchQueue>& queue, DispatchQueue::Task task);

// The earliest due date of dispatchAfter work still waiting for a queue other than the main
// one (+inf when none). RunLoop::runUntil moves an idle virtual clock there too.
double nextDelayedDispatchDate();

// The process's end (main calls it last, once the application's own background work has
// ended): delayed dispatches not yet due are dropped, the global and serial queues run what
// they hold, then the threads behind them are joined. Called on the main thread it turns the
// main loop meanwhile, for queued work that waits for the main thread.
void finishDispatchForExit();

// For tests, between cases: drops the main loop's pending tasks and timers, cancels delayed
// dispatches not yet due, and waits until the thread pool is idle.
void resetDispatchForTesting();

}  // namespace pf
