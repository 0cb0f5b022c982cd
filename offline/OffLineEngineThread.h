#pragma once
// The offline engine's work: the job list built at every sign-in from the two root listings
// and the saved job strings, the polling thread that steps every job once a second by its
// status, the switch handlers, the saved job strings (the engine's own file, OfflineJobFile),
// and the collaborators for the folder
// download (OfflineFolderDownload) and the update check (OfflineUpdateCheck).
//
//   sign-in ─► initThread ─► job list ─► polling: every 1 s, one event per job (a pass comes
//   at once when a job queues an event: the engine's event signal wakes the sleep)
//     status 0 ─ on: save │ off: clear + save │ start ─► download (2 listing ► 3 files ► 1 done)
//     status 1 ─ off │ start          status 2 ─ off only          status 3 ─ on: row │ off │ start
//
// Threads: initThread on the sign-in's thread (a second call while one runs returns at
// once); the handlers and downloads on the polling thread; the update checks on threads the
// work starts and joins. stopBatch stops and joins them all without turning a run loop (it is
// reached from destructors): a thread waiting for the main thread gives that work up at the
// stop. The settings screen is reached on the main thread only, waiting.

#include "platform/foundation/Types.h"
#include "platform/time/ChangeSignal.h"
#include "storage/offline/OffLineEngineWork.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pf {
class WriteBatch;
}

namespace qv {

class JobObject;
class OffLineBatchThread;
class OffLineSetViewController;
class OfflineFolderDownload;
class OfflineUpdateCheck;
class fileInformation;
struct OfflineEventObject;

class OffLineEngineThread final : public OffLineEngineWork {
public:
    static constexpr const char* kThreadName = "OffLineBatch";
    static constexpr const char* kCheckThreadName = "OffLineCheck";
    static constexpr double kPollSeconds = 1.0;
    static constexpr std::string_view kMyFolderTimeKey = "myfolderTime";

    explicit OffLineEngineThread(OffLineBatchThread& engine);
    ~OffLineEngineThread() override;

    // The work of an engine, when it is this class's.
    static OffLineEngineThread* of(OffLineBatchThread& engine);

    void initThread(bool isAutoLogin) override;
    void stopBatch() override;
    // The job strings into the engine's file (OfflineJobFile), crash-safe, when they changed;
    // "myfolderTime" into the user defaults.
    void saveJobToDisk() override;
    // The same as a record of a download's batch, written durably by its commit.
    void saveJobTo(pf::WriteBatch& batch);
    void isTurnOffFromTime() override;
    // Starts the update check on a thread of the engine's (kCheckThreadName).
    void updateALLData() override;
    // The update check itself, on the caller's thread.
    void runUpdateCheck();

    void runBatch();
    // Calls the handler of the job's status.
    void doAction(const std::shared_ptr<JobObject>& job, const OfflineEventObject& event);
    // Under offlinelock: the job's data cleared, then the job strings saved.
    void clearJobDataAndSaveOEOff(JobObject& job);
    // The settings screen's row of the job redrawn, on the main thread, waiting.
    void refreshRow(const std::shared_ptr<JobObject>& job);
    // Runs on the main thread and waits (inline on the main thread); nothing once the engine
    // stops, and a wait under way ends at the stop with the work unrun, since the main thread
    // may then be joining the caller.
    void onMainThread(const std::function<void()>& work);
    // Runs the work on a thread the engine joins when it stops; false once it has stopped.
    bool startInBackground(std::function<void()> work);

    void setController(const std::weak_ptr<OffLineSetViewController>& screen);
    std::shared_ptr<OffLineSetViewController> controller() const;

    OffLineBatchThread& engine() { return engine_; }
    OfflineFolderDownload& download() { return *download_; }
    OfflineUpdateCheck& check() { return *check_; }
    bool batchFlag() const { return batchFlag_.load(); }
    // Update checks that have returned, whatever they found (tests wait for them).
    int checksFinished() const { return checksFinished_.load(); }
    // Update checks started on the engine's threads (the walk waits until all have returned).
    int checksStarted() const { return checksStarted_.load(); }
    std::stop_token stopToken() const { return stop_.get_token(); }

    // A job for a root record; nothing when its name is not one safe path component.
    static std::shared_ptr<JobObject> makeJob(const std::shared_ptr<fileInformation>& record, int64_t folderType);
    // Counts the events the jobs queue; the jobs' startObserving takes it.
    const std::shared_ptr<pf::ChangeSignal>& eventQueued() const { return eventQueued_; }

private:
    // `seen`: the count of queued events the first sleep waits to move past.
    void batchThread(uint64_t seen);
    void buildJobList(bool isAutoLogin);
    void handle(JobObject& job, const std::shared_ptr<JobObject>& shared, const OfflineEventObject& event);
    void joinThreads();
    // The job file's content, unless it is what was last written (under offlinelock).
    std::optional<pf::Bytes> jobFileContentIfChanged() const;
    void saveExpiryTime();

    OffLineBatchThread& engine_;  // owns this work
    std::unique_ptr<OfflineFolderDownload> download_;
    std::unique_ptr<OfflineUpdateCheck> check_;
    std::atomic<bool> batchFlag_{false};
    const std::shared_ptr<pf::ChangeSignal> eventQueued_ = std::make_shared<pf::ChangeSignal>();
    std::atomic<int> checksFinished_{0};
    std::atomic<int> checksStarted_{0};
    std::stop_source stop_;
    std::mutex threadsLock_;  // guards the threads below
    std::thread polling_;
    struct Helper {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    std::vector<Helper> helpers_;  // joined once ended, at the next start, or at stopBatch
    mutable std::mutex controllerLock_;
    std::weak_ptr<OffLineSetViewController> controller_;
    pf::Bytes jobFileOnDisk_;  // guarded by the engine's offlinelock; emptied at every sign-in
};

}  // namespace qv
