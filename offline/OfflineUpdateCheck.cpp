/*
 * Compares the switched-on jobs (isDel false) with the server and, when something differs, asks
 * whether to download. updateALLData runs one check: refreshNewFolderList rebuilds the job list
 * from the two root listings, a pause follows, compareJobs walks each job's tree and fills
 * updateFiles and deleteFiles, and endCheck wakes a waiting updateALLDataCancel. The walk compares
 * the server's answer with the job's data map; dataNew2 keeps the last check's listings, so that
 * an unchanged answer need not be read again. Maps and lists change under jobLock, which is not
 * held across a listing. Apart from the check, isTurnOffFromTime switches expired jobs off.
 */
#include "offline/OfflineUpdateCheck.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/StorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "offline/OffLineEngineThread.h"
#include "offline/OffLineSetViewController.h"
#include "offline/OfflineDownloadFailure.h"
#include "offline/OfflineFolderDownload.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/time/Clock.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/RunLoop.h"
#include "platform/time/Thread.h"
#include "platform/ui/NavigationController.h"
#include "storage/files/FolderListing.h"
#include "storage/offline/JobObject.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/offline/OffLineCMDConfig.h"
#include "storage/offline/OfflineCopies.h"
#include "storage/facade/StorageServiceLogic.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace qv {

