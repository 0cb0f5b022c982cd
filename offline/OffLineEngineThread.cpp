/*
 * Runs the offline jobs: it builds one job for each folder, saves their state and carries out
 * their queued events. initThread builds the list from the root listings and the saved job
 * strings, then starts the polling thread and an update check. The polling thread sleeps until an
 * event is queued or the poll time is over, then passes events to handle. All threads share one
 * stop token, which stopBatch raises before joining them. Where both locks are needed, offlinelock
 * is taken before jobLock, and new code must keep that order.
 */
#include "offline/OffLineEngineThread.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "CloudServiceSDK/CloudService/RetryStop.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "offline/OffLineSetViewController.h"
#include "offline/OfflineFileMapRebuild.h"
#include "offline/OfflineFolderDownload.h"
#include "offline/OfflineJobFile.h"
#include "offline/OfflineJobStrings.h"
#include "offline/OfflineUpdateCheck.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WriteBatch.h"
#include "platform/time/Clock.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/LoopTurnBan.h"
#include "platform/time/Thread.h"
#include "storage/files/FolderListing.h"
#include "storage/offline/JobObject.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/offline/OffLineCMDConfig.h"

#include <algorithm>

namespace qv {

namespace {

std::atomic<bool> initThreadRunning{false};  // one initThread at a time in the process

std::shared_ptr<StorageServiceConfig> storageConfig() {
    const auto hub = commonAppDelegate::calDataManger();
    return hub ? hub->storageConfig : nullptr;
}

// Lets through only a name that is a single path component. "a/b", "..", an empty name or one with
// a NUL inside is refused, since joined to a path it would name another place.
bool isSafeComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The first root must match exactly, the other two match anywhere in the key: "/FOLDER/.Trash.x"
// is hidden, "/FOLDER/.Favorite.x" is not.
bool isHiddenMyFolderRoot(const std::string& uk) {
    return uk == "/FOLDER/.Favorite." || uk.find(".Trash.") != std::string::npos ||
           uk.find("/FOLDER/.MySlide.") != std::string::npos;
}

// The stored listing of a root, else the root listed on the server and stored (even failed).
std::shared_ptr<CloudServiceCommand> storedOrListedRoot(const std::string& root, bool isMyFolder) {
    // A stored listing wins, so the server is asked only when there is none. The hidden roots are
    // removed before the listing is stored, which is why a stored one is returned without
    // filtering.
    if (auto stored = CloudServiceCommand::read2CmdFromOffLine(root)) return stored;
    auto listed = FolderListing::getFolderInfo(root, true, false);
    if (!listed) return nullptr;
    if (isMyFolder && listed->outputParameter && listed->outputParameter->fileInfo) {
        auto& records = *listed->outputParameter->fileInfo;
        std::erase_if(records, [](const auto& record) {
            return !record || isHiddenMyFolderRoot(fileInformation::textOf(record->uk));
        });
    }
    (void)listed->write2FileFromOffLine(root);
    return listed;
}

FileInfoList foldersOf(const std::shared_ptr<CloudServiceCommand>& listing) {
    FileInfoList records;
    (void)FolderListing::getFolderInfoFromCmd(listing.get(), records);
    // Null records go together with the plain files, so callers can use each record without a
    // check.
    std::erase_if(records, [](const auto& record) { return !record || !record->isFolder(); });
    return records;
}

std::vector<OfflineJobStrings::Entry> savedEntries(const std::optional<std::string>& text) {
    return OfflineJobStrings::parse(text.value_or(""));
}

}  // namespace

OffLineEngineThread::OffLineEngineThread(OffLineBatchThread& engine)
    : engine_(engine),
      download_(std::make_unique<OfflineFolderDownload>(*this)),
      check_(std::make_unique<OfflineUpdateCheck>(*this)) {}

// The threads work on this object's members, so they are ended before the members are destroyed.
OffLineEngineThread::~OffLineEngineThread() { stopBatch(); }

OffLineEngineThread* OffLineEngineThread::of(OffLineBatchThread& engine) {
    return dynamic_cast<OffLineEngineThread*>(engine.work());
}

// A missing record yields an empty name and so no job, as does any name isSafeComponent refuses.
// The record goes into the field that belongs to the folder type, and readers must choose the
// field by the same type.
std::shared_ptr<JobObject> OffLineEngineThread::makeJob(const std::shared_ptr<fileInformation>& record,
                                                        int64_t folderType) {
    const std::string name = record ? fileInformation::textOf(record->displayName) : std::string();
    if (!isSafeComponent(name)) return nullptr;
    auto job = std::make_shared<JobObject>();
    job->folderName = name;
    job->folderType = folderType;
    (folderType == 0 ? job->infoJobMyFolder : job->infoJob) = record;
    return job;
}

// A second call during a running one returns at once and does not wait for the list. isInitOver is
// set after the build because both save methods do nothing until then, which keeps an unfinished
// list from replacing the job file.
void OffLineEngineThread::initThread(bool isAutoLogin) {
    if (initThreadRunning.exchange(true)) return;
    buildJobList(isAutoLogin);
    initThreadRunning = false;
    engine_.isInitOver = true;
}

void OffLineEngineThread::buildJobList(bool isAutoLogin) {
    engine_.dropAllJobs();
    {
        std::lock_guard offline(engine_.offlinelock);
        // With the last written content forgotten, the next save counts as a change and writes the
        // file.
        jobFileOnDisk_.clear();
    }
    engine_.activeDate = pf::Clock::currentTime();
    const auto myRoot = storedOrListedRoot("/FOLDER", true);
    const auto shareRoot = storedOrListedRoot("/SHAREFOLDER", false);

    // The job strings are read once, here.
    const OfflineJobFile::Strings strings = OfflineJobFile::read();
    const auto& folderStrings = strings.myFolder;
    const auto& shareStrings = strings.shareFolder;
    // Lost job strings after an automatic sign-in count as none; the person is told.
    const bool stringsLost = isAutoLogin && (!folderStrings || !shareStrings);
    if (stringsLost) {
        pf::DispatchQueue::main()->async([] {
            (void)AlertView::alertWithTitle("", pf::localized("offline_reload_local_folder_settings"),
                                            std::vector<std::string>{pf::localized("alert_ok")},
                                            std::vector<AlertView::Block>{[] {}}, "", nullptr);
        });
    }
    const auto myEntries = savedEntries(folderStrings);
    const auto shareEntries = savedEntries(shareStrings);
    const auto config = storageConfig();
    // The value 0 is the one that forbids offline share folders; without a configuration they are
    // allowed.
    const bool shareForbidden = config && config->disableOfflineShareFolder.load() == 0;

    std::vector<std::shared_ptr<JobObject>> jobs;
    for (const auto& record : foldersOf(myRoot)) {
        const std::string uk = fileInformation::textOf(record->uk);
        if (uk == "/FOLDER/.MEMO." || uk.find("/.CHAT.") != std::string::npos) continue;
        auto job = makeJob(record, 0);
        if (!job) continue;
        const auto saved = OfflineJobStrings::find(myEntries, job->folderName);
        // The job file lists only the folders that are switched on, so an own folder without an
        // entry is off.
        job->isDel = !saved;
        if (saved) {
            // handle starts a download from status 0, 1 or 3 but not from 2, so a saved 2 goes
            // back to 0 and can start again. Other values stay: a saved 3 remains 3.
            job->status = saved->status == 2 ? 0 : saved->status;
            job->data->downloadIndex = saved->downloadIndex;
            job->data->downloadCount = saved->downloadCount;
        }
        jobs.push_back(std::move(job));
    }
    for (const auto& record : foldersOf(shareRoot)) {
        auto job = makeJob(record, 1);
        if (!job) continue;
        const auto saved = OfflineJobStrings::find(shareEntries, job->folderName);
        // A saved entry keeps the share on unless the server's flag is 0; without an entry only
        // flag 2 turns it on. A flag of 1 thus means on with an entry and off without one. The ban
        // below overrides both.
        job->isDel = saved ? record->offlineflg == 0 : record->offlineflg != 2;
        if (shareForbidden) job->isDel = true;
        if (saved) {
            job->status = saved->status == 2 ? 0 : saved->status;
            job->data->downloadIndex = saved->downloadIndex;
            job->data->downloadCount = saved->downloadCount;
        }
        jobs.push_back(std::move(job));
    }
    // The jobs are filled and connected to eventQueued_ before they enter targetList, so no other
    // thread meets a half-built job there.
    for (const auto& job : jobs) {
        OfflineFileMapRebuild::getElementALLFromLocalPath(job->folderType == 0 ? job->infoJobMyFolder : job->infoJob,
                                                          *job->data, *engine_.cmdConfig);
        job->startObserving(eventQueued_);
    }
    {
        std::lock_guard lock(engine_.jobLock);
        engine_.targetList = jobs;
        engine_.cmdMyFolder = myRoot;
        engine_.cmdShareFolder = shareRoot;
    }
    {
        std::lock_guard offline(engine_.offlinelock);
        // saveJobToDisk would return without writing otherwise, since initThread sets the flag
        // only after this method.
        if (stringsLost) engine_.isInitOver = true;  // written at once
        saveJobToDisk();
    }
    runBatch();
    isTurnOffFromTime();
    if (config) config->isCanCheckTimeMyFolder = true;
    updateALLData();
}

void OffLineEngineThread::saveJobToDisk() {
    if (!engine_.isInitOver) return;
    // buildJobList and clearJobDataAndSaveOEOff call in here with offlinelock already held, so it
    // must remain a lock that the same thread can take twice.
    std::lock_guard offline(engine_.offlinelock);
    // Crash-safe: a switch of the settings screen or a job's end; a download's counters go
    // through its batch (saveJobTo).
    if (const auto content = jobFileContentIfChanged(); content && OfflineJobFile::write(*content)) {
        // Remembered only after a successful write, so a failed one is tried again at the next
        // save.
        jobFileOnDisk_ = *content;
    }
    saveExpiryTime();
}

void OffLineEngineThread::saveJobTo(pf::WriteBatch& batch) {
    if (!engine_.isInitOver) return;
    std::lock_guard offline(engine_.offlinelock);
    const auto file = OfflineJobFile::path();
    // Without a path for the job file nothing is added to the batch, but the expiry time is still
    // stored.
    if (const auto content = file ? jobFileContentIfChanged() : std::nullopt) {
        batch.addRecord(*file, *content);
        jobFileOnDisk_ = *content;
    }
    saveExpiryTime();
}

// The caller must hold offlinelock, which guards jobFileOnDisk_. Jobs marked isDel are left out,
// and that absence is how the next start knows they are off. Nullopt means the content equals what
// was last written.
std::optional<pf::Bytes> OffLineEngineThread::jobFileContentIfChanged() const {
    std::vector<OfflineJobStrings::Entry> mine;
    std::vector<OfflineJobStrings::Entry> shared;
    {
        std::lock_guard lock(engine_.jobLock);
        for (const auto& job : engine_.targetList) {
            if (!job || job->isDel || (job->folderType != 0 && job->folderType != 1)) continue;
            (job->folderType == 0 ? mine : shared)
                .push_back({job->folderName, job->status.load(), job->data->downloadIndex, job->data->downloadCount});
        }
    }
    pf::Bytes content = OfflineJobFile::encode(OfflineJobStrings::format(mine), OfflineJobStrings::format(shared));
    if (content == jobFileOnDisk_) return std::nullopt;
    return content;
}

void OffLineEngineThread::saveExpiryTime() {
    // "myfolderTime" stays in the user defaults: the storage configuration reads it there at
    // start-up. The defaults write it only when it changed.
    const auto config = storageConfig();
    const double expires = config ? config->disapperTimeMyFolder.get().secondsSince1970 : 0.0;
    pf::UserDefaults::standard().setObjects({{std::string(kMyFolderTimeKey), pf::Value(pf::format("%f", expires))}});
}

void OffLineEngineThread::isTurnOffFromTime() { check_->isTurnOffFromTime(); }

void OffLineEngineThread::updateALLData() {
    // Counted before the thread exists, so checksFinished_ cannot run ahead of it; a refused start
    // takes the count back.
    ++checksStarted_;
    const bool started = startInBackground([this] {
        pf::Thread::nameCurrentThread(kCheckThreadName);
        runUpdateCheck();
    });
    if (!started) --checksStarted_;
}

void OffLineEngineThread::runUpdateCheck() {
    if (!stop_.stop_requested()) check_->updateALLData();
    // Counted even when the stop made the check be skipped, so that started and finished checks
    // still balance.
    ++checksFinished_;
}

void OffLineEngineThread::runBatch() {
    std::lock_guard lock(threadsLock_);
    // The stop is tested under threadsLock_, the lock joinThreads takes after the stop is
    // requested. A thread is therefore either started in time to be joined or not started at all.
    // batchFlag_ allows one polling thread.
    if (stop_.stop_requested() || batchFlag_.exchange(true)) return;
    // Read here, not on the new thread: an event queued while it starts wakes its first sleep.
    polling_ = std::thread([this, seen = eventQueued_->generation()] { batchThread(seen); });
}

void OffLineEngineThread::batchThread(uint64_t seen) {
    pf::Thread::nameCurrentThread(kThreadName);
    const std::stop_token stop = stop_.get_token();
    RetryStop::setForThisThread(stop);
    const RequestWait::OwnStopScope ownStop;
    while (batchFlag_.load()) {
        if (!eventQueued_->waitForChange(seen, kPollSeconds, stop)) break;
        // Read before the pass: an event queued during it brings the next pass at once.
        seen = eventQueued_->generation();
        // Each pass takes one event from each job, so a folder with many events does not keep the
        // others waiting for all of them. The flag is read between jobs, so a stop does not have
        // to wait for the rest of the list.
        for (const auto& job : engine_.jobs()) {
            if (!batchFlag_.load()) break;
            doAction(job, job->getNextEvent());
        }
    }
}

bool OffLineEngineThread::startInBackground(std::function<void()> work) {
    std::lock_guard lock(threadsLock_);
    if (stop_.stop_requested()) return false;
    // Threads that have ended are joined here, so that every return to the foreground does
    // not leave one behind.
    std::erase_if(helpers_, [](Helper& helper) {
        if (!helper.ended->load()) return false;
        helper.thread.join();
        return true;
    });
    // Shared by the thread and its Helper entry, so it outlives whichever goes first and stays put
    // when the vector moves its entries.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([stop = stop_.get_token(), work = std::move(work), ended] {
        RetryStop::setForThisThread(stop);
        const RequestWait::OwnStopScope ownStop;
        work();
        // Comes last, so joining a thread whose flag is set waits only for it to leave this
        // function.
        ended->store(true);
    });
    helpers_.push_back({std::move(thread), std::move(ended)});
    return true;
}

