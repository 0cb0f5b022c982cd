#pragma once
// The batch worker: takes the queued commands in order, runs them through the command
// service and removes, keeps or moves each entry by its result.
//
//   runBatch ─▶ wait 1 s ─▶ pop (drop unreadable heads) ─┬─ empty: finished callback, end
//                  ▲                                     ├─ no network: end (entry stays)
//                  │                                     └─ run the command, then by result:
//                  │   1 remove, note its path · 29 remove · 4 keep at the head
//                  │   8, 11, 16, 19 stop the batch (entry stays) · 22 on "/SHAREFILE/" with a
//                  │   changed target: requeue at the tail, go on at once · anything else (also
//                  │   an unchanged 22): requeue at the tail, wait 10 s
//                  └──────── while batchFlag ──────────────────────────────────────────────┘
//   Every run that got past its first check posts "BatchCommandCompleted" when at least one
//   command ended with 1 (userInfo {"remoteFileNames": [paths in order of completion]}).
//
// Guarantees: at most one run at a time (runBatch starts one only when batchFlag was false,
// and a thread only when no worker thread is left: a run stopped just before is still on its
// way out, and it goes on as the new run);
// the worker holds the batch lock only inside the queue's operations, never while a command
// runs or while it waits; a stop does not cut a wait short, the run notices it afterwards and
// starts no further command.
// finish() (and the destructor) stops the run and waits for it, its waits cut short; no run
// starts after it.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string_view>

namespace qv {

class BatchQueue;
class CloudServiceCommand;

class BatchThread {
public:
    static constexpr std::string_view kBatchCommandCompleted = "BatchCommandCompleted";
    static constexpr std::string_view kCompletedPathsKey = "remoteFileNames";
    static constexpr double kStartWaitSeconds = 1.0;
    static constexpr double kRetryWaitSeconds = 10.0;
    // The name of the thread a run works on (pf::Thread::currentName).
    static constexpr std::string_view kThreadName = "batch";

    // What the worker asks of the command service.
    struct Service {
        std::function<void(const std::shared_ptr<CloudServiceCommand>&)> doCommand;
        std::function<void()> stopBatch;  // the service's stop: force-stop flag, "BATCH_STOPED"
        std::function<void(CloudServiceCommand&)> convertToDefaultUploadSet;
        std::function<void()> batchFinished;  // the queue ran empty
        // The worker's waits; pf::Clock::sleepFor unless replaced. False when cut short.
        std::function<bool(double seconds, std::stop_token stop)> wait;
    };

    BatchThread(BatchQueue& queue, Service service);
    ~BatchThread();
    BatchThread(const BatchThread&) = delete;
    BatchThread& operator=(const BatchThread&) = delete;

    // Starts a run unless one is wanted or going on.
    void runBatch();
    // Sets the worker's batch-stop flag and clears batchFlag; the run ends at its next check.
    void stopBatch();
    // Stops the run and waits until it has ended (its waits cut short; the command it runs
    // stops between pieces of an upload); runBatch starts nothing afterwards.
    void finish();
    bool batchFlag() const;

    // This worker's batch-stop flag, read between the pieces of an upload that runs under it
    // (StopFlagScope): set when the batch is stopped, cleared when a run starts. Every worker
    // has its own, so a worker that goes stops no one else's uploads.
    [[nodiscard]] std::shared_ptr<std::atomic<bool>> stopFlag() const;

    // Makes a batch-stop flag the one of the requests this thread sends until the scope ends
    // (the worker's own run, a command of the service that owns the worker).
    class StopFlagScope {
    public:
        explicit StopFlagScope(std::atomic<bool>* flag);
        ~StopFlagScope();
        StopFlagScope(const StopFlagScope&) = delete;
        StopFlagScope& operator=(const StopFlagScope&) = delete;

    private:
        std::atomic<bool>* previous_;
    };
    // The flag of the innermost scope on this thread; nullptr outside any.
    [[nodiscard]] static std::atomic<bool>* stopFlagOfThisThread();

private:
    struct State;
    static void batchThread(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
};

}  // namespace qv
