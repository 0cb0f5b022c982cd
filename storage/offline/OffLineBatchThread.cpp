/*
 * Holds the shared state of the offline engine and passes the actual work to the object that
 * OffLineEngineWorkSeam makes. Construction builds the four root rows, loads the briefcase and
 * only then makes the work object, which gets a reference to this engine. The life cycle calls set
 * a flag or raise a counter first and then forward, so they still register when there is no work
 * object. Lists are built or swapped out so that slow steps, such as disk reads and waits for
 * observers, run without jobLock or briefCaseLock held.
 */
#include "storage/offline/OffLineBatchThread.h"

#include "CloudServiceSDK/CloudService/CloudArchive.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "CloudServiceSDK/CloudService/Rfc1123Date.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/FileUtil.h"
#include "storage/facade/FileKindIcons.h"
#include "storage/offline/OfflineShortcutStore.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "platform/foundation/Localization.h"
#include "storage/offline/JobObject.h"
#include "storage/offline/OffLineCMDConfig.h"
#include "storage/offline/OffLineEngineWork.h"
#include "storage/offline/OffLineEngineWorkSeam.h"

namespace qv {

namespace {

struct OfflineRootRow {
    const char* key;
    const char* fullPath;
    const char* nameKey;
    const char* folderId;
};

// A virtual root of the offline tree: a folder below the offline root, shown with the offline
// folder icon and the marks of its jobs.
std::shared_ptr<fileInformation> offlineRootRow(const OfflineRootRow& root) {
    // The text is looked up once, when the row is made. File type 1 marks a folder here, while the
    // favourite files further down get 0.
    auto row = std::make_shared<fileInformation>();
    row->uk = root.key;
    row->fullPath = root.fullPath;
    row->displayName = pf::localized(root.nameKey);
    row->folderid = root.folderId;
    row->fatherid = "UK_OFFLINEFOLDER";
    row->fileType = 1;
    row->isOffLineMode = true;
    FileKindIcons::setFileType(*row);
    return row;
}

}  // namespace

OffLineBatchThread::OffLineBatchThread()
    : cmdConfig(std::make_shared<OffLineCMDConfig>()),
      infoBriefCaseFolder(
          offlineRootRow({kBriefCaseFolderKey, "/OFFLINEFOLDER/BRIEFCASEFOLDER", "folder_name_briefcase", ""})),
      infoMyFolder(offlineRootRow({kMyFolderKey, "/OFFLINEFOLDER/FOLER", "folder_name_myfolder2", "UK_MYFOLDER"})),
      infoShareFolder(offlineRootRow(
          {kShareFolderKey, "/OFFLINEFOLDER/SHAREFOLER", "folder_name_sharefolder2", "UK_SHAREFOLDER"})),
      infoFvrtFolder(
          offlineRootRow({kFvrtFolderKey, "/OFFLINEFOLDER/.Favorite.", "folder_name_favoritefolder2", "UK_FVRTFOLDER"})) {
    // The work object comes last because it receives *this: by then every member is constructed
    // and arrayBriefCase is filled.
    loadBriefCase();
    work_ = OffLineEngineWorkSeam::make(*this);
}

OffLineBatchThread::~OffLineBatchThread() {
    // Threads are stopped before the work object goes. The explicit reset destroys it while all
    // members are still alive; left to member destruction, the flags and counters declared after
    // work_ would be gone before it.
    stopBatch();
    work_.reset();
}

void OffLineBatchThread::initThread(bool isAutoLogin) {
    // Both flags are set before the work starts, so a thread it launches already finds them in
    // place.
    startedByAutoLogin_.store(isAutoLogin);
    polling_.store(true);
    if (work_) work_->initThread(isAutoLogin);
}

void OffLineBatchThread::stopBatch() {
    // The polling flag falls first, then the work stops its threads, and the observers go last.
    // The loop runs over the copy from jobs(), so jobLock is free while stopObserving() waits for
    // a delivery in progress.
    polling_.store(false);
    if (work_) work_->stopBatch();
    // No switch or start request reaches a job of a stopped engine.
    for (const auto& job : jobs()) job->stopObserving();
}

void OffLineBatchThread::saveJobToDisk() {
    ++jobSaves_;
    if (work_) work_->saveJobToDisk();
}

void OffLineBatchThread::isTurnOffFromTime() {
    ++turnOffChecks_;
    if (work_) work_->isTurnOffFromTime();
}

void OffLineBatchThread::updateALLData() {
    ++dataUpdates_;
    if (work_) work_->updateALLData();
}

std::vector<std::shared_ptr<JobObject>> OffLineBatchThread::jobs() {
    std::lock_guard lock(jobLock);
    return targetList;
}

void OffLineBatchThread::dropAllJobs() {
    // Declared outside the locked block so that the list's references are released after jobLock
    // is let go; a job's destructor may also wait for a delivery.
    std::vector<std::shared_ptr<JobObject>> dropped;
    {
        std::lock_guard lock(jobLock);
        // The mark is set before the swap and under the same lock, so whoever still holds a copy
        // of the list can see that its jobs are switched off.
        for (const auto& job : targetList) job->isDel = true;
        dropped.swap(targetList);
    }
    for (const auto& job : dropped) job->stopObserving();
}

// One favourite record per ".fvrt" file of the device's shortcut folder, in the order the
// folder lists them; the folder is made when missing. Linux keeps no creation time a program
// can rely on: both dates are the modification time.
void OffLineBatchThread::refreshFvrtFolderInfos() {
    ++fvrtRefreshes_;
    std::vector<std::shared_ptr<fileInformation>> shortcuts;
    const std::string folder = OfflineShortcutStore::folder();
    // When the folder has no path, cannot be made or cannot be listed, names stays empty and the
    // favourites end up as an empty list, replacing the earlier ones.
    const auto names = !folder.empty() && pf::FileUtil::createDirectories(folder) ? pf::FileUtil::list(folder) : std::nullopt;
    const auto user = commonAppDelegate::configDefine();
    for (const auto& name : names ? *names : std::vector<std::string>{}) {
        const auto file = OfflineShortcutStore::pathOf(name);
        // Skips other extensions, names the store gives no path for, and directories that happen
        // to end in ".fvrt".
        if (Path::pathExtension(name) != "fvrt" || !file || !pf::FileUtil::isRegularFile(*file)) continue;
        auto record = std::make_shared<fileInformation>();
        record->fileType = 0;
        record->displayName = name;
        record->fileExt = fileInformation::kFileExtShortCut;
        record->fullPath = *file;
        record->isOffLineMode = true;
        record->owner = record->author = user ? user->userName.get() : std::string();
        record->ownername = record->authorname = user ? user->fullName.get() : std::string();
        // A file whose size cannot be read counts as 0 bytes, and one without a modification date
        // keeps its date fields as they were made.
        record->fileSize = pf::FileUtil::size(*file).value_or(0);
        if (const auto modified = pf::FileUtil::modificationDate(*file)) {
            record->creationdate = record->lastModifiedTime = Rfc1123Date::rfc1123String(*modified);
        }
        // Every favourite gets its key from the same lookup, so fullPath and displayName tell the
        // records apart, not uk.
        record->uk = pf::localized("UK_OFFLINE_FVRTFOLDER_FILE");
        shortcuts.push_back(record);
    }
    // Taken only for the exchange: the folder was read without the lock, and readers see either
    // the old list or the complete new one.
    std::lock_guard lock(jobLock);
    fvrtFolderInfos = std::move(shortcuts);
}

void OffLineBatchThread::clearALLData() {
    {
        std::lock_guard lock(jobLock);
        for (const auto& job : targetList) {
            // Only the map in memory is emptied. Unlike OffLineData::clearData, this deletes no
            // offline copies, and dataNew and dataNew2 are left alone.
            if (job && job->data) job->data->fileMapData.clear();
        }
        cmdMyFolder.reset();
        cmdShareFolder.reset();
        fvrtFolderInfos.clear();
    }
    // Called after jobLock is released; the store takes its own lock.
    cmdConfig->clearALLData();
}

std::optional<std::string> OffLineBatchThread::briefCaseArchivePath() {
    return Path::getOffLineLocalPath(kBriefCaseArchive, kBriefCaseArchiveExtension);
}

std::vector<std::shared_ptr<fileInformation>> OffLineBatchThread::briefCaseOf(const std::optional<pf::Value>& archived) {
    std::vector<std::shared_ptr<fileInformation>> records;
    const pf::Value::Array* entries = archived ? archived->asArray() : nullptr;
    if (entries == nullptr) return records;
    for (const pf::Value& entry : *entries) {
        if (auto record = fileInformation::initWithCoder(entry)) records.push_back(std::move(record));
    }
    return records;
}

void OffLineBatchThread::loadBriefCase() {
    const auto path = briefCaseArchivePath();
    if (!path) return;
    // The archive is read and decoded before the lock is taken. Without a path the list simply
    // stays empty.
    auto records = briefCaseOf(CloudArchive::readFile(*path));
    std::lock_guard lock(briefCaseLock);
    arrayBriefCase = std::move(records);
}

}  // namespace qv