void OffLineEngineThread::stopBatch() {
    // No run loop turns here: the stop is reached from the hub's and the engine's destructors.
    // A thread waiting for the main thread gives its work up at the stop (onMainThread), so
    // the joins need nothing of this thread's loop.
    const pf::LoopTurnBan ban("the offline engine's stop (OffLineEngineThread::stopBatch)");
    // All three signals go out before the join; otherwise the join would wait for a sleeping or
    // still working thread. The stop is final: runBatch and startInBackground start nothing after
    // it, and a second call finds no threads left.
    batchFlag_ = false;
    stop_.request_stop();
    check_->updateALLDataCancel();
    joinThreads();
}

// Moves the threads out under the lock but joins them without it, because a thread still running
// may itself need threadsLock_, as updateALLData does through startInBackground.
void OffLineEngineThread::joinThreads() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(threadsLock_);
        for (auto& helper : helpers_) threads.push_back(std::move(helper.thread));
        helpers_.clear();
        if (polling_.joinable()) threads.push_back(std::move(polling_));
    }
    for (auto& thread : threads) {
        // The engine may be released on one of its own threads: that one ends by itself.
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();
        } else {
            thread.join();
        }
    }
}

void OffLineEngineThread::doAction(const std::shared_ptr<JobObject>& job, const OfflineEventObject& event) {
    // Events of a missing job or of one with status 9 or higher are dropped.
    if (job && job->status.load() < 9) handle(*job, job, event);
}

