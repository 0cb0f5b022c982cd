#pragma once
// The offline folder engine, as the data hub holds it: an idle engine with its job list and
// the briefcase list, which it loads from the offline store's briefcase archive when it is
// made. initThread() marks it started after a sign-in; stopBatch() clears the polling flag
// (a polling thread ends after its current pass).
//
// The engine also holds what the offline listings show: the stored listing commands of the two
// roots (cmdMyFolder, cmdShareFolder), the four rows of the offline root (made with the
// engine, keys "UK_OFFLINE_…", marked offline) and the favourites kept on the device.
//
// Threads: the job list, the job's file maps, the two root commands and the favourites are
// guarded by jobLock, the briefcase list by briefCaseLock; each lock is taken by whoever
// reads or changes what it guards, from any thread.


#include "platform/foundation/Value.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class CloudServiceCommand;
class fileInformation;
struct JobObject;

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

    // isAutoLogin: the sign-in was automatic.
    void initThread(bool isAutoLogin);
    void stopBatch();
    bool isPolling() const { return polling_.load(); }
    bool isStartedByAutoLogin() const { return startedByAutoLogin_.load(); }

    // ---- what the application's life cycle tells the engine (the engine's own work on them
    // comes with the offline folders; until then each call is counted)
    // On while the application is in the background (the screen is locked).
    std::atomic<bool> isLockScreen{false};
    // Writes the job list; callers hold jobLock.
    void saveJobToDisk() { ++jobSaves_; }
    // Switches offline use off when its time has run out.
    void isTurnOffFromTime() { ++turnOffChecks_; }
    // Checks every offline folder for changes; runs on a thread of its own.
    void updateALLData() { ++dataUpdates_; }
    int jobSaves() const { return jobSaves_.load(); }
    int fvrtRefreshes() const { return fvrtRefreshes_.load(); }
    int turnOffChecks() const { return turnOffChecks_.load(); }
    int dataUpdates() const { return dataUpdates_.load(); }

    // The briefcase archive in the offline store; nothing when the store cannot hold it.
    static std::optional<std::string> briefCaseArchivePath();
    // The records of an archive's "Data" value: an empty list for anything but a list of file
    // records (a damaged or foreign archive); entries that are not file records are skipped.
    static std::vector<std::shared_ptr<fileInformation>> briefCaseOf(const std::optional<pf::Value>& archived);

    std::recursive_mutex jobLock;
    std::vector<std::shared_ptr<JobObject>> targetList;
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

    std::atomic<bool> polling_{false};
    std::atomic<bool> startedByAutoLogin_{false};
    std::atomic<int> jobSaves_{0};
    std::atomic<int> turnOffChecks_{0};
    std::atomic<int> dataUpdates_{0};
    std::atomic<int> fvrtRefreshes_{0};
};

}  // namespace qv
