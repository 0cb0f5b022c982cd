/*
 * Keeps the briefcase list, its archive file and the downloaded copies in step.
 * saveToBriefCaseFileInfo() puts a record into the list, saveToBriefCase() downloads its copy and
 * marks the entry, and both end in saveToBriefCaseLocal(), which archives the list. Entries are
 * matched by object key, not by the raw "uk". The engine's own list is touched under its
 * briefCaseLock, which is let go before archiving takes it again; with the briefcase off, the
 * saving calls do nothing.
 */
#include "storage/offline/BriefCaseStore.h"

#include "CloudServiceSDK/CloudService/BriefCaseCopies.h"
#include "CloudServiceSDK/CloudService/CloudArchive.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "storage/facade/DownloadAlerts.h"
#include "storage/files/ObjectLookup.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/facade/StorageServiceLogic.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

namespace qv {

namespace {

// Gives null when there is no data manager; callers must allow for that.
std::shared_ptr<OffLineBatchThread> briefCaseEngine() {
    const auto hub = commonAppDelegate::calDataManger();
    return hub ? hub->offlineThread.get() : nullptr;
}

// The engine's lock when the list is the engine's own; no lock for a caller's list.
std::unique_lock<std::recursive_mutex> lockFor(const OffLineBatchThread* engine, const BriefCaseStore::BriefCaseList& list) {
    // Compared by address, so a copy of the engine's list with equal entries counts as the
    // caller's own and gets an empty lock.
    if (engine == nullptr || &engine->arrayBriefCase != &list) return {};
    return std::unique_lock(const_cast<OffLineBatchThread*>(engine)->briefCaseLock);
}

std::string objectKeyOf(const fileInformation& record) {
    return ObjectLookup::offlineGetObject(fileInformation::textOf(record.uk));
}

void deleteCopy(const std::string& key) {
    if (const auto copy = BriefCaseCopies::existingCopy(key)) Path::deleteFile(*copy);
}

// "FOLDER/" or "SHAREFOLDER/" before the full path, by the key's root, when missing.
void prefixFullPath(fileInformation& entry) {
    const std::string key = fileInformation::textOf(entry.uk);
    // Other roots leave the path untouched.
    const char* prefix = key.starts_with("/SHAREFILE/") ? "SHAREFOLDER" : key.starts_with("/FILE/") ? "FOLDER" : nullptr;
    if (prefix == nullptr) return;
    std::string path = fileInformation::textOf(entry.fullPath);
    while (path.starts_with("/")) path.erase(0, 1);
    // The slash in the test matters: "FOLDER/a.txt" is left alone, but "FOLDERS/a.txt" lies in
    // another folder and becomes "FOLDER/FOLDERS/a.txt".
    if (path == prefix || path.starts_with(std::string(prefix) + "/")) return;
    entry.fullPath = std::string(prefix) + "/" + path;
}

// The download's alert for a failed briefcase save; 7, 9 and 22 also delete the copy.
void showSaveFailure(int64_t result, const std::string& key, const std::string& localPath) {
    switch (result) {
        case ResultCode::kRefused:
            AlertView::alertWithTitle(std::string(DownloadAlerts::kUpdatingTitle));
            Path::deleteFile(localPath);
            return;
        case ResultCode::kNotFound:
            AlertView::alertWithTitle(pf::localized("alert"), pf::localized("file_not_exist"));
            Path::deleteFile(localPath);
            return;
        case ResultCode::kGone:
            AlertView::alertWithTitle(pf::localized("message_sharefolder_gone"));
            Path::deleteFile(localPath);
            return;
        // These results reach the download alert whether or not the network is reachable, and the
        // copy's path is not deleted here.
        case ResultCode::kSuccess: case ResultCode::kCancelled: case ResultCode::kNoNetwork: case 16: case 18: case 23:
        case 24: case 26: case 27:
            DownloadAlerts::show(result, DownloadAlerts::Kind::file, key);
            return;
        default:
            // "download_file_failed" only while the network is there to blame the server.
            if (CurrentNetworkStatus::reachable()) DownloadAlerts::show(result, DownloadAlerts::Kind::file, key);
    }
}

}  // namespace

bool BriefCaseStore::enableALLBriefCase() {
    const auto record = commonAppDelegate::configDefine();
    // The disabling switch wins when both are on, and no record means off.
    return record && !record->disableOfflineBriefCase.load() && record->enableOfflineBriefCase.load();
}

int64_t BriefCaseStore::saveToBriefCase(fileInformation& record, bool /*isUpdate*/, BriefCaseList& arrayBriefCase) {
    if (!enableALLBriefCase()) return 0;
    const std::string key = fileInformation::textOf(record.uk);
    const auto localPath = BriefCaseCopies::copyPath(key);
    // Without a place for the copy nothing is requested and no alert appears.
    if (!localPath) return ResultCode::kFailed;
    auto get = CommandFactory::makeGetCommand(*localPath, Path::urlPathFromPath(key), nullptr);
    get->isCanUseCache = false;
    get->applicationType = "file";
    get->setInputOptionValue(pf::format("%ld", static_cast<int64_t>(record.fileSize)), "totalSize");
    if (record.timestamp) get->setInputOptionValue(*record.timestamp, "timestamp");
    get->setInputOptionValue("1", "isOfflineGet");
    StorageServiceLogic::runCommand(get, StorageServiceLogic::kRunNow);
    // A failed download returns before the list, the record or the archive is changed.
    if (get->commandRes != ResultCode::kSuccess) {
        showSaveFailure(get->commandRes, key, *localPath);
        return get->commandRes;
    }
    {
        // Declared before the lock, so the engine outlives it and the mutex still exists when it
        // is unlocked.
        const auto engine = briefCaseEngine();
        auto lock = lockFor(engine.get(), arrayBriefCase);
        const std::string objectKey = objectKeyOf(record);
        const auto entry = std::find_if(arrayBriefCase.begin(), arrayBriefCase.end(),
                                        [&](const auto& item) { return item && objectKeyOf(*item) == objectKey; });
        // An entry that is not found is no error: the download still counts as a success.
        if (entry != arrayBriefCase.end()) (*entry)->isBriefCaseFileDownloaded = true;
    }
    // The caller's record may be a different object from the list's entry, so it is marked
    // separately.
    record.isBriefCaseFileDownloaded = true;
    saveToBriefCaseLocal(arrayBriefCase);
    return ResultCode::kSuccess;
}

void BriefCaseStore::saveToBriefCaseFileInfo(const fileInformation& record, BriefCaseList& arrayBriefCase) {
    if (!enableALLBriefCase()) return;
    // Works on a copy, so the briefcase marks and the changed path do not show in the caller's
    // record.
    auto entry = record.copy();
    entry->isOffLineMode = true;
    entry->isBriefCaseFile = true;
    prefixFullPath(*entry);
    const std::string objectKey = objectKeyOf(*entry);
    {
        const auto engine = briefCaseEngine();
        auto lock = lockFor(engine.get(), arrayBriefCase);
        const auto same = std::find_if(arrayBriefCase.begin(), arrayBriefCase.end(), [&](const auto& item) {
            // Entries without a "uk" are passed over, so they can never be taken for the one to
            // replace.
            return item && !fileInformation::textOf(item->uk).empty() && objectKeyOf(*item) == objectKey;
        });
        if (same != arrayBriefCase.end()) {
            // The replacement keeps the name the user already sees. The old entry is erased before
            // the names are collected below; otherwise its own name would count as taken and
            // "a.txt" would turn into "a (1).txt".
            entry->displayName = (*same)->displayName;
            deleteCopy(fileInformation::textOf((*same)->uk));
            arrayBriefCase.erase(same);
        }
        std::vector<std::string> shown;
        shown.reserve(arrayBriefCase.size());
        for (const auto& item : arrayBriefCase) {
            // Collects the names as shown, since two entries must differ in what the user sees.
            if (item) shown.push_back(item->displayNameShow());
        }
        entry->displayName = uniqueShownName(fileInformation::textOf(entry->displayName), shown);
        // The switch is read again just before adding, as it may have changed since the start.
        if (enableALLBriefCase()) arrayBriefCase.push_back(std::move(entry));
    }
    saveToBriefCaseLocal(arrayBriefCase);
}

// With "a.txt" and "a (1).txt" taken, n = 1 gives "a (1).txt"; at n = 2 the base "a (1)" is cut to
// "a", which gives "a (2).txt".
std::string BriefCaseStore::uniqueShownName(const std::string& name, const std::vector<std::string>& shown) {
    const std::unordered_set<std::string> taken(shown.begin(), shown.end());
    std::string candidate = name;
    for (int64_t n = 1; taken.contains(candidate); ++n) {
        const std::string extension = Path::pathExtension(candidate);
        std::string base = Path::deletingPathExtension(candidate);
        // The first round cuts nothing, because brackets there belong to the user's name: "b
        // (x).txt" becomes "b (x) (1).txt". Later rounds remove just the last " (", the number
        // added before.
        if (n >= 2) {
            const auto cut = base.rfind(" (");
            if (cut != std::string::npos) base.erase(cut);
        }
        candidate = Path::makeSureFileNameDisplayName(pf::format("%@ (%ld)", base, n), extension);
    }
    return candidate;
}

void BriefCaseStore::saveToBriefCaseLocal(BriefCaseList& arrayBriefCase) {
    const auto engine = briefCaseEngine();
    // A caller's own list returns here and so can never overwrite the engine's archive.
    if (!enableALLBriefCase() || !engine || &engine->arrayBriefCase != &arrayBriefCase) return;
    const auto path = OffLineBatchThread::briefCaseArchivePath();
    if (!path) return;
    // Held until the file is written, so the archive matches one state of the list and two saves
    // cannot mix.
    std::lock_guard lock(engine->briefCaseLock);
    pf::Value::Array records;
    records.reserve(arrayBriefCase.size());
    for (const auto& entry : arrayBriefCase) {
        if (entry) records.push_back(entry->archived());
    }
    if (!pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(*path))) return;
    // Durable: the list names the briefcase's copies, each made durable before it is listed.
    (void)CloudArchive::writeFile(*path, pf::Value(std::move(records)), pf::FileUtil::Durability::durable);
}

std::optional<std::string> BriefCaseStore::getPathFromOffLineBriefCase(const fileInformation& record) {
    const std::string key = fileInformation::textOf(record.uk);
    if (!key.starts_with("/FILE/") && !key.starts_with("/SHAREFILE/")) return std::nullopt;
    // An existing copy comes first. The path returned otherwise is where a copy would go, so a
    // result does not prove that a file is there.
    if (auto existing = BriefCaseCopies::existingCopy(key)) return existing;
    return BriefCaseCopies::copyPath(key);
}

}  // namespace qv