// The status is read once and decides which events count. Switching on saves only at 0 and merely
// redraws the row at 3; switching off works up to 3; a download begins at 0, 1 or 3. Any other
// pair is ignored. job and shared are the same object, and shared keeps it alive for the download
// and the row update.
void OffLineEngineThread::handle(JobObject& job, const std::shared_ptr<JobObject>& shared, const OfflineEventObject& event) {
    const int64_t status = job.status.load();
    switch (event.event) {
        case OfflineEventObject::kSwitchOn:
            if (status == 0) {
                saveJobToDisk();
                refreshRow(shared);
            } else if (status == 3) {
                refreshRow(shared);
            }
            return;
        case OfflineEventObject::kSwitchOff:
            if (status > 3) return;
            clearJobDataAndSaveOEOff(job);
            refreshRow(shared);
            return;
        case OfflineEventObject::kStartDownload:
            if (status == 0 || status == 1 || status == 3) download_->run(shared, event);
            return;
        default:
            return;
    }
}

void OffLineEngineThread::clearJobDataAndSaveOEOff(JobObject& job) {
    // Held across clearing and saving, so no other save can come between the two. jobLock is
    // released first, since building the file content takes it again.
    std::lock_guard offline(engine_.offlinelock);
    {
        std::lock_guard lock(engine_.jobLock);
        job.clearData(engine_.cmdConfig.get());
    }
    saveJobToDisk();
}