namespace {

std::shared_ptr<StorageServiceConfig> checkConfig() {
    const auto hub = commonAppDelegate::calDataManger();
    return hub ? hub->storageConfig : nullptr;
}

int64_t probeServer() {
    const auto service = commonAppDelegate::cloudSrv();
    const auto storage = service ? service->storage() : nullptr;
    // No service or no storage counts as a failed probe, so no check starts.
    return storage ? storage->connect() : ResultCode::kFailed;
}

bool overlayHidden() {
    const auto config = commonAppDelegate::config();
    return config && config->isHiddenOfflineRealTime;
}

// The trash is matched anywhere in the key, the other two as exact keys. These records are taken
// out of the root listing itself, so they are missing from the saved listing as well as from the
// jobs.
bool isDroppedMyFolderRoot(const std::string& uk) {
    return uk == "/FOLDER/.Favorite." || uk.find(".Trash.") != std::string::npos || uk == "/FOLDER/.MySlide.";
}

std::shared_ptr<CloudServiceCommand> listedOrNull(const std::string& path, bool isRealTime) {
    auto listing = FolderListing::getFolderInfo(path, true, isRealTime);
    if (!listing) return nullptr;
    const int64_t result = listing->commandRes;
    // Not found counts as an answer. Any other failure becomes null, on which refreshNewFolderList
    // returns before it has touched the job list.
    return result == ResultCode::kSuccess || result == ResultCode::kNotFound ? listing : nullptr;
}

FileInfoList rootFolders(const std::shared_ptr<CloudServiceCommand>& listing) {
    FileInfoList records;
    (void)FolderListing::getFolderInfoFromCmd(listing.get(), records);
    // Files lying directly in a root are dropped here, so a job is made for folders only.
    std::erase_if(records, [](const auto& record) { return !record || !record->isFolder(); });
    return records;
}

const fileInformation* recordOf(const JobObject& job) {
    // Jobs of type 0 keep their server record in infoJobMyFolder, the others in infoJob. The
    // pointer is borrowed: it holds while the job keeps that record.
    return (job.folderType == 0 ? job.infoJobMyFolder : job.infoJob).get();
}

std::shared_ptr<JobObject> takeJobOfFolder(std::vector<std::shared_ptr<JobObject>>& old, int64_t type,
                                           const fileInformation& record) {
    // Matched by folder id and not by name, so a folder renamed on the server keeps its job and
    // its copies. The job leaves `old` when found: what is left there after both roots are the
    // jobs whose folder is gone.
    const auto found = std::find_if(old.begin(), old.end(), [&](const auto& job) {
        const fileInformation* known = recordOf(*job);
        return job->folderType == type && known != nullptr && known->folderid == record.folderid;
    });
    if (found == old.end()) return nullptr;
    auto job = *found;
    old.erase(found);
    return job;
}

// "/" + from, or below it, becomes "/" + to with the same rest; else nothing.
std::optional<std::string> renamed(const std::string& text, const std::string& from, const std::string& to) {
    if (text == from) return to;
    // The slash keeps neighbours apart: from "/FOLDER/A" to "/FOLDER/B", "/FOLDER/A/x" becomes
    // "/FOLDER/B/x" while "/FOLDER/AB" is left alone.
    if (text.starts_with(from + "/")) return to + text.substr(from.size());
    return std::nullopt;
}

void renameListing(CloudServiceCommand& listing, const std::string& keyFrom, const std::string& keyTo,
                   const std::string& root, const std::string& oldName, const std::string& newName) {
    // Two spellings are renamed: the path names of the parameters are matched in the form
    // urlPathFromPath gives, the records below by the plain folder name. A record's full path
    // starts at the folder name without the root, its key includes the root.
    for (CommandParameter* parameters : {listing.inputParameter.get(), listing.outputParameter.get()}) {
        if (parameters == nullptr || parameters->pathName.empty()) continue;
        if (auto path = renamed(parameters->pathName, keyFrom, keyTo)) parameters->pathName = *path;
    }
    if (!listing.outputParameter || !listing.outputParameter->fileInfo) return;
    for (const auto& record : *listing.outputParameter->fileInfo) {
        if (!record) continue;
        if (auto path = renamed(fileInformation::textOf(record->fullPath), "/" + oldName, "/" + newName)) record->fullPath = *path;
        if (auto key = renamed(fileInformation::textOf(record->uk), root + oldName, root + newName)) record->uk = *key;
    }
}

// The digest of the answer of the folder's listing in the map ("" when it has none).
std::string answerDigestIn(const ObjectLookup::FileMap& map, const std::string& path) {
    const auto found = map.find(path);
    if (found == map.end() || !found->second || !found->second->outputParameter) return {};
    return found->second->outputParameter->answerDigest;
}

// Takes the listings of the folders not in `kept` out of the map.
std::vector<std::shared_ptr<CloudServiceCommand>> takeListingsOutside(ObjectLookup::FileMap& map,
                                                                     const std::set<std::string>& kept) {
    // The listings are handed back rather than freed, so that the caller can let go of them after
    // it has released jobLock.
    std::vector<std::shared_ptr<CloudServiceCommand>> taken;
    for (auto entry = map.begin(); entry != map.end();) {
        if (kept.contains(entry->first)) {
            ++entry;
            continue;
        }
        taken.push_back(std::move(entry->second));
        entry = map.erase(entry);
    }
    return taken;
}

// A record's full path as the comparison matches it (no path differs from an empty one).
using PathKey = std::optional<std::string_view>;

PathKey pathKeyOf(const fileInformation& record) { return record.fullPath ? PathKey(*record.fullPath) : std::nullopt; }

// The listing's records in the server's order, untyped. A listing that failed while nobody is
// signed in shows the sign-in alert, as reading its rows always has.
FileInfoList recordsOf(const CloudServiceCommand* listing) {
    FileInfoList records;
    if (listing == nullptr) return records;
    if (listing->commandRes != ResultCode::kSuccess) (void)FolderListing::getFolderInfoFromCmd(listing, records);
    // The rows filled in above are thrown away: the caller gets the records as the server sent
    // them, read below.
    records.clear();
    if (!listing->outputParameter || !listing->outputParameter->fileInfo) return records;
    for (const auto& record : *listing->outputParameter->fileInfo) {
        if (record) records.push_back(record);
    }
    return records;
}

// The records typed and in the order the folder shows them (folders first, then by name): a
// subset comes out in the same order as in the whole listing's.
FileInfoList inShownOrder(const FileInfoList& records) {
    FileInfoList shown;
    if (!records.empty()) (void)FolderListing::getFolderInfoFromArray(&records, shown);
    return shown;
}

// The URL paths of the folders among the records that a walk at `depth` enters (not seen yet,
// not too deep), in the records' order.
std::vector<std::string> foldersToEnter(const FileInfoList& records, const std::set<std::string>& seen, int depth) {
    std::vector<std::string> paths;
    // `depth` is the level these folders would be entered at, so the caller passes its own depth
    // plus one. At the limit nothing is asked ahead, just as the walk itself would refuse to
    // enter.
    if (depth >= OfflineUpdateCheck::kMaxDepth) return paths;
    for (const auto& record : records) {
        if (!record->isFolder()) continue;
        std::string path = Path::urlPathFromPath(fileInformation::textOf(record->uk));
        if (!seen.contains(path)) paths.push_back(std::move(path));
    }
    return paths;
}

// The previous listing's records by full path (the first of each), each marked once the new
// listing has its path.
class PreviousRecords {
public:
    explicit PreviousRecords(const FileInfoList& before) {
        byPath_.reserve(before.size());
        // With a path listed twice the first record is kept, and both share its mark: once the new
        // listing has the path, neither counts as gone.
        for (const auto& record : before) byPath_.try_emplace(pathKeyOf(*record), Entry{record, false});
    }
    // The previous record of the path, marking it as still listed.
    std::shared_ptr<fileInformation> take(const fileInformation& record) {
        const auto found = byPath_.find(pathKeyOf(record));
        if (found == byPath_.end()) return nullptr;
        // The mark is what stays() reads later, so the whole new listing must have passed through
        // take() before the records that are gone are collected.
        found->second.stays = true;
        return found->second.record;
    }
    // Looks up without marking, for the second pass over the records.
    std::shared_ptr<fileInformation> of(const fileInformation& record) const {
        const auto found = byPath_.find(pathKeyOf(record));
        return found == byPath_.end() ? nullptr : found->second.record;
    }
    bool stays(const fileInformation& old) const {
        const auto found = byPath_.find(pathKeyOf(old));
        return found != byPath_.end() && found->second.stays;
    }

private:
    struct Entry {
        std::shared_ptr<fileInformation> record;
        bool stays;
    };
    // The keys are views into the full paths of the records the entries hold. The entries keep
    // those records alive, but a record's fullPath must not change while this map is in use.
    std::unordered_map<PathKey, Entry> byPath_;
};

}  // namespace

