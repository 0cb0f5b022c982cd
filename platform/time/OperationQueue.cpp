/*
 * Runs operations on worker threads that are started on demand and kept until the queue is
 * destroyed. addOperation puts an operation in waiting_ and signals a worker, which moves it to
 * executing_, calls start() without the queue's lock and then gives the slot back. An Operation
 * guards its stage and cancel flag with a mutex of its own. The queue may take that mutex while
 * holding its own, and Operation's methods do not take the queue's, so the lock order stays one
 * way.
 */
#include "platform/time/OperationQueue.h"

#include <algorithm>

namespace pf {

void Operation::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
}

bool Operation::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool Operation::isExecuting() const {
    std::lock_guard lock(mutex_);
    return stage_ == Stage::executing;
}

bool Operation::isFinished() const {
    std::lock_guard lock(mutex_);
    return stage_ == Stage::finished;
}

void Operation::waitUntilFinished() const {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return stage_ == Stage::finished; });
}

void Operation::start() {
    {
        std::lock_guard lock(mutex_);
        if (stage_ != Stage::waiting) {
            return;
        }
        // A cancel can still come between the worker's check and this one. Here it is settled
        // under the same lock as the change of stage, so the body either runs or never will.
        if (cancelled_) {
            stage_ = Stage::finished;
            finished_.notify_all();
            return;
        }
        stage_ = Stage::executing;
    }
    // Runs without mutex_, which is not recursive: the body may ask isCancelled() on the operation
    // it is given.
    body_(*this);
    Body released = std::move(body_);  // captured objects die before waiters are released
    released = nullptr;
    std::lock_guard lock(mutex_);
    stage_ = Stage::finished;
    finished_.notify_all();
}

void Operation::finishWithoutRunning() {
    std::lock_guard lock(mutex_);
    if (stage_ == Stage::waiting) {
        stage_ = Stage::finished;
        finished_.notify_all();
    }
}

OperationQueue::OperationQueue(std::string name) : name_(std::move(name)) {}

OperationQueue::~OperationQueue() {
    std::deque<std::shared_ptr<Operation>> dropped;
    {
        std::lock_guard lock(mutex_);
        shuttingDown_ = true;
        // With waiting_ emptied, a worker that sees shuttingDown_ returns; one that is running an
        // operation finishes it first, which is what join() below waits for.
        dropped.swap(waiting_);
    }
    for (const auto& operation : dropped) {
        operation->cancel();
        operation->finishWithoutRunning();
    }
    workAvailable_.notify_all();
    for (auto& worker : workers_) {
        worker.join();
    }
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    {
        std::lock_guard lock(mutex_);
        maxConcurrent_ = count < 1 ? kDefaultMaxConcurrentOperationCount : count;
        startWorkersIfNeeded();
    }
    workAvailable_.notify_all();
}

int OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(mutex_);
    return maxConcurrent_;
}

std::size_t OperationQueue::effectiveMax() const {
    if (maxConcurrent_ >= 1) {
        return static_cast<std::size_t>(maxConcurrent_);
    }
    // hardware_concurrency() may answer 0 when it cannot tell; the floor of two covers that too.
    return std::max<std::size_t>(2, std::thread::hardware_concurrency());
}

std::shared_ptr<Operation> OperationQueue::addOperation(std::function<void()> body) {
    // An empty function becomes an operation that does nothing but still finishes, so waiting for
    // it returns.
    return addOperation(Operation::Body([body = std::move(body)](Operation&) {
        if (body) {
            body();
        }
    }));
}

std::shared_ptr<Operation> OperationQueue::addOperation(Operation::Body body) {
    auto operation = std::make_shared<Operation>(std::move(body));
    {
        std::lock_guard lock(mutex_);
        if (shuttingDown_) {
            operation->cancel();
            operation->finishWithoutRunning();
            return operation;
        }
        waiting_.push_back(operation);
        startWorkersIfNeeded();
    }
    workAvailable_.notify_one();
    return operation;
}

void OperationQueue::startWorkersIfNeeded() {
    // Threads stay until the queue dies, so enough of them for what may run at once is enough.
    std::size_t wanted = std::min(effectiveMax(), running_ + waiting_.size());
    // With a limit of 4, one operation running and two waiting, three threads are wanted. A new
    // thread blocks on mutex_ until the caller lets go of it.
    while (workers_.size() < wanted) {
        workers_.emplace_back([this] { workerLoop(); });
    }
}

void OperationQueue::cancelAllOperations() {
    std::deque<std::shared_ptr<Operation>> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(waiting_);
        for (const auto& operation : executing_) {
            operation->cancel();
        }
        if (running_ == 0) {
            allFinished_.notify_all();
        }
    }
    for (const auto& operation : dropped) {
        operation->cancel();
        operation->finishWithoutRunning();
    }
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard lock(mutex_);
    return waiting_.size() + running_;
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock lock(mutex_);
    allFinished_.wait(lock, [this] { return waiting_.empty() && running_ == 0; });
}

void OperationQueue::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idleWorkers_;
        workAvailable_.wait(lock, [this] {
            // A cancelled operation at the front is taken even when the limit is reached, since
            // discarding it uses no slot. After the limit is lowered, surplus threads stay and are
            // held back here.
            return shuttingDown_ || (!waiting_.empty() && (running_ < effectiveMax() || waiting_.front()->isCancelled()));
        });
        --idleWorkers_;
        if (shuttingDown_ && waiting_.empty()) {
            return;
        }
        if (waiting_.empty()) {
            continue;
        }
        auto operation = waiting_.front();
        waiting_.pop_front();
        if (operation->isCancelled()) {
            operation->finishWithoutRunning();
            if (waiting_.empty() && running_ == 0) {
                allFinished_.notify_all();
            }
            continue;
        }
        // Counted before the lock is released, so that another worker cannot take the same slot.
        ++running_;
        executing_.push_back(operation);
        lock.unlock();
        operation->start();
        lock.lock();
        std::erase(executing_, operation);
        --running_;
        if (waiting_.empty() && running_ == 0) {
            allFinished_.notify_all();
        }
        workAvailable_.notify_one();
    }
}

}  // namespace pf