void OffLineEngineThread::setController(const std::weak_ptr<OffLineSetViewController>& screen) {
    std::lock_guard lock(controllerLock_);
    controller_ = screen;
}

// Gives a strong pointer for the moment of use, or null when the screen is gone. Call it on the
// main thread, so that the screen's last reference is not dropped elsewhere.
std::shared_ptr<OffLineSetViewController> OffLineEngineThread::controller() const {
    std::lock_guard lock(controllerLock_);
    return controller_.lock();
}

// Waits for the work to finish, but at a stop it can return without the work having run, so
// callers must not depend on its effect.
void OffLineEngineThread::onMainThread(const std::function<void()>& work) {
    (void)pf::DispatchQueue::main()->sync(work, stop_.get_token());
}

void OffLineEngineThread::refreshRow(const std::shared_ptr<JobObject>& job) {
    // No settings screen, no row: the download does not wait for the main thread after every
    // file. (The screen is only looked at, never held, off the main thread.)
    {
        std::lock_guard lock(controllerLock_);
        if (controller_.expired()) return;
    }
    onMainThread([this, job] {
        // Looked up again here because the screen may have closed between the test above and this
        // turn of the main thread.
        if (const auto screen = controller()) screen->ChangeLabelStatus(job);
    });
}

}  // namespace qv
