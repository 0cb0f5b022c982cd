#pragma once
// The one object through which commands reach the servers. It holds the storage adaptor,
// keeps the state of the connection and the sign-in, runs each command in one of three
// modes and dispatches it by type to one of its operations; the operation's result code
// and detail error come back in the command.
//
//   doCommand(1, c)   runs c now, on the caller's thread
//   doCommand(2, c)   runs c on the operation queue (at most 3 at a time); returns at once
//   doCommand(3, c)   hands c to the persisted batch queue (addCommand)
//
// doCommand(c), every mode's runner (subclasses wrap it):
//   network unreachable → result 3, detail "no network" (code 1), nothing else
//   → startBatch → dispatch on commandType (1 connect … 20 unregist; others run nothing)
//   → detail "sign in again" (code 11): relogin, and when it answers 1 the command runs
//     once more (never more than once per command)
//   → mode not 1: requestFinished on the main thread, the running thread waiting for it.
//
// Status (a guide, not a lock: commands on the queue and the batch worker set 53 and 3
// side by side):
//
//   101 no adaptor (final)      1 signed out ──connect──▶ 51 ──▶ 2 connected / 102 failed
//   2 ──login──▶ 52 ──▶ 3 signed in / 103 failed        3 ──operation──▶ 53 ──▶ 3
//   any (not 101, 102) ──logout──▶ 1
//
// Threads: doCommand may run on any thread at once; status and the adaptor's fields are
// atomic. The delegate is called on the main thread. Destroy the service from a thread that
// is not one of its queue's (a subclass calls endQueuedCommands() in its destructor, after
// finishBatchWorker()).

#include "CloudServiceSDK/CloudService/CloudServiceDelegate.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class OperationQueue;
class Reachability;
}  // namespace pf

namespace qv {

class BatchQueue;
class BatchThread;
class CloudServiceCommand;
class HistoryBuffer;
class StorageServiceAdaptor;
class TaskInfo;

class CloudService {
public:
    enum Status : int32_t {
        kSignedOut = 1,
        kConnected = 2,
        kSignedIn = 3,
        kConnecting = 51,
        kSigningIn = 52,
        kBusy = 53,
        kNoAdaptor = 101,
        kConnectFailed = 102,
        kSignInFailed = 103,
    };
    enum RunMode : int64_t { kRunNow = 1, kRunQueued = 2, kRunBatch = 3 };
    static constexpr int kMaxConcurrentOperations = 3;
    // Watched for reachability changes; any host the device reaches through its default route.
    static constexpr std::string_view kWatchedHostName = "www.example.com";

    // Clears the process-wide cancel flag. `storage` may be null (status 101).
    explicit CloudService(std::shared_ptr<StorageServiceAdaptor> storage);
    virtual ~CloudService();
    CloudService(const CloudService&) = delete;
    CloudService& operator=(const CloudService&) = delete;

    [[nodiscard]] int32_t status() const { return status_.load(); }
    void setStatus(int32_t status) { status_.store(status); }
    [[nodiscard]] std::shared_ptr<StorageServiceAdaptor> storage() const { return storage_; }

    void setDelegate(std::weak_ptr<CloudServiceDelegate> delegate);
    [[nodiscard]] std::shared_ptr<CloudServiceDelegate> delegate() const;
    // Whether the two callbacks are made at all (both on after creation).
    std::atomic<bool> didFinishSelector{true};
    std::atomic<bool> didBatchFinishSelector{true};

    // ---- running commands
    void doCommand(int64_t runMode, const std::shared_ptr<CloudServiceCommand>& command);
    virtual void doCommand(const std::shared_ptr<CloudServiceCommand>& command);
    // Waits for the commands of the operation queue (they run to their end).
    void finishQueuedCommands();
    // The end of their owner (the service's own end, the session hub's): the commands queued so
    // far that wait to retry (on a clock nobody may move any more) end with their last result,
    // and all of them are waited for, so the wait lasts at most their requests' own time-outs.
    // Commands queued later wait out their retries as before. Not from one of the queue's
    // operations.
    void endQueuedCommands();
    // The application's end: the batch worker stops and is waited for (no run starts
    // afterwards), the queued commands finish, the reachability watch stops and the queue's
    // writer writes what is pending and ends. Commands run now still work. Not from one of
    // the service's own threads.
    void finishBackgroundWork();

    // ---- operations, by command type
    void connect(CloudServiceCommand& command);
    void login(CloudServiceCommand& command);
    void logout(CloudServiceCommand& command);
    void changePassword(CloudServiceCommand& command);
    void regist(CloudServiceCommand& command);
    void unregist(CloudServiceCommand& command);
    void cd(CloudServiceCommand& command);
    void ls(CloudServiceCommand& command);
    void search(CloudServiceCommand& command);
    void mkdir(CloudServiceCommand& command);
    void netPrint(CloudServiceCommand& command);
    void rm(CloudServiceCommand& command);
    void cp(CloudServiceCommand& command);
    void mv(CloudServiceCommand& command);
    void chmod(CloudServiceCommand& command);
    void publish(CloudServiceCommand& command);
    void changeFolderName(CloudServiceCommand& command);
    void updateTime(CloudServiceCommand& command);
    // Transfers; the upload and download code of the storage client provides them.
    virtual void putByMemory(CloudServiceCommand& command);
    virtual void putByFile(CloudServiceCommand& command);
    virtual void get(CloudServiceCommand& command);

