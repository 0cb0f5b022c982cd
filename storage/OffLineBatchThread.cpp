/*
 * Keeps the offline engine's state: its polling flag, job list, root rows, favourites and
 * briefcase. The constructor builds the four rows and loads the briefcase from its archive. The
 * list updates gather their records in a local vector and take the lock only to swap it in, so
 * file reading does not hold up other threads.
 */
#include "storage/OffLineBatchThread.h"

#include "CloudServiceSDK/CloudService/CloudArchive.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "platform/foundation/Localization.h"
#include "storage/JobObject.h"

namespace qv {

namespace {

std::shared_ptr<fileInformation> offlineRootRow(const char* key, const char* nameKey) {
    auto row = std::make_shared<fileInformation>();
    row->uk = key;
    row->fileType = 1;
    row->displayName = pf::localized(nameKey);
    row->isOffLineMode = true;
    return row;
}

}  // namespace

OffLineBatchThread::OffLineBatchThread()
    : infoBriefCaseFolder(offlineRootRow(kBriefCaseFolderKey, "word_briefcase")),
      infoMyFolder(offlineRootRow(kMyFolderKey, "word_myfolder")),
      infoShareFolder(offlineRootRow(kShareFolderKey, "word_sharefolder")),
      infoFvrtFolder(offlineRootRow(kFvrtFolderKey, "word_favorite")) {
    loadBriefCase();
}

OffLineBatchThread::~OffLineBatchThread() { stopBatch(); }

void OffLineBatchThread::initThread(bool isAutoLogin) {
    // Stored before the polling flag, so a thread that sees polling on also sees how this start
    // came about.
    startedByAutoLogin_.store(isAutoLogin);
    polling_.store(true);
}

void OffLineBatchThread::stopBatch() { polling_.store(false); }

void OffLineBatchThread::dropAllJobs() {
    std::lock_guard lock(jobLock);
    // Marked before the list is dropped, because a thread may still hold a shared pointer to a job
    // and can learn only from isDel that it is off.
    for (const auto& job : targetList) job->isDel = true;
    targetList = {};
}

void OffLineBatchThread::refreshFvrtFolderInfos() {
    ++fvrtRefreshes_;
    std::vector<std::shared_ptr<fileInformation>> shortcuts;
    // Without a stored listing the vector stays empty and still replaces the old favourites below.
    // The refresh is counted in either case.
    if (const auto stored = CloudServiceCommand::read2CmdFromOffLine(Path::urlPathFromPath(kFvrtFolderPath))) {
        const auto& records = stored->outputParameter ? stored->outputParameter->fileInfo : nullptr;
        for (const auto& record : records ? *records : std::vector<std::shared_ptr<fileInformation>>{}) {
            if (!record || record->isFolder()) continue;
            const auto copy = Path::getOffLineLocalPath(fileInformation::textOf(record->uk));
            // A shortcut is listed only if its own file is on the device; the stored listing alone
            // is not enough.
            if (!copy || !Path::fileExistsAtPath(*copy)) continue;
            record->isOffLineMode = true;
            shortcuts.push_back(record);
        }
    }
    std::lock_guard lock(jobLock);
    fvrtFolderInfos = std::move(shortcuts);
}

void OffLineBatchThread::clearALLData() {
    std::lock_guard lock(jobLock);
    for (const auto& job : targetList) {
        // The jobs themselves stay in the list and are not marked deleted, unlike in
        // dropAllJobs(); only their file maps are emptied.
        if (job && job->data) job->data->fileMapData.clear();
    }
    cmdMyFolder.reset();
    cmdShareFolder.reset();
    fvrtFolderInfos.clear();
}

std::optional<std::string> OffLineBatchThread::briefCaseArchivePath() {
    return Path::getOffLineLocalPath(kBriefCaseArchive, kBriefCaseArchiveExtension);
}

std::vector<std::shared_ptr<fileInformation>> OffLineBatchThread::briefCaseOf(const std::optional<pf::Value>& archived) {
    std::vector<std::shared_ptr<fileInformation>> records;
    const pf::Value::Array* entries = archived ? archived->asArray() : nullptr;
    // Covers both an absent archive and a value that is not an array.
    if (entries == nullptr) return records;
    for (const pf::Value& entry : *entries) {
        if (auto record = fileInformation::initWithCoder(entry)) records.push_back(std::move(record));
    }
    return records;
}

void OffLineBatchThread::loadBriefCase() {
    const auto path = briefCaseArchivePath();
    // Without an archive path the briefcase list is left as it is, which is empty during
    // construction.
    if (!path) return;
    auto records = briefCaseOf(CloudArchive::readFile(*path));
    std::lock_guard lock(briefCaseLock);
    arrayBriefCase = std::move(records);
}

}  // namespace qv