// The check's overlay. It is up before the check's first listing leaves (the main thread has
// shown it, or the engine stopped first and it never shows), so nothing the listings start
// comes before it and a hide never goes without its show.
struct OfflineUpdateCheck::Overlay {
    std::stop_token stop;
    bool shown = false;
    double deadline = 0;

    void show() {
        // `shown` stays false here, which turns the later hide() and checkpoint() into no-ops.
        if (overlayHidden()) return;
        shown = pf::DispatchQueue::main()->sync([] { commonAppDelegate::showActivitor(); }, stop);
        deadline = pf::Clock::currentTime() + kOverlaySeconds;
    }
    void hide() {
        if (!shown) return;
        // Cleared first, so a second hide(), after a checkpoint has already hidden the overlay,
        // does nothing.
        shown = false;
        pf::DispatchQueue::main()->async([] { commonAppDelegate::hideActivitor(); });
    }
    void checkpoint() {
        // There is no timer: the deadline is looked at between steps, so a long request can keep
        // the overlay up beyond it.
        if (shown && pf::Clock::currentTime() >= deadline) hide();
    }
};

void OfflineUpdateCheck::updateALLData() {
    OffLineBatchThread& engine = owner_.engine();
    // Asked before startLock_ is taken, so a slow probe does not hold up another caller.
    if (probeServer() != ResultCode::kSuccess || !CurrentNetworkStatus::reachable()) return;
    {
        // Held over the wait for a running check, so starts come one after another. The check
        // being waited for can still end, because endCheck() takes endLock_ and not this lock.
        std::lock_guard start(startLock_);
        if (engine.activeDate.load() == 0 || engine.isOfflineDownloading || engine.isOfflineCheckingCancel2) return;
        engine.isOfflineCheckingCancel2 = true;
        updateALLDataCancel();
        engine.isOfflineCheckingCancel2 = false;
        engine.isOfflineCheckingCancel = false;
        engine.isOfflineChecking = true;
        std::lock_guard pause(pauseLock_);
        // A stop source cannot be reset: without a new one, a cancel of an earlier check would end
        // this check's pause at once.
        pause_ = std::stop_source();
    }
    owner_.onMainThread([this] {
        const auto screen = owner_.controller();
        const auto navigation = screen ? screen->navigationController() : nullptr;
        if (navigation && navigation->topViewController() == screen) (void)navigation->popViewControllerAnimated(true);
    });
    // From here on the check counts as running, and every path has to reach endCheck(). A return
    // in between would leave isOfflineChecking set and a caller of updateALLDataCancel() waiting
    // without end.
    Overlay overlay{owner_.stopToken()};
    const bool relisted = refreshNewFolderList(overlay);
    overlay.hide();
    // Read before the pause and the comparison; haveUpdateArea() tests the flag again when its
    // turn comes on the main thread.
    const bool canShowDialog = engine.isCanShowDialog;
    // The pause ends early when updateALLDataCancel() stops the source, and the comparison is then
    // left out.
    if (relisted && pf::Clock::sleepFor(kSettleSeconds, pauseToken())) {
        const double startedAt = pf::Clock::currentTime();
        const bool compared = compareJobs();
        const auto config = checkConfig();
        const auto jobs = engine.jobs();
        const bool changed = std::any_of(jobs.begin(), jobs.end(), [&](const auto& job) {
            std::lock_guard lock(engine.jobLock);
            return !job->data->updateFiles.empty() || !job->data->deleteFiles.empty();
        });
        // The activation must be older than the comparison. One that arrives while the trees are
        // being walked keeps its date, so the next call of updateALLData() can check again for it.
        const double activated = engine.activeDate.load();
        if (changed && compared && config && config->disableOffline.load() == 0 && !jobs.empty() && activated != 0 &&
            activated < startedAt) {
            // Zero makes updateALLData() return at its start until a new activation date is set,
            // so an activation leads to at most one question.
            engine.activeDate = 0;
            if (canShowDialog && !engine.isOfflineCheckingCancel) owner_.onMainThread([this] { haveUpdateArea(); });
        }
    }
    endCheck();
}

