#pragma once
// The offline update check, expiry and renaming: at every sign-in and return to the
// foreground the roots are listed again and the job list rebuilt from them (renamed folders
// keep their job by folder id, new folders get a switched-off job, vanished ones lose theirs,
// the Share Folder flags switch jobs on or off); then every switched-on job is compared with
// the server and its change lists filled, and the person is asked once whether to bring the
// copies up to date. Expiry switches jobs off when their time has run out.
//
//   check ─► probe (/Version) ─► relist the roots ─► 1 s ─► compare each job ─► question once
//   a newer check cancels and waits for an older one; a starting download cancels a check
//
// Threads: a check runs on a thread of the engine's; the question, the alerts and the screen
// on the main thread (waiting where the question is asked, and for the overlay to be up
// before the roots are listed); the job list is replaced under
// jobLock; no lock is held across a request or a wait.

#include "offline/OfflineListingLanes.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

namespace qv {

class CloudServiceCommand;
class JobObject;
class OffLineEngineThread;

class OfflineUpdateCheck {
public:
    static constexpr double kSettleSeconds = 1.0;
    static constexpr double kOverlaySeconds = 30.0;
    static constexpr int kMaxDepth = 64;
    static constexpr int kQuestionTag = 111111;

    explicit OfflineUpdateCheck(OffLineEngineThread& owner) : owner_(owner) {}

    void updateALLData();
    // Asks a running check to stop; off the main thread, waits until it has.
    void updateALLDataCancel();
    void isTurnOffFromTime();
    // The question's answer: 0 is "alert_yes".
    void alertViewTag(int tag, int buttonIndex);
    // Posts the start requests of every switched-on job of the root (0 My Folder, 1 Share
    // Folder), after listing the first one's folder as a probe.
    void clickAreaUpdateInOtherThread(int64_t folderType);
    void clickALLUpdate();
    // Moves the job's stored listings (map keys, paths and records) to the new name.
    void changeJobObjectName(JobObject& job, const std::string& newName);

private:
    struct Overlay;
    bool refreshNewFolderList(Overlay& overlay);
    bool compareJobs();
    // One job's walk: what it found, the folders seen.
    struct Comparison {
        JobObject& job;
        OfflineListingLanes& lanes;  // the sub-folders' listings, asked for ahead of the walk
        std::vector<std::string> updates;
        std::vector<std::string> deletions;
        std::set<std::string> seen;
    };
    bool getElementFromPathForUpdate(const std::string& folder, Comparison& walk, int depth);
    // The listing of one of the job's folders, unread when its answer is the last check's
    // (null when the check was cancelled or the job switched off first).
    std::shared_ptr<CloudServiceCommand> listForCheck(JobObject& job, const std::string& path);
    void haveUpdateArea();
    void endCheck();
    void switchOffExpired(JobObject& job, bool keepSwitch);

    OffLineEngineThread& owner_;
    // The running check's pause ends early when it is cancelled or the engine stops.
    std::stop_token pauseToken();
    void cancelPause();

    std::mutex startLock_;  // the start of a check: one at a time takes over
    std::mutex pauseLock_;  // guards pause_
    std::stop_source pause_;
    std::mutex endLock_;  // with checkEnded_: a cancelling caller waits for the check to end
    std::condition_variable checkEnded_;
    std::mutex updateAllLock_;  // lockSetUpdate: one request to update a whole root at a time
};

}  // namespace qv
