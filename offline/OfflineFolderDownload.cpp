/*
 * Downloads one job's folder in two passes: a walk over the folder listings queues the new and
 * changed files, then a loop fetches them one at a time. The walk gathers its listings in dataNew
 * and they are merged into data only when it succeeds, so a failed walk leaves the earlier
 * listings for the next comparison. File records collect in a write batch that is committed along
 * the way and once more when the loop ends. The engine's jobLock guards the maps and the queue; it
 * is held for short steps and released around listings and downloads.
 */
#include "offline/OfflineFolderDownload.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "offline/OffLineEngineThread.h"
#include "offline/OfflineDownloadFailure.h"
#include "offline/OfflineUpdateCheck.h"
#include "storage/files/FolderListing.h"
#include "storage/offline/JobObject.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/offline/OffLineCMDConfig.h"
#include "storage/offline/OfflineCopies.h"
#include "storage/facade/StorageServiceLogic.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/WriteBatch.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <cstdio>

namespace qv {

namespace {

bool enoughSpace() { return StorageServiceLogic::getMBFreeDiskspace() >= OfflineFolderDownload::kMinFreeMegabytes; }

bool isHiddenFromWalks(const fileInformation& record) {
    if (fileInformation::textOf(record.uk).find(".Trash.") != std::string::npos) return true;
    return record.isFolder() && fileInformation::textOf(record.folderid).ends_with("sharefolder_confidential_distribution");
}

}  // namespace

// Erases from the listing itself, not from a copy. The walk stores the same listing and puts it
// into the map afterwards, so the hidden records are missing there too. Null records go first,
// because the test reads through the pointer.
void OfflineFolderDownload::dropHiddenRecords(CloudServiceCommand& listing) {
    if (!listing.outputParameter || !listing.outputParameter->fileInfo) return;
    std::erase_if(*listing.outputParameter->fileInfo, [](const auto& record) { return !record || isHiddenFromWalks(*record); });
}

FileInfoList OfflineFolderDownload::walkRecords(const std::shared_ptr<CloudServiceCommand>& listing) {
    dropHiddenRecords(*listing);
    FileInfoList records;
    (void)FolderListing::getFolderInfoFromCmd(listing.get(), records);
    return records;
}

// Reduces the map's keys with the same function the walk applies to a file's key, so the two can
// be compared directly.
std::unordered_set<std::string> OfflineFolderDownload::objectKeysOf(const ObjectLookup::FileMap& map) {
    std::unordered_set<std::string> keys;
    for (const auto& entry : map) keys.insert(StorageServiceLogic::offlineGetObject(entry.first));
    return keys;
}

bool OfflineFolderDownload::isKnownTo(const ObjectLookup::FileMap& map, const std::string& uk) {
    const std::string object(ObjectLookup::objectKeyOf(uk));
    // Relies on the map's order keeping keys with a common prefix together: the scan starts at the
    // first possible key and ends at the first without the prefix. A key that merely begins with
    // the same text but belongs to another object is passed over.
    for (auto key = map.lower_bound(object); key != map.end() && key->first.starts_with(object); ++key) {
        if (key->first.size() == object.size() || ObjectLookup::objectKeyOf(key->first) == object) return true;
    }
    return false;
}

namespace {

// The previous listing had the file with the same full path and stamp.
bool unchangedIn(const CloudServiceCommand* old, const fileInformation& file) {
    // Without an earlier listing no file counts as unchanged, so the walk queues each acceptable
    // file of the folder.
    if (old == nullptr || !old->outputParameter || !old->outputParameter->fileInfo) return false;
    return std::any_of(old->outputParameter->fileInfo->begin(), old->outputParameter->fileInfo->end(),
                       [&](const auto& before) {
                           return before && before->fullPath == file.fullPath && before->timestamp == file.timestamp;
                       });
}

void logSkipped(const char* why, const std::string& key) { std::fprintf(stderr, "offline: %s: %s\n", why, key.c_str()); }

}  // namespace

// The early checks return before the job is touched and pass no job to stopWith, which then leaves
// the downloading flag as it was. From status 2 on, the exits have to bring that flag down again.
void OfflineFolderDownload::run(const std::shared_ptr<JobObject>& job, const OfflineEventObject& event) {
    OffLineBatchThread& engine = owner_.engine();
    engine.isMemoryShort = false;
    const std::string* folder = event.userInfo.get("uk").asString();
    if (folder == nullptr || folder->empty()) return;
    if (!CurrentNetworkStatus::reachable()) return stopWith(nullptr, std::string(OfflineDownloadFailure::kNetworkDown));
    if (!enoughSpace()) return stopWith(nullptr, std::string(OfflineDownloadFailure::kSpaceNotEnough));
    // A trial listing of the top folder: when it fails, the run ends before any local file or
    // stored listing is deleted. The walk lists the folder again for itself.
    const auto listed = FolderListing::getFolderInfo(Path::urlPathFromPath(*folder), true, false);
    const int64_t listing = listed ? listed->commandRes : ResultCode::kFailed;
    if (listing != ResultCode::kSuccess) return stopWith(nullptr, OfflineDownloadFailure::folderReason(listing));

    job->status = 2;
    owner_.refreshRow(job);
    changeIsOfflineDownloading(true);
    // Must come before the deletion of the stored listing below. The clean-up decides what to keep
    // from stored listings, so without this one the job's files would count as unlisted and be
    // deleted.
    clearALLGoMiDataBeforeDownload();
    engine.cmdConfig->deleteCMDFromLocal(Path::urlPathFromPath(*folder));
    resetWalk(*job);
    const int64_t walked = walkAgainWhileLocked(*folder, *job);
    if (job->isDel) return changeIsOfflineDownloading(false);
    if (walked != ResultCode::kSuccess) {
        job->status = 0;
        owner_.refreshRow(job);
        return stopWith(job, std::to_string(walked));
    }
    {
        // One hold of the lock covers the whole merge, so no other holder sees half of it. New
        // listings replace those with the same path, and dataNew is emptied only after its entries
        // have been copied.
        std::lock_guard lock(engine.jobLock);
        job->data->clearALLUpdateOrDeleteFiles();
        for (auto& [key, command] : job->dataNew->fileMapData) job->data->fileMapData[key] = command;
        job->clearFilesAfterDownloadFinish();
        job->dataNew->fileMapData.clear();
    }
    job->status = 3;
    job->isDownloading = true;
    owner_.refreshRow(job);
    Progress progress(storeFolder());
    // On false, downloadFiles has already lowered the flags, redrawn the row and asked for an
    // alert where one is due, so only the finished case is completed here.
    const bool finished = downloadFiles(job, progress);
    if (finished) {
        {
            std::lock_guard lock(engine.jobLock);
            job->data->downloadInit();
        }
        job->status = 1;
        job->isDownloading = false;
        owner_.refreshRow(job);
    }
    // The job stops (done, switched off, failed or out of space): what it wrote is made durable.
    commit(progress, true);
    // Lowered after the last commit, so a finished job still counts as downloading while its
    // records are being written.
    if (finished) changeIsOfflineDownloading(false);
}

std::string OfflineFolderDownload::storeFolder() {
    return Path::getOffLineLocalPath("/").value_or(Path::documentDirectory());
}

// The job's state goes into the same batch as the records of its files, so both are written by one
// commit.
void OfflineFolderDownload::commit(Progress& progress, bool last) {
    owner_.saveJobTo(progress.batch);
    (void)(last ? progress.batch.commit() : progress.batch.commitCarryingRecords());
    progress.committedAt = pf::Clock::currentTime();
}

// Called between files, so a long download can stretch the interval past kBatchSeconds. Age alone
// does not commit an empty batch.
void OfflineFolderDownload::commitWhenDue(Progress& progress) {
    const bool full = progress.batch.pendingData() >= kBatchFiles;
    const bool old = pf::Clock::currentTime() - progress.committedAt >= kBatchSeconds;
    if (full || (old && !progress.batch.empty())) commit(progress);
}

// Runs before the first walk and before each repeat; otherwise the file keys and listings of a
// walk that broke off would remain among the new ones.
void OfflineFolderDownload::resetWalk(JobObject& job) {
    std::lock_guard lock(owner_.engine().jobLock);
    job.data->downloadInit();
    job.dataNew->fileMapData.clear();
    job.rightFilesArray.clear();
}

int64_t OfflineFolderDownload::walkAgainWhileLocked(const std::string& folder, JobObject& job) {
    OffLineBatchThread& engine = owner_.engine();
    Walk walk{job, {}, {}};
    {
        std::lock_guard lock(engine.jobLock);
        // Copied once under the lock, so the walk can search it without the lock, and repeats use
        // the same set.
        walk.downloaded = objectKeysOf(job.data->fileMapData);
    }
    int64_t result = getElementFromPathForDownload(folder, walk, 0);
    // A failure while the application was in the background is tried once more per trip there.
    while (result != ResultCode::kSuccess && engine.isLockScreen.exchange(false)) {
        resetWalk(job);
        // Without this a repeat would take the top folder for one already seen, skip it and report
        // success with nothing gathered.
        walk.seen.clear();
        result = getElementFromPathForDownload(folder, walk, 0);
    }
    return result;
}

int64_t OfflineFolderDownload::getElementFromPathForDownload(const std::string& folder, Walk& walk, int depth) {
    JobObject& job = walk.job;
    OffLineBatchThread& engine = owner_.engine();
    if (job.isDel || !owner_.batchFlag()) return 0;
    const std::string path = Path::urlPathFromPath(folder);
    if (depth >= kMaxDepth || !walk.seen.insert(path).second) {
        logSkipped("folder skipped (repeated or too deep)", path);
        // A skipped folder counts as success, so a listing that loops back costs only that branch
        // and not the whole walk.
        return ResultCode::kSuccess;
    }
    const auto listing = FolderListing::getFolderInfo(path, true, false);
    const int64_t result = listing ? listing->commandRes : ResultCode::kFailed;
    // A folder that is not found does not end the walk: its listing is processed with whatever
    // records it has, and the other folders follow. Any other failure is passed up through all
    // levels.
    if (result != ResultCode::kSuccess && result != ResultCode::kNotFound) return result;
    const FileInfoList records = walkRecords(listing);
    std::shared_ptr<CloudServiceCommand> old;
    {
        std::lock_guard lock(engine.jobLock);
        // Read from data, which still holds the earlier listings, while the new one goes into
        // dataNew. Writing into data here would lose what later comparisons need if the walk
        // fails.
        const auto found = job.data->fileMapData.find(path);
        if (found != job.data->fileMapData.end()) old = found->second;
    }
    engine.cmdConfig->saveCMDToLocal(listing, path);
    {
        std::lock_guard lock(engine.jobLock);
        job.dataNew->fileMapData[path] = listing;
    }
    for (const auto& record : records) {
        const std::string uk = fileInformation::textOf(record->uk);
        if (record->isFolder()) {
            // The recursion runs without jobLock, which the inner call takes for itself.
            const int64_t inner = getElementFromPathForDownload(uk, walk, depth + 1);
            if (inner != ResultCode::kSuccess) return inner;
            continue;
        }
        if (!record->isFile()) continue;
        // Tested before the key is recorded, so a refused file is neither queued nor counted among
        // the right files.
        if (!Path::getOffLineLocalPath(uk)) {
            logSkipped("file key refused by the offline store", uk);
            continue;
        }
        std::lock_guard lock(engine.jobLock);
        // Recorded before the comparison, so files that need no new download are in the list too.
        job.rightFilesArray.push_back(uk);
        // Both tests must hold to skip a file. With stamp 100 before and now, and its object among
        // the downloaded ones, it is skipped; with stamp 101 now, or with the object missing, it
        // is queued and downloadCount grows by one.
        if (unchangedIn(old.get(), *record) && walk.downloaded.contains(StorageServiceLogic::offlineGetObject(uk))) {
            continue;
        }
        job.data->downloadNeedFile.push_back(record);
        ++job.data->downloadCount;
    }
    return ResultCode::kSuccess;
}

// Takes the front file under the lock, downloads it without the lock and removes it only after
// success, so a failed file is still at the front when the loop stops. True means the queue ran
// empty.
bool OfflineFolderDownload::downloadFiles(const std::shared_ptr<JobObject>& job, Progress& progress) {
    OffLineBatchThread& engine = owner_.engine();
    while (true) {
        std::shared_ptr<fileInformation> next;
        {
            std::lock_guard lock(engine.jobLock);
            if (job->data->downloadNeedFile.empty()) return true;
            next = job->data->downloadNeedFile.front();
        }
        // A new folder: the last one's files are made durable, and the space is looked at once.
        const std::string folder = pf::FileUtil::parentFolder(fileInformation::textOf(next->fullPath));
        // For /a/1, /a/2 and /b/3 the space is checked before the first and the third file, and a
        // commit runs before the third. The first file has no previous folder, so it commits
        // nothing.
        if (folder != progress.folder) {
            if (progress.folder) commit(progress);
            progress.folder = folder;
            if (!enoughSpace()) {
                job->isDownloading = false;
                owner_.refreshRow(job);
                stopWith(job, std::string(OfflineDownloadFailure::kSpaceNotEnough));
                return false;
            }
        }
        // Lowered before each file, so only a trip to the background during this download earns a
        // repeat, not an earlier one.
        engine.isLockScreen = false;
        OffLineData::deleteThumbnailPath(fileInformation::textOf(next->uk), OffLineData::kThumbnailSize);
        int64_t result = startDownFile(next, *job, progress.batch);
        while (result != ResultCode::kSuccess && engine.isLockScreen.exchange(false)) {
            result = startDownFile(next, *job, progress.batch);
        }
        if (result != ResultCode::kSuccess) {
            job->isDownloading = false;
            owner_.refreshRow(job);
            stopWith(job, OfflineDownloadFailure::fileReason(result));
            return false;
        }
        // Looked at only after a file has succeeded, so a stop lets the current download end
        // first. It shows no alert, and the file stays in the queue uncounted.
        if (engine.isMemoryShort || !owner_.batchFlag()) {
            job->isDownloading = false;
            owner_.refreshRow(job);
            changeIsOfflineDownloading(false);
            return false;
        }
        {
            std::lock_guard lock(engine.jobLock);
            ++job->data->downloadIndex;
        }
        owner_.refreshRow(job);
        if (job->isDel) {
            job->isDownloading = false;
            {
                // Here offlinelock is taken before jobLock. Code that needs both must keep this
                // order, or two threads could wait for each other.
                std::lock_guard offline(engine.offlinelock);
                std::lock_guard lock(engine.jobLock);
                job->data->downloadInit();
            }
            owner_.refreshRow(job);
            changeIsOfflineDownloading(false);
            return false;
        }
        {
            std::lock_guard lock(engine.jobLock);
            auto& files = job->data->downloadNeedFile;
            // The lock was free during the download, so the queue may have changed meanwhile. Only
            // the very record that was downloaded is removed, compared by pointer.
            if (!files.empty() && files.front() == next) files.erase(files.begin());
        }
        commitWhenDue(progress);
    }
}

int64_t OfflineFolderDownload::startDownFile(const std::shared_ptr<fileInformation>& file, JobObject& job,
                                             pf::WriteBatch& batch) {
    const std::string uk = fileInformation::textOf(file->uk);
    const auto local = StorageServiceLogic::getDocumentNameForOffLine(uk);
    // A key without a local name fails like a download, so the caller stops the job with an alert
    // instead of passing over the file.
    if (!local) return ResultCode::kFailed;
    return StorageServiceLogic::downloadFileToFileUseForOffLine(*local, uk, static_cast<int64_t>(file->fileSize),
                                                                file->timestamp, *job.data, &batch);
}
void OfflineFolderDownload::stopWith(const std::shared_ptr<JobObject>& job, const std::string& reason) {
    OffLineBatchThread& engine = owner_.engine();
    // The reason is copied into the task, because the caller's string may be gone by the time the
    // main thread runs it.
    owner_.onMainThread([&engine, reason] { OfflineDownloadFailure::show(engine, reason); });
    if (job) changeIsOfflineDownloading(false);
}

void OfflineFolderDownload::changeIsOfflineDownloading(bool on) {
    owner_.engine().isOfflineDownloading = on;
    // Starting a download cancels the update check; ending one does not start it again.
    if (on) owner_.check().updateALLDataCancel();
}

// Collects file keys from stored listings alone; folders add no key of their own. A folder without
// a stored listing adds nothing, so its files look unlisted to the clean-up unless another job
// lists them.
void OfflineFolderDownload::validListAddData(const std::string& folder, std::vector<std::string>& valid,
                                             std::set<std::string>& seen, int depth) {
    const std::string path = Path::urlPathFromPath(folder);
    if (depth >= kMaxDepth || !seen.insert(path).second) return;
    const auto listing = owner_.engine().cmdConfig->getCMDFromLocal(path);
    if (!listing) return;
    FileInfoList records;
    (void)FolderListing::getFolderInfoFromCmd(listing.get(), records);
    for (const auto& record : records) {
        const std::string uk = fileInformation::textOf(record->uk);
        if (record->isFolder()) {
            validListAddData(uk, valid, seen, depth + 1);
        } else {
            valid.push_back(uk);
        }
    }
}

void OfflineFolderDownload::clearALLGoMiDataBeforeDownload() {
    std::vector<std::string> valid;
    std::set<std::string> seen;
    // All jobs not marked deleted are gathered, not just the one about to run, because they share
    // the two root folders cleared below.
    for (const auto& job : owner_.engine().jobs()) {
        if (!job->isDel) validListAddData(job->serverPath(), valid, seen, 0);
    }
    for (const std::string root : {"/FILE", "/SHAREFILE"}) {
        const auto folder = Path::getOffLineLocalPath(root);
        const auto entries = folder ? Path::contentsOfDirectoryAtPath(*folder) : std::nullopt;
        for (const std::string& entry : entries.value_or(std::vector<std::string>{})) {
            std::string name = entry;
            // A file and its .cmd companion are judged by the same key, so they are kept or
            // deleted alike.
            if (name.ends_with(".cmd")) name.resize(name.size() - 4);
            const std::string key = root + "/" + name;
            const bool listed = std::any_of(valid.begin(), valid.end(), [&](const std::string& uk) {
                // An entry abc.cmd under /FILE gives the key /FILE/abc, which is kept for a listed
                // /FILE/abc or /FILE/abc/1. The added slash stops /FILE/ab from being kept on
                // account of /FILE/abc/1.
                return uk == key || uk.starts_with(key + "/");
            });
            if (!listed) Path::deleteFile(*folder + "/" + entry);
        }
    }
}

}  // namespace qv