void OfflineUpdateCheck::endCheck() {
    owner_.onMainThread([this] {
        if (const auto screen = owner_.controller()) screen->reloadTable();
    });
    OffLineBatchThread& engine = owner_.engine();
    {
        // The flags change under the lock the waiter tests them with. Otherwise the change could
        // fall between its test and its sleep, and the wake would be lost.
        std::lock_guard lock(endLock_);
        engine.isOfflineCheckingCancel = false;
        engine.isOfflineChecking = false;
    }
    checkEnded_.notify_all();
}

void OfflineUpdateCheck::updateALLDataCancel() {
    OffLineBatchThread& engine = owner_.engine();
    // Lock order: startLock_ may be held by the caller, then comes endLock_, then pauseLock_
    // inside cancelPause().
    std::unique_lock lock(endLock_);
    if (!engine.isOfflineChecking) return;
    engine.isOfflineCheckingCancel = true;
    cancelPause();
    // The main thread asks for the stop but does not wait: the check runs steps on the main
    // thread, such as showing its overlay, and both would wait for each other.
    if (pf::RunLoop::isMainThread()) return;
    // Waits for the check's end, not for a time: the check clears the flag as it ends.
    checkEnded_.wait(lock, [&] { return !engine.isOfflineChecking.load(); });
}

std::stop_token OfflineUpdateCheck::pauseToken() {
    std::lock_guard lock(pauseLock_);
    // With the engine already stopping, the token comes back already stopped and the pause does
    // not begin.
    if (owner_.stopToken().stop_requested()) pause_.request_stop();
    return pause_.get_token();
}

void OfflineUpdateCheck::cancelPause() {
    std::lock_guard lock(pauseLock_);
    pause_.request_stop();
}

