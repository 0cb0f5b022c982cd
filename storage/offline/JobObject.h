#pragma once
// One top-level folder of My Folder or Share Folder that the offline engine keeps on the
// device or not, with its queue of requests. The job takes its requests from the
// notifications "OEON_BUTTON" (switch on), "OEOFF_BUTTON" (switch off),
// "OESTART_DOWNLOAD_BUTTON" (start the download) and "UPDATE_PASTE_BUTTON" (a start naming no
// folder, dropped when handled); the engine's polling thread takes one request per pass.
//
// Intake: a switch request is queued when its "filename" is the job's name and its "uk"
// ("/FOLDER/<name>" or "/SHAREFOLDER/<name>") names the job's root; a start request the same
// with "filepath", and only while no start request waits.
//
// Threads: the queue has its own lock and keeps its order; the flags and the status are
// atomics; the name is changed through setFolderName (under the engine's jobLock, which also
// guards the file sets and rightFilesArray). The observers are registered by startObserving()
// and removed by stopObserving() or the destructor, which waits for a delivery in progress.
// Every queued request counts a change of the signal startObserving() was given, after the
// queue's lock is let go: the engine's polling thread wakes for it instead of sleeping its
// pass out.

#include "storage/offline/OffLineData.h"
#include "storage/offline/OfflineEventObject.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/time/ChangeSignal.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class OffLineCMDConfig;
class fileInformation;

class JobObject {
public:
    static constexpr std::string_view kOEOnButton = "OEON_BUTTON";
    static constexpr std::string_view kOEOffButton = "OEOFF_BUTTON";
    static constexpr std::string_view kOEStartDownloadButton = "OESTART_DOWNLOAD_BUTTON";
    static constexpr std::string_view kUpdatePasteButton = "UPDATE_PASTE_BUTTON";

    JobObject() = default;
    ~JobObject();
    JobObject(const JobObject&) = delete;
    JobObject& operator=(const JobObject&) = delete;

    std::atomic<int64_t> status{0};
    std::string folderName;   // unescaped; see setFolderName
    int64_t folderType = -1;  // 0 My Folder, 1 Share Folder, -1 neither
    std::atomic<bool> isDel{false};         // the job is switched off
    std::atomic<bool> isDownloading{false};  // files of the job are being downloaded now
    std::shared_ptr<OffLineData> data = std::make_shared<OffLineData>();
    std::shared_ptr<OffLineData> dataNew = std::make_shared<OffLineData>();   // the running download's listings
    // The listings of the last check, or of the running one as far as it came: a folder whose
    // answer is the same at the next check keeps its listing, not read again.
    std::shared_ptr<OffLineData> dataNew2 = std::make_shared<OffLineData>();
    std::shared_ptr<fileInformation> infoJob;          // Share Folder: the root listing's record
    std::shared_ptr<fileInformation> infoJobMyFolder;  // My Folder: the root listing's record
    std::vector<std::string> rightFilesArray;  // file keys the last download walk found

    // "/FOLDER/<name>" or "/SHAREFOLDER/<name>", unescaped.
    std::string serverPath() const;
    std::string name() const;
    void setFolderName(const std::string& name);

    // `eventQueued` (may be null) counts every request queued from now on.
    void startObserving(std::shared_ptr<pf::ChangeSignal> eventQueued = nullptr);
    void stopObserving();

    // The oldest queued event, or an event 0.
    OfflineEventObject getNextEvent();
    size_t queuedEvents() const;

    // The intake of the notifications (public so that tests and the engine may hand one in).
    void exeOEOnButton(const pf::Notification& notification);
    void exeOEOffButton(const pf::Notification& notification);
    void exeOEStartButton(const pf::Notification& notification);
    void receiveUIEvent(const pf::Notification& notification);

    // Status 0, the job's stored listings removed from the store, the three file sets cleared,
    // the queue emptied; the switch, name, type and records stay. Callers hold offlinelock.
    void clearData(OffLineCMDConfig* store);
    // Deletes the copies of the file keys in the map that the last walk did not find.
    void clearFilesAfterDownloadFinish();

    // 1 for "/SHAREFOLDER…", 0 for "/FOLDER…", else -1.
    static int64_t folderTypeOfKey(const std::string& uk);

private:
    bool namesThisJob(const pf::Notification& notification, const char* nameKey) const;
    void enqueue(int32_t code, const pf::Notification& notification);
    void signalEventQueued() const;

    mutable std::mutex nameLock_;
    mutable std::mutex eventLock_;
    std::deque<OfflineEventObject> eventQueue_;
    std::vector<pf::ScopedObserver> observers_;
    std::shared_ptr<pf::ChangeSignal> eventQueued_;  // set before the observers exist
};

}  // namespace qv
