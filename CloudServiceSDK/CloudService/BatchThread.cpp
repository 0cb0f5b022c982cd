/*
 * Runs the queued commands one at a time on a detached thread that shares ownership of State, so
 * the thread can finish its bookkeeping whatever becomes of the worker object. batchFlag says a
 * run is wanted, stopFlag reaches the command under way, and the shutdown source ends the waits
 * for good. Whether a thread starts, carries on or leaves is decided under one mutex, so a restart
 * cannot fall between a thread's last check and its end.
 */
#include "CloudServiceSDK/CloudService/BatchThread.h"

#include "CloudServiceSDK/CloudService/BatchQueue.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/time/Clock.h"
#include "platform/time/Thread.h"

#include <thread>
#include <vector>

namespace qv {

struct BatchThread::State {
    // Held by reference: the queue has to outlive the last run, which finish() waits for.
    BatchQueue& queue;
    Service service;
    std::atomic<bool> batchFlag{false};
    std::atomic<bool> stopFlag{false};
    std::stop_source shutdown;  // cuts waits short when the worker object goes
    std::mutex lock;
    std::condition_variable ended;
    int runs = 0;
    // A worker thread is between its start and its last look at batchFlag (under `lock`).
    bool working = false;

    State(BatchQueue& q, Service s) : queue(q), service(std::move(s)) {
        // Filled in here because the loop calls wait untested. doCommand is called untested too,
        // so the caller has to supply it; the other callbacks may stay empty.
        if (!service.wait) service.wait = [](double seconds, std::stop_token stop) { return pf::Clock::sleepFor(seconds, stop); };
    }
};

namespace {

std::string remoteFileNameOf(const CloudServiceCommand& command) {
    return command.inputParameter ? command.inputParameter->remoteFileName : std::string();
}

bool isStopResult(int64_t result) {
    return result == ResultCode::kStorageFull || result == ResultCode::kTooLarge ||
           result == ResultCode::kUnauthorized || result == ResultCode::kServerError;
}

// One slot per thread. Each scope keeps the previous value and puts it back, so nested scopes must
// end in reverse order on the thread that opened them.
thread_local std::atomic<bool>* stopFlagInScope = nullptr;

}  // namespace

BatchThread::StopFlagScope::StopFlagScope(std::atomic<bool>* flag) : previous_(stopFlagInScope) {
    stopFlagInScope = flag;
}

BatchThread::StopFlagScope::~StopFlagScope() { stopFlagInScope = previous_; }

std::atomic<bool>* BatchThread::stopFlagOfThisThread() { return stopFlagInScope; }

std::shared_ptr<std::atomic<bool>> BatchThread::stopFlag() const {
    // Shares ownership of the whole State while pointing at the flag, so a holder can still read
    // it after the worker object is gone.
    return std::shared_ptr<std::atomic<bool>>(state_, &state_->stopFlag);
}

BatchThread::BatchThread(BatchQueue& queue, Service service)
    : state_(std::make_shared<State>(queue, std::move(service))) {}

BatchThread::~BatchThread() { finish(); }

// Must not be called from a callback on the worker thread: runs falls only after that callback has
// returned, so the wait would never end.
void BatchThread::finish() {
    stopBatch();
    state_->shutdown.request_stop();
    std::unique_lock guard(state_->lock);
    state_->ended.wait(guard, [&] { return state_->runs == 0; });
}

void BatchThread::runBatch() {
    bool expected = false;
    if (!state_->batchFlag.compare_exchange_strong(expected, true)) return;
    {
        // Checked under the lock finish() waits with: a run either counts or never starts.
        std::lock_guard guard(state_->lock);
        if (state_->shutdown.stop_requested()) {
            state_->batchFlag.store(false);
            return;
        }
        state_->stopFlag.store(false);
        // A stopped run that has not yet taken its last look at the flag goes on as this one.
        if (state_->working) return;
        state_->working = true;
        // Counted before the thread exists, so finish() cannot see zero while one is about to
        // start.
        ++state_->runs;
    }
    std::thread([state = state_] {
        pf::Thread::nameCurrentThread(std::string(kThreadName));
        for (;;) {
            batchThread(state);
            std::lock_guard guard(state->lock);
            // If runBatch set the flag again after the pass ended, this thread makes another pass;
            // runBatch saw working set and started no thread.
            if (!state->batchFlag.load() || state->shutdown.stop_requested()) {
                state->working = false;
                --state->runs;
                state->ended.notify_all();
                return;
            }
        }
    }).detach();
}

bool BatchThread::batchFlag() const { return state_->batchFlag.load(); }

void BatchThread::stopBatch() {
    // Set before batchFlag is cleared: in the opposite order a new run could start in between,
    // clear stopFlag, and then have it set again by this stop.
    state_->stopFlag.store(true);
    state_->batchFlag.store(false);
}

void BatchThread::batchThread(const std::shared_ptr<State>& state) {
    if (!state->batchFlag.load()) return;
    const StopFlagScope scope(&state->stopFlag);
    const RequestWait::OwnStopScope ownStop;  // the batch stop ends its requests, not the cancel flag
    auto& queue = state->queue;
    const auto& service = state->service;
    const auto stop = state->shutdown.get_token();
    std::vector<std::string> completed;
    for (;;) {
        // Comes before every command, not only the first: after an ordinary failure the next one
        // starts 11 s later, 10 s from the retry wait and 1 s here.
        if (!service.wait(kStartWaitSeconds, stop)) break;
        if (!state->batchFlag.load()) break;  // stopped while it waited: no command starts
        bool done = false;
        std::shared_ptr<CloudServiceCommand> command;
        while (!done) command = queue.popCommand(done);
        if (!command) {
            // Cleared before the callback, so that batchFinished may call runBatch; this thread
            // then takes up the new run.
            state->batchFlag.store(false);
            if (service.batchFinished) service.batchFinished();
            break;
        }
        // Asked only once a command is in hand, so an empty queue reports its end even without a
        // network.
        if (!CurrentNetworkStatus::reachable()) {
            state->batchFlag.store(false);
            break;
        }
        service.doCommand(command);
        const int64_t result = command->commandRes;
        // Copied before the conversion, which may change the command's name; comparing the two
        // afterwards shows whether it did.
        const std::string target = remoteFileNameOf(*command);
        bool wait = false;
        if (result == ResultCode::kSuccess) {
            completed.push_back(target);
            // Removed by entry, not as the head, since the queue may have changed while the
            // command ran without the batch lock.
            queue.removeEntry(command->task);
        } else if (result == ResultCode::kLocalFileMissing) {
            queue.removeEntry(command->task);
        } else if (result == ResultCode::kCancelled) {
            // stays at the head
        } else if (isStopResult(result)) {
            // batchFlag is not cleared here: unless the service's stop leads to stopBatch(), the
            // same head is taken again.
            if (service.stopBatch) service.stopBatch();
        } else {
            if (result == ResultCode::kGone && target.starts_with("/SHAREFILE/") && service.convertToDefaultUploadSet) {
                service.convertToDefaultUploadSet(*command);
            }
            // A target that did not change would only fail again at once: wait like any failure.
            wait = !(result == ResultCode::kGone && remoteFileNameOf(*command) != target);
            (void)queue.moveToTail(*command);
        }
        if (wait && !service.wait(kRetryWaitSeconds, stop)) break;
        if (!state->batchFlag.load()) break;
    }
    // Reached from every exit of the loop, so a stopped run still reports what it completed.
    if (!completed.empty()) {
        pf::Value::Array paths(completed.begin(), completed.end());
        pf::NotificationCenter::defaultCenter().post(
            std::string(kBatchCommandCompleted), nullptr,
            pf::Value::dictionary({{std::string(kCompletedPathsKey), pf::Value(std::move(paths))}}));
    }
}

}  // namespace qv