bool OfflineUpdateCheck::refreshNewFolderList(Overlay& overlay) {
    OffLineBatchThread& engine = owner_.engine();
    overlay.show();
    const auto myRoot = listedOrNull("/FOLDER", false);
    if (!myRoot) return false;
    if (myRoot->outputParameter && myRoot->outputParameter->fileInfo) {
        std::erase_if(*myRoot->outputParameter->fileInfo,
                      [](const auto& record) { return !record || isDroppedMyFolderRoot(fileInformation::textOf(record->uk)); });
    }
    overlay.checkpoint();
    // Until both roots are listed nothing has been changed, so a cancel or a failure up to this
    // point leaves the old job list whole. After it the rebuild runs through to the end.
    if (engine.isOfflineCheckingCancel) return false;
    const auto shareRoot = listedOrNull("/SHAREFOLDER", true);
    overlay.checkpoint();
    if (!shareRoot || engine.isOfflineCheckingCancel) return false;

    const auto config = checkConfig();
    // A nonzero value permits shared folders here, and so does having no configuration.
    const bool sharePermitted = !config || config->disableOfflineShareFolder.load() != 0;
    auto old = engine.jobs();
    std::vector<std::shared_ptr<JobObject>> kept;
    std::vector<std::shared_ptr<JobObject>> made;
    for (const auto& record : rootFolders(myRoot)) {
        const std::string uk = fileInformation::textOf(record->uk);
        // These are skipped as jobs but stay in the root listing that is saved. As the skip comes
        // before the lookup, an existing job for such a folder stays in `old` and is switched off
        // below.
        if (uk == "/FOLDER/.MEMO." || uk.find("/.CHAT.") != std::string::npos) continue;
        if (auto job = takeJobOfFolder(old, 0, *record)) {
            const std::string name = fileInformation::textOf(record->displayName);
            std::lock_guard lock(engine.jobLock);
            job->infoJobMyFolder = record;
            // Before setFolderName(): the job's folderName is still the old name, from which the
            // keys to be renamed are made.
            changeJobObjectName(*job, name);
            job->setFolderName(name);
            kept.push_back(job);
        } else if (auto fresh = OffLineEngineThread::makeJob(record, 0)) {
            // A folder seen for the first time starts switched off; for a shared one the server's
            // flag decides, below.
            fresh->isDel = true;
            made.push_back(fresh);
        }
        overlay.checkpoint();
    }
    for (const auto& record : rootFolders(shareRoot)) {
        if (auto job = takeJobOfFolder(old, 1, *record)) {
            const std::string name = fileInformation::textOf(record->displayName);
            // Taken before the flag is applied, to tell a job that is switched off now from one
            // that was off already.
            const bool wasOff = job->isDel;
            {
                std::lock_guard lock(engine.jobLock);
                job->infoJob = record;
                changeJobObjectName(*job, name);
                job->setFolderName(name);
            }
            // The server's flag 2 switches the job on and 0 switches it off; another value leaves
            // the switch as it was. Missing permission comes last and overrides a 2.
            if (record->offlineflg == 2) job->isDel = false;
            if (record->offlineflg == 0 || !sharePermitted) job->isDel = true;
            kept.push_back(job);
            // The data is cleared only when flag 0 turns a running job off. A job switched off for
            // want of permission alone keeps its data.
            if (record->offlineflg == 0 && !wasOff && job->isDel) {
                job->isDownloading = false;
                owner_.clearJobDataAndSaveOEOff(*job);
            }
        } else if (auto fresh = OffLineEngineThread::makeJob(record, 1)) {
            fresh->isDel = !(record->offlineflg == 2 && sharePermitted);
            made.push_back(fresh);
        }
        overlay.checkpoint();
    }
    // Their folders are no longer listed as jobs: each is switched off, its data cleared and its
    // observing ended before the new list replaces the old one.
    for (const auto& gone : old) {
        gone->isDel = true;
        gone->isDownloading = false;
        owner_.clearJobDataAndSaveOEOff(*gone);
        gone->stopObserving();
    }
    for (const auto& fresh : made) fresh->startObserving(owner_.eventQueued());
    std::vector<std::shared_ptr<JobObject>> list = kept;
    list.insert(list.end(), made.begin(), made.end());
    // Type 0 goes first and the order within each type is kept: kept jobs F1, S1 and new ones F2,
    // S2 give F1, F2, S1, S2.
    std::stable_partition(list.begin(), list.end(), [](const auto& job) { return job->folderType == 0; });
    {
        // The list and both root listings are replaced under one hold of the lock, so a reader
        // with the lock sees three that belong together. Writing them to disk waits until it is
        // released.
        std::lock_guard lock(engine.jobLock);
        engine.targetList = list;
        engine.cmdMyFolder = myRoot;
        engine.cmdShareFolder = shareRoot;
    }
    (void)myRoot->write2FileFromOffLine("/FOLDER");
    (void)shareRoot->write2FileFromOffLine("/SHAREFOLDER");
    owner_.saveJobToDisk();
    return true;
}

bool OfflineUpdateCheck::compareJobs() {
    OffLineBatchThread& engine = owner_.engine();
    for (const auto& job : engine.jobs()) {
        // Declared before the locks at the end of this loop body, and therefore destroyed after
        // them. Its destructor joins the lanes, and a lane in listForCheck() may need jobLock: the
        // other order could block for good.
        OfflineListingLanes lanes([this, job](const std::string& path) { return listForCheck(*job, path); },
                                  owner_.stopToken());
        Comparison walk{*job, lanes, {}, {}, {}};
        // For a job switched off the walk stays empty, so all its listings of the last check are
        // dropped and its two lists become empty.
        if (!job->isDel) {
            // A failure ends the comparison: this job and those after it keep their earlier lists,
            // and updateALLData() asks no question.
            if (!getElementFromPathForUpdate(job->serverPath(), walk, 0)) return false;
            // Returns before the clean-up below. A walk cut short has seen only some of the
            // folders, and the listings of the rest would be lost.
            if (engine.isOfflineCheckingCancel) return true;
        }
        // The last check's listings of folders this one did not list go (freed outside the lock).
        std::vector<std::shared_ptr<CloudServiceCommand>> gone;
        {
            std::lock_guard lock(engine.jobLock);
            gone = takeListingsOutside(job->dataNew2->fileMapData, walk.seen);
        }
        gone.clear();
        std::lock_guard lock(engine.jobLock);
        std::lock_guard lists(job->data->listLock);
        job->data->updateFiles = std::move(walk.updates);
        job->data->deleteFiles = std::move(walk.deletions);
    }
    return true;
}