    // ---- the batch queue ("command.data") and its worker; the download history ("cache.data")
    static constexpr std::string_view kBatchStarted = "BATCH_STARTED";
    static constexpr std::string_view kBatchStopped = "BATCH_STOPED";

    // Persists the command in the queue; the next startBatch replays it.
    virtual void addCommand(const std::shared_ptr<CloudServiceCommand>& command);
    // Starts the worker unless the user stopped the batch, the network is down or the queue
    // is empty.
    virtual void startBatch();
    // Clears the user's stop, starts the worker and posts "BATCH_STARTED".
    void forceStartBatch();
    // The user's stop: no worker until forceStartBatch; posts "BATCH_STOPED".
    void stopBatch();
    [[nodiscard]] bool forceStopFlag() const { return forceStopFlag_.load(); }
    // Forgets the user's stop without starting the worker (after a forced logout, so that
    // the next session's uploads may run).
    void clearForceStopFlag() { forceStopFlag_ = false; }
    // Stops the worker; removes the entry (its upload file and command file go too), or every
    // entry when none is given (their files stay).
    void cancelCommand(const std::shared_ptr<TaskInfo>& entry);
    [[nodiscard]] int64_t getBatchCount() const;
    // The queue's entries, head first.
    [[nodiscard]] std::vector<std::shared_ptr<TaskInfo>> batchQueue() const;
    // The persisted queue itself (its lock, moving a file into the queue, flushing).
    [[nodiscard]] BatchQueue& batchStore() { return *batchQueue_; }
    // At start-up: the queue and the history from their files, then the worker.
    void readBatchQueueAndCommandHistory();
    // When the application resigns active.
    void writeBatchQueueAndCommandHistory();
    // An upload into a share folder whose target is gone: where it goes instead (nothing here).
    virtual void convertToDefaultUploadSet(CloudServiceCommand& command) { (void)command; }
    [[nodiscard]] HistoryBuffer& historyBuffer() { return *historyBuffer_; }
    // The batch-stop flag of this service's worker, in force while its commands run.
    [[nodiscard]] bool batchStopped() const;
    void setBatchStopped(bool stopped);
    [[nodiscard]] const std::string& cacheDataFilePath() const { return cacheDataFilePath_; }
    [[nodiscard]] const std::string& commandDataFilePath() const { return commandDataFilePath_; }

    // ---- other operations
    // The input option "timestamp" (milliseconds since 1970), else now.
    [[nodiscard]] pf::Date accessTime(const CloudServiceCommand& command) const;
    [[nodiscard]] virtual std::optional<std::string> getPDFFileCountUseCaChe() const { return std::nullopt; }
    void setDicLocalFileUK1Value(const std::string& value, const std::string& key);
    void setDicLocalFileUK2Value(const std::string& value, const std::string& key);
    [[nodiscard]] std::map<std::string, std::string> dicLocalFileUK1() const;
    [[nodiscard]] std::map<std::string, std::string> dicLocalFileUK2() const;
    // The second map's file for one request path; "" when it has none.
    [[nodiscard]] std::string dicLocalFileUK2Value(const std::string& key) const;
    void registerForNetworkReachabilityNotifications();
    virtual void reachabilityChanged(const pf::Notification& notification) { (void)notification; }

protected:
    // Stops the worker and waits for its run to end (subclasses call it in their destructor:
    // the worker runs the overridden doCommand).
    void finishBatchWorker();
    // Copies the adaptor's result and detail error into the command.
    void takeResult(CloudServiceCommand& command, int64_t result) const;

private:
    bool allowsSignedInOperation() const;
    template <class Call>
    void runSignedIn(CloudServiceCommand& command, Call call);
    void dispatch(const std::shared_ptr<CloudServiceCommand>& command);
    void upload(CloudServiceCommand& command);
    void rerunAfterRelogin(const std::shared_ptr<CloudServiceCommand>& command);
    void callRequestFinished(const std::shared_ptr<CloudServiceCommand>& command);

    // Runs a transfer as an operation of a signed-in account (53 while running, 3 after).
    template <class Transfer>
    void runTransfer(Transfer transfer);

    std::atomic<int32_t> status_;
    const std::shared_ptr<StorageServiceAdaptor> storage_;
    mutable std::mutex delegateLock_;
    std::weak_ptr<CloudServiceDelegate> delegate_;
    std::string cacheDataFilePath_;
    std::string commandDataFilePath_;
    mutable std::mutex localFileMapsLock_;
    std::map<std::string, std::string> dicLocalFileUK1_;
    std::map<std::string, std::string> dicLocalFileUK2_;
    std::shared_ptr<pf::Reachability> hostReach_;
    pf::ScopedObserver reachabilityObserver_;
    std::shared_ptr<HistoryBuffer> historyBuffer_;
    std::unique_ptr<BatchQueue> batchQueue_;
    std::unique_ptr<BatchThread> batch_;  // stopped before the rest goes
    std::shared_ptr<std::atomic<bool>> batchStopFlag_;  // batch_'s; kept for queued commands still running
    std::atomic<bool> forceStopFlag_{false};
    // The retry stop of the commands queued from now on, ended and renewed by
    // endQueuedCommands() (a command takes it when it is queued).
    std::stop_token queuedCommandsStop();
    std::mutex queuedCommandsStopLock_;
    std::stop_source queuedCommandsStop_;  // guarded by queuedCommandsStopLock_
    std::unique_ptr<pf::OperationQueue> asyncQueue_;  // last: waited for before the rest goes
};

}  // namespace qv
