#pragma once
// A queue of operations run on its own threads, at most maxConcurrentOperationCount at a time,
// started in the order they were added.
//
// Guarantees:
//  - Never more than maxConcurrentOperationCount operations run at once.
//  - An operation cancelled before it starts never runs; it counts as finished at once.
//    Cancelling a running operation only sets its flag: the body checks isCancelled().
//  - The destructor cancels operations that have not started, waits for running ones and
//    joins every thread of the queue.
//  - All members are thread-safe; an operation may add operations to its own queue, but
//    must not wait for its own queue to finish.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pf {

class Operation {
public:
    using Body = std::function<void(Operation&)>;

    explicit Operation(Body body) : body_(std::move(body)) {}

    void cancel();
    bool isCancelled() const;
    bool isExecuting() const;
    bool isFinished() const;
    // Blocks until the operation has finished (or was cancelled before it started).
    void waitUntilFinished() const;

    // Used by OperationQueue: runs the body unless cancelled, then marks it finished.
    void start();
    void finishWithoutRunning();

private:
    enum class Stage { waiting, executing, finished };
    Body body_;
    mutable std::mutex mutex_;
    mutable std::condition_variable finished_;
    Stage stage_ = Stage::waiting;
    bool cancelled_ = false;
};

class OperationQueue {
public:
    // Stands for "as many as the machine's cores, at least two".
    static constexpr int kDefaultMaxConcurrentOperationCount = -1;

    explicit OperationQueue(std::string name = {});
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void setMaxConcurrentOperationCount(int count);  // values below 1 mean the default
    int maxConcurrentOperationCount() const;

    std::shared_ptr<Operation> addOperation(std::function<void()> body);
    std::shared_ptr<Operation> addOperation(Operation::Body body);

    void cancelAllOperations();
    // Operations added and not yet finished (waiting or running).
    std::size_t operationCount() const;
    // Blocks until every operation added so far has finished. Not from inside an operation.
    void waitUntilAllOperationsAreFinished();
    const std::string& name() const { return name_; }

private:
    void startWorkersIfNeeded();  // caller holds mutex_
    void workerLoop();
    std::size_t effectiveMax() const;

    const std::string name_;
    mutable std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable allFinished_;
    std::deque<std::shared_ptr<Operation>> waiting_;
    std::vector<std::shared_ptr<Operation>> executing_;
    std::vector<std::thread> workers_;
    int maxConcurrent_ = kDefaultMaxConcurrentOperationCount;
    std::size_t running_ = 0;
    std::size_t idleWorkers_ = 0;
    bool shuttingDown_ = false;
};

}  // namespace pf