bool OfflineUpdateCheck::getElementFromPathForUpdate(const std::string& folder, Comparison& walk, int depth) {
    OffLineBatchThread& engine = owner_.engine();
    JobObject& job = walk.job;
    std::vector<std::string>& updates = walk.updates;
    std::vector<std::string>& deletions = walk.deletions;
    if (job.isDel || engine.isOfflineCheckingCancel) return true;
    const std::string path = Path::urlPathFromPath(folder);
    // The path is noted before its listing is asked for, so a folder that comes up again through
    // another record is skipped and a loop of folders ends.
    if (depth >= kMaxDepth || !walk.seen.insert(path).second) {
        std::fprintf(stderr, "offline: folder skipped by the check (repeated or too deep): %s\n", path.c_str());
        return true;
    }
    auto listing = walk.lanes.take(path);
    // listForCheck() answers null for a cancel or a job switched off as well. That is no failure,
    // so it must not reach the test below.
    if (!listing && (job.isDel || engine.isOfflineCheckingCancel)) return true;
    const int64_t result = listing ? listing->commandRes : ResultCode::kFailed;
    if (result != ResultCode::kSuccess && result != ResultCode::kNotFound) return false;
    // The same answer as at the last check: its records, read then, stand.
    const bool unread = listing->outputParameter && listing->outputParameter->answerUnchanged;
    if (!unread) OfflineFolderDownload::dropHiddenRecords(*listing);
    std::shared_ptr<CloudServiceCommand> replaced;
    FileInfoList before;
    {
        std::lock_guard lock(engine.jobLock);
        // Creates an empty entry for a folder not checked before, which is why the branch for a
        // missing listing erases it again.
        auto& lastChecked = job.dataNew2->fileMapData[path];
        if (unread) {
            // Let go meanwhile (the job's data cleared): the answer was not read, as a failed listing.
            if (!lastChecked) {
                job.dataNew2->fileMapData.erase(path);
                return false;
            }
            // The answer that just came has no records read from it, so the walk goes on with the
            // stored listing and the new object is let go.
            replaced = std::exchange(listing, lastChecked);
        } else {
            replaced = std::exchange(lastChecked, listing);
        }
        const auto found = job.data->fileMapData.find(path);
        if (found != job.data->fileMapData.end()) before = recordsOf(found->second.get());
    }
    replaced.reset();  // outside the lock
    const FileInfoList records = recordsOf(listing.get());
    if (result == ResultCode::kNotFound) OffLineData::addUpdateOrDeleteFiles(deletions, path);
    // One pass in the server's order finds what brings work: every folder (walked into) and the
    // files that are new, changed or without a copy in the job's map. Only those are put in the
    // shown order.
    PreviousRecords previous(before);
    FileInfoList working;
    {
        std::lock_guard lock(engine.jobLock);
        for (const auto& record : records) {
            // Called for each record, folders and unchanged files too: a record left out here
            // would be taken for deleted further down.
            const auto old = previous.take(*record);
            if (record->isFolder()) {
                working.push_back(record);
            } else if (record->isFile()) {
                const bool changed = !old || old->timestamp != record->timestamp;
                const std::string& uk = fileInformation::textOf(record->uk);
                // A file with an unchanged stamp still brings work when the job's map does not
                // know its key.
                if (changed || !OfflineFolderDownload::isKnownTo(job.data->fileMapData, uk)) working.push_back(record);
            }
        }
    }
    const auto add = [](std::vector<std::string>& list, const std::string& key) { OffLineData::addUpdateOrDeleteFiles(list, key); };
    const FileInfoList shown = inShownOrder(working);
    // Given in the order the loop below enters them, so the lanes work on the folders needed
    // soonest. Folders that are gone are not asked ahead; take() lists those on the spot.
    walk.lanes.ahead(foldersToEnter(shown, walk.seen, depth + 1));
    for (const auto& record : shown) {
        const std::string& uk = fileInformation::textOf(record->uk);
        const auto old = previous.of(*record);
        // A new folder is noted before its contents, a changed one after them. The result of the
        // inner walk is dropped, so only the job's top folder can make the comparison fail.
        if (record->isFolder()) {
            if (!old) add(updates, uk);
            (void)getElementFromPathForUpdate(uk, walk, depth + 1);
            if (old && old->timestamp != record->timestamp) add(updates, uk);
        } else {
            // A changed file is noted under the key of its previous record, a new one or one
            // without a copy under its own. The folder's path follows in both cases.
            add(updates, old && old->timestamp != record->timestamp ? fileInformation::textOf(old->uk) : uk);
            add(updates, path);
        }
    }
    FileInfoList gone;
    std::copy_if(before.begin(), before.end(), std::back_inserter(gone), [&](const auto& old) { return !previous.stays(*old); });
    for (const auto& old : inShownOrder(gone)) {
        add(deletions, fileInformation::textOf(old->uk));
        // A deleted folder is walked as well. Say it held x and y and the server now answers not
        // found without records: the inner walk notes the folder's path, finds neither x nor y
        // listed, and adds both to the deletions.
        if (old->isFolder()) {
            (void)getElementFromPathForUpdate(fileInformation::textOf(old->uk), walk, depth + 1);
        } else {
            add(deletions, path);
        }
    }
    return true;
}

