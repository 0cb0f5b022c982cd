#pragma once
// The offline folder engine, as the data hub holds it: its job list, its command store, its
// flags and the briefcase list, which it loads from the offline store's briefcase archive when
// it is made. What it does (the polling thread, the downloads, the update check, the saved job
// strings) is the offline room's work, installed through OffLineEngineWorkSeam; without it
// initThread() only marks the engine started and the other operations are counted.
//
// The engine also holds what the offline listings show: the stored listing commands of the two
// roots (cmdMyFolder, cmdShareFolder), the four rows of the offline root (made with the
// engine, keys "UK_OFFLINE_…", marked offline) and the favourites kept on the device.
//
// Threads: the job list, the job's file maps, the two root commands and the favourites are
// guarded by jobLock, the briefcase list by briefCaseLock; each lock is taken by whoever
// reads or changes what it guards, from any thread. The job list is replaced or changed only
// under jobLock and read as a copy. offlinelock serialises the saving of the job strings and
// the clearing of job data; the order is offlinelock, jobLock, then the command store's lock.
// The flags are atomics. No lock is held across a request, a sleep or a wait for the main
// thread.


#include "platform/foundation/Value.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class CloudServiceCommand;
class JobObject;
class OffLineCMDConfig;
class OffLineEngineWork;
class fileInformation;

class OffLineBatchThread {
public:
    static constexpr const char* kBriefCaseArchive = "/BRIEFCASE/BriefCase";
    static constexpr const char* kBriefCaseArchiveExtension = "cmd";
    static constexpr const char* kBriefCaseFolderKey = "UK_OFFLINE_BRIEFCASEFOLDER";
    static constexpr const char* kMyFolderKey = "UK_OFFLINE_MYFOLDER";
    static constexpr const char* kShareFolderKey = "UK_OFFLINE_SHAREFOLDER";
    static constexpr const char* kFvrtFolderKey = "UK_OFFLINE_FVRTFOLDER";

    OffLineBatchThread();
    ~OffLineBatchThread();
    OffLineBatchThread(const OffLineBatchThread&) = delete;
    OffLineBatchThread& operator=(const OffLineBatchThread&) = delete;

    // isAutoLogin: the sign-in was automatic. Rebuilds the job list and starts the polling
    // thread; a call while another runs returns at once.
    void initThread(bool isAutoLogin);
    // Stops the engine's threads (polling, update checks) and joins them, then removes its jobs'
    // observers. No run loop turns meanwhile, so it may be called from a destructor; a thread
    // waiting for the main thread gives that work up. The engine stays stopped.
    void stopBatch();
    bool isPolling() const { return polling_.load(); }
    bool isStartedByAutoLogin() const { return startedByAutoLogin_.load(); }

    // ---- what the application's life cycle tells the engine
    // On while the application is in the background (the screen is locked).
    std::atomic<bool> isLockScreen{false};
    // Writes the saved job strings; callers hold offlinelock.
    void saveJobToDisk();
    // Switches offline use off when its time has run out.
    void isTurnOffFromTime();
    // Starts the check of every offline folder for changes on a thread of the engine's own,
    // which stopBatch stops and joins; nothing once the engine has stopped. Counted.
    void updateALLData();
    int jobSaves() const { return jobSaves_.load(); }
    int fvrtRefreshes() const { return fvrtRefreshes_.load(); }
    int turnOffChecks() const { return turnOffChecks_.load(); }
    int dataUpdates() const { return dataUpdates_.load(); }

    // The briefcase archive in the offline store; nothing when the store cannot hold it.
    static std::optional<std::string> briefCaseArchivePath();
    // The records of an archive's "Data" value: an empty list for anything but a list of file
    // records (a damaged or foreign archive); entries that are not file records are skipped.
    static std::vector<std::shared_ptr<fileInformation>> briefCaseOf(const std::optional<pf::Value>& archived);

    // ---- the engine's state, shared with its work
    std::recursive_mutex offlinelock;
    std::recursive_mutex jobLock;
    std::vector<std::shared_ptr<JobObject>> targetList;
    // A copy of the job list, taken under jobLock.
    std::vector<std::shared_ptr<JobObject>> jobs();
    const std::shared_ptr<OffLineCMDConfig> cmdConfig;
    std::atomic<bool> isMemoryShort{false};
    std::atomic<bool> isShowDownloadFailedDialog{false};
    std::atomic<bool> isCanShowDialog{true};
    std::atomic<bool> isOfflineDownloading{false};
    std::atomic<bool> isOfflineChecking{false};
    std::atomic<bool> isOfflineCheckingCancel{false};
    std::atomic<bool> isOfflineCheckingCancel2{false};
    std::atomic<bool> isInitOver{false};
    // The activation the update check may ask its question for: seconds since 1970 of the
    // last sign-in or return to the foreground; 0 once consumed.
    std::atomic<double> activeDate{0};
    OffLineEngineWork* work() const { return work_.get(); }
    // Marks every job deleted and replaces the list with an empty one, under jobLock (the
    // engine's thread sees its jobs marked deleted and its list replaced).
    void dropAllJobs();

    // The rows of the offline root, made with the engine; never replaced.
    std::shared_ptr<fileInformation> infoBriefCaseFolder;
    std::shared_ptr<fileInformation> infoMyFolder;
    std::shared_ptr<fileInformation> infoShareFolder;
    std::shared_ptr<fileInformation> infoFvrtFolder;
    // Under jobLock: the stored listings of "/FOLDER" and "/SHAREFOLDER" and the favourites.
    std::shared_ptr<CloudServiceCommand> cmdMyFolder;
    std::shared_ptr<CloudServiceCommand> cmdShareFolder;
    std::vector<std::shared_ptr<fileInformation>> fvrtFolderInfos;
    // Rebuilds fvrtFolderInfos, under jobLock, from the ".fvrt" files of the device's shortcut
    // folder (OfflineShortcutStore), each an offline shortcut record of the user. Counted.
    void refreshFvrtFolderInfos();

    // Empties every job's command map and drops the folder commands and the favourites'
    // records, under jobLock.
    void clearALLData();

    std::recursive_mutex briefCaseLock;
    std::vector<std::shared_ptr<fileInformation>> arrayBriefCase;
    std::vector<std::shared_ptr<fileInformation>> arrayBriefCaseOnline;  // the server's briefcase

private:
    void loadBriefCase();

    std::unique_ptr<OffLineEngineWork> work_;

    std::atomic<bool> polling_{false};
    std::atomic<bool> startedByAutoLogin_{false};
    std::atomic<int> jobSaves_{0};
    std::atomic<int> turnOffChecks_{0};
    std::atomic<int> dataUpdates_{0};
    std::atomic<int> fvrtRefreshes_{0};
};

}  // namespace qv