std::shared_ptr<CloudServiceCommand> OfflineUpdateCheck::listForCheck(JobObject& job, const std::string& path) {
    OffLineBatchThread& engine = owner_.engine();
    // Runs on the lanes and on the walk's own thread. Tested for each folder, so folders still
    // queued after a cancel cost no request.
    if (job.isDel || engine.isOfflineCheckingCancel) return nullptr;
    std::string lastDigest;
    {
        std::lock_guard lock(engine.jobLock);
        // Empty for a folder without a stored listing. Copied out under the lock, which is
        // released before the request leaves.
        lastDigest = answerDigestIn(job.dataNew2->fileMapData, path);
    }
    return FolderListing::getFolderInfo(path, true, false, lastDigest);
}

void OfflineUpdateCheck::haveUpdateArea() {
    const auto hub = commonAppDelegate::calDataManger();
    const auto record = commonAppDelegate::configDefine();
    OffLineBatchThread& engine = owner_.engine();
    if (!hub || !hub->offlineThread.get() || !record || !record->offlineNotifyDifference.load() || !engine.isCanShowDialog) {
        return;
    }
    // Down while the question is open, so no second one appears; alertViewTag() raises it again
    // for either answer.
    engine.isCanShowDialog = false;
    (void)AlertView::alertWithTitle(
        pf::localized("message_question_check_over_sync"), "", pf::localized("alert_yes"),
        [this] { alertViewTag(kQuestionTag, 0); }, pf::localized("word_after"), [this] { alertViewTag(kQuestionTag, -1); });
}

void OfflineUpdateCheck::alertViewTag(int tag, int buttonIndex) {
    if (tag != kQuestionTag) return;
    owner_.engine().isCanShowDialog = true;
    if (buttonIndex == 0) clickALLUpdate();
}

void OfflineUpdateCheck::clickALLUpdate() {
    // Both types run one after the other on a background thread, because the probe in each round
    // waits for a request.
    owner_.startInBackground([this] {
        pf::Thread::nameCurrentThread("OffLineUpdateAll");
        clickAreaUpdateInOtherThread(0);
        clickAreaUpdateInOtherThread(1);
    });
}

void OfflineUpdateCheck::clickAreaUpdateInOtherThread(int64_t folderType) {
    // Held for the whole round, so the rounds of a second click wait instead of mixing their
    // notices with these.
    std::lock_guard serial(updateAllLock_);
    const auto config = checkConfig();
    // Zero means this type is not permitted. Without a configuration the round goes on.
    if (config && (folderType == 0 ? config->disableOfflineMyFolder : config->disableOfflineShareFolder).load() == 0) return;
    OffLineBatchThread& engine = owner_.engine();
    bool probed = false;
    for (const auto& job : engine.jobs()) {
        if (job->folderType != folderType || job->isDel) continue;
        const std::string name = job->name();
        const std::string uk = job->serverPath();
        // Only the first switched-on job is listed, as a probe for all of its type. If that fails,
        // its code is shown once and no download of this type is started. Not found is a failure
        // here, unlike in the check.
        if (!probed) {
            const auto listing = FolderListing::getFolderInfo(Path::urlPathFromPath(uk), true, false);
            const int64_t result = listing ? listing->commandRes : ResultCode::kFailed;
            if (result != ResultCode::kSuccess) {
                owner_.onMainThread([&engine, result] { OfflineDownloadFailure::show(engine, std::to_string(result)); });
                return;
            }
            probed = true;
        }
        pf::NotificationCenter::defaultCenter().post(
            std::string(JobObject::kOEStartDownloadButton), &engine,
            pf::Value(pf::Value::Dictionary{{"filepath", pf::Value(name)}, {"uk", pf::Value(uk)}}));
    }
}

void OfflineUpdateCheck::isTurnOffFromTime() {
    const auto app = commonAppDelegate::config();
    if (app && !app->enableNewOfflineFunction) return;
    const auto config = checkConfig();
    if (!config) return;
    // My-folder jobs share one expiry answer, worked out once; a shared job is judged below by the
    // expiry time in its own record.
    const bool myExpired = OfflineCopies::isTurnOffLineData() && config->disableOfflineMyFolder.load() != 0;
    const bool sharePermitted = config->disableOfflineShareFolder.load() != 0;
    for (const auto& job : owner_.engine().jobs()) {
        if (job->isDel) continue;
        if (job->folderType == 0 && myExpired) switchOffExpired(*job, false);
        // A record without an expiry time (negative) never expires.
        if (job->folderType == 1 && sharePermitted && job->infoJob && job->infoJob->expiretime >= 0 &&
            OfflineCopies::isTurnOffLineData(job->infoJob->expiretime)) {
            // With flag 2 the switch stays on: refreshNewFolderList() would turn such a job on
            // again at the next check, as long as shared folders are permitted.
            switchOffExpired(*job, job->infoJob->offlineflg == 2);
        }
    }
}

void OfflineUpdateCheck::switchOffExpired(JobObject& job, bool keepSwitch) {
    // Switched off before the screen and the observers are told, so they find the new state.
    if (!keepSwitch) job.isDel = true;
    const std::string name = job.name();
    const std::string uk = job.serverPath();
    std::shared_ptr<OffLineSetViewController> screen;
    owner_.onMainThread([&] {
        screen = owner_.controller();
        const auto navigation = screen ? screen->navigationController() : nullptr;
        // The screen is used only while it is on top. Otherwise the notice below goes out with a
        // null sender.
        if (!navigation || navigation->topViewController() != screen) screen = nullptr;
        if (screen) screen->exeSwitchOff(uk);
    });
    pf::NotificationCenter::defaultCenter().post(
        std::string(JobObject::kOEOffButton), screen.get(),
        pf::Value(pf::Value::Dictionary{{"filename", pf::Value(name)}, {"uk", pf::Value(uk)}}));
}

// Called with jobLock held, since it rewrites the job's map. Equal names return at once, the usual
// case at a check.
void OfflineUpdateCheck::changeJobObjectName(JobObject& job, const std::string& newName) {
    const std::string oldName = job.folderName;
    if (newName == oldName) return;
    const std::string root = job.folderType == 1 ? "/SHAREFOLDER/" : "/FOLDER/";
    const std::string keyFrom = root + Path::urlPathFromPath(oldName);
    const std::string keyTo = root + Path::urlPathFromPath(newName);
    // The renamed entries are gathered apart and put in after the loop, so the loop does not meet
    // them. An entry already under a new key stays, as insert() does not overwrite.
    ObjectLookup::FileMap moved;
    for (auto entry = job.data->fileMapData.begin(); entry != job.data->fileMapData.end();) {
        const auto key = renamed(entry->first, keyFrom, keyTo);
        // Only listings of folders move; entries under a file key keep their key.
        if (!key || OffLineData::isFileKey(entry->first)) {
            ++entry;
            continue;
        }
        renameListing(*entry->second, keyFrom, keyTo, root, oldName, newName);
        owner_.engine().cmdConfig->updateCMDToLocal(entry->second, entry->first, *key);
        moved[*key] = entry->second;
        entry = job.data->fileMapData.erase(entry);
    }
    job.data->fileMapData.insert(moved.begin(), moved.end());
}

}  // namespace qv
