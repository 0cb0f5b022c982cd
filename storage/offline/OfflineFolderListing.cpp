/*
 * Answers folder listings from what the offline engine holds in memory, for two kinds of caller:
 * one gives an escaped path, the other a folder record. Both entry points only decide which area
 * is meant and pass on to the same helpers, with Form carrying the few differences. A helper
 * collects its rows under the engine's lock, drops those whose file is not on the device or not in
 * the job's map, and appends the rest to the caller's list. Without an engine the roots,
 * favourites and briefcase count as listed with no rows, while a folder below a root counts as not
 * kept.
 */
#include "storage/offline/OfflineFolderListing.h"

#include "CloudServiceSDK/CloudService/BriefCaseCopies.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/FileUtil.h"
#include "storage/files/FolderListing.h"
#include "storage/offline/JobObject.h"
#include "storage/files/ObjectLookup.h"
#include "storage/offline/OffLineBatchThread.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace qv {

namespace {

constexpr std::string_view kOfflineRoot = "/OFFLINEFOLDER";
// Each root can be reached by two spellings, its escaped display name or its plain key; both lead
// to the same listing.
constexpr std::array<std::string_view, 2> kMyRoots = {
    "/OFFLINEFOLDER/%E3%83%9E%E3%82%A4%E3%83%95%E3%82%A9%E3%83%AB%E3%83%80", "/OFFLINEFOLDER/FOLDER"};
constexpr std::array<std::string_view, 2> kShareRoots = {
    "/OFFLINEFOLDER/%E5%85%B1%E6%9C%89%E3%83%95%E3%82%A9%E3%83%AB%E3%83%80", "/OFFLINEFOLDER/SHAREFOLDER"};
constexpr std::string_view kFvrtPrefix = "/OFFLINEFOLDER/.Favorite.";
constexpr std::string_view kMyFolderKeyPrefix = "/FOLDER/";
constexpr std::string_view kShareFolderKeyPrefix = "/SHAREFOLDER/";
constexpr int64_t kMyFolderType = 0;
constexpr int64_t kShareFolderType = 1;
// Listed nothing: not kept offline.
constexpr int64_t kPathNotKept = 0;

// Decides three things: whether the briefcase row depends on its settings, which result means not
// kept, and whether job names are escaped before they are compared.
enum class Form { path, record };

// The shared pointer returned keeps the engine alive while a listing uses its locks and lists.
std::shared_ptr<OffLineBatchThread> engine() {
    const auto hub = commonAppDelegate::calDataManger();
    return hub ? hub->offlineThread.get() : nullptr;
}

bool myFolderAllowed() {
    const auto hub = commonAppDelegate::calDataManger();
    return hub && hub->storageConfig && hub->storageConfig->disableOfflineMyFolder.load() != 0;
}

bool shareFolderAllowed() {
    const auto hub = commonAppDelegate::calDataManger();
    return hub && hub->storageConfig && hub->storageConfig->disableOfflineShareFolder.load() != 0;
}

// Both settings must agree: the disabling one off and the enabling one on. Without a settings
// record the briefcase is off.
bool briefCaseEnabled() {
    const auto record = commonAppDelegate::configDefine();
    return record && !record->disableOfflineBriefCase.load() && record->enableOfflineBriefCase.load();
}

bool isFileKey(const std::string& key) { return key.starts_with("/FILE") || key.starts_with("/SHAREFILE"); }

void removeRows(FileInfoList& rows, const std::function<bool(const fileInformation&)>& drop) {
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const auto& row) { return drop(*row); }), rows.end());
}

// The helpers filter a list of their own and append it last, so a filter cannot remove rows the
// caller already had.
void appendRows(FileInfoList& rows, FileInfoList& fileInfo) { fileInfo.insert(fileInfo.end(), rows.begin(), rows.end()); }

int64_t listOfflineRoot(Form form, FileInfoList& fileInfo) {
    const auto offline = engine();
    if (!offline) return ResultCode::kSuccess;
    const bool myFolder = myFolderAllowed();
    const bool shareFolder = shareFolderAllowed();
    // The path form shows the briefcase row whatever the settings say. Favourites can come from
    // either area, so one allowed area is enough for their row.
    const std::pair<bool, std::shared_ptr<fileInformation>> rows[] = {
        {form == Form::path || briefCaseEnabled(), offline->infoBriefCaseFolder},
        {myFolder, offline->infoMyFolder},
        {shareFolder, offline->infoShareFolder},
        {myFolder || shareFolder, offline->infoFvrtFolder},
    };
    for (const auto& [shown, row] : rows) {
        if (shown && row) fileInfo.push_back(row);
    }
    return ResultCode::kSuccess;
}

int64_t listKeptRoot(int64_t folderType, FileInfoList& fileInfo) {
    const auto offline = engine();
    if (!offline) return ResultCode::kSuccess;
    FileInfoList rows;
    {
        // The stored listing and the job list are read under one hold of the lock, so they belong
        // to the same state. The file checks further down touch only the local rows and run after
        // it is released.
        std::lock_guard lock(offline->jobLock);
        const auto& stored = folderType == kMyFolderType ? offline->cmdMyFolder : offline->cmdShareFolder;
        (void)FolderListing::getFolderInfoFromCmd(stored.get(), rows);
        for (const auto& job : offline->targetList) {
            // A job with isDel set takes out one row at most, the first whose name equals its
            // folder name; a second row of that name would stay.
            if (!job || job->folderType != folderType || !job->isDel || rows.empty()) continue;
            const auto first = std::find_if(rows.begin(), rows.end(), [&](const auto& row) {
                return Path::fileNameOfFileInfo(*row) == job->folderName;
            });
            if (first != rows.end()) rows.erase(first);
        }
    }
    // Folder rows pass untested. A file row stays only when a local path can be worked out for its
    // key and a file exists there.
    removeRows(rows, [](const fileInformation& row) {
        const std::string& key = fileInformation::textOf(row.uk);
        if (!isFileKey(key)) return false;
        const auto copy = Path::getOffLineLocalPath(key);
        return !copy || !pf::FileUtil::exists(*copy);
    });
    appendRows(rows, fileInfo);
    return ResultCode::kSuccess;
}

// A folder below a kept top-level folder; `rest` as the form gives it (escaped for paths).
int64_t listBelowRoot(int64_t folderType, const std::string& rest, const std::string& mapKey, Form form,
                      FileInfoList& fileInfo) {
    const int64_t notKept = form == Form::path ? kPathNotKept : ResultCode::kFailed;
    const auto offline = engine();
    if (!offline) return notKept;
    FileInfoList rows;
    {
        std::lock_guard lock(offline->jobLock);
        // The "/" added to the name keeps similar names apart: a job for "A" fits the rest "A" or
        // "A/B" but not "AB/C". A My Folder job with isDel set is passed over, so its subfolders
        // count as not kept at once; Share Folder jobs are not tested for it.
        const auto fits = std::find_if(offline->targetList.begin(), offline->targetList.end(), [&](const auto& job) {
            if (!job || job->folderType != folderType) return false;
            if (folderType == kMyFolderType && job->isDel) return false;
            // Job names are stored unescaped. The path form's rest is escaped, so the name is
            // escaped to match; the record form compares both as they are.
            const std::string name = form == Form::path ? Path::urlPathFromPath(job->folderName) : job->folderName;
            return rest == name || rest.starts_with(name + "/");
        });
        if (fits == offline->targetList.end()) return notKept;
        const ObjectLookup::FileMap& fileMap = (*fits)->data->fileMapData;
        const auto stored = fileMap.find(mapKey);
        // A folder of a kept job that has no stored listing in the map is still reported as
        // listed, with no rows added.
        if (stored != fileMap.end()) (void)FolderListing::getFolderInfoFromCmd(stored->second.get(), rows);
        // Here a file row needs an entry in the job's map, not a look at the disk as at the roots.
        // The filter runs inside the lock because fileMap refers to the job's own data.
        removeRows(rows, [&](const fileInformation& row) {
            return isFileKey(fileInformation::textOf(row.uk)) && !ObjectLookup::getObjectForKeyOffline(fileMap, row.uk);
        });
    }
    appendRows(rows, fileInfo);
    return ResultCode::kSuccess;
}

int64_t listFavourites(FileInfoList& fileInfo) {
    if (const auto offline = engine()) {
        std::lock_guard lock(offline->jobLock);
        fileInfo.insert(fileInfo.end(), offline->fvrtFolderInfos.begin(), offline->fvrtFolderInfos.end());
    }
    return ResultCode::kSuccess;
}

int64_t listBriefCase(FileInfoList& fileInfo) {
    const auto offline = engine();
    if (!offline) return ResultCode::kSuccess;
    FileInfoList entries;
    {
        // The briefcase list has its own lock. It is copied out so that the sorting and the file
        // checks below run without holding it.
        std::lock_guard lock(offline->briefCaseLock);
        entries = offline->arrayBriefCase;
    }
    FileInfoList rows;
    (void)FolderListing::getFolderInfoFromArray(&entries, rows);
    removeRows(rows, [](const fileInformation& row) {
        const std::string key = fileInformation::textOf(row.uk);
        // A file row needs both the downloaded mark and a copy that exists now, so a copy removed
        // since the mark was set is not listed.
        return isFileKey(key) && (!row.isBriefCaseFileDownloaded || !BriefCaseCopies::existingCopy(key));
    });
    appendRows(rows, fileInfo);
    return ResultCode::kSuccess;
}

// The root path of the two that the path equals or begins with (followed by "/").
std::optional<std::string_view> matchedRoot(const std::string& path, const std::array<std::string_view, 2>& roots) {
    for (const auto root : roots) {
        // The character after the root must be "/", otherwise "/OFFLINEFOLDER/FOLDERX" would be
        // taken for a folder below "/OFFLINEFOLDER/FOLDER". The view returned points into the
        // constant text, so it stays valid.
        if (path == root || (path.starts_with(root) && path.size() > root.size() && path[root.size()] == '/')) return root;
    }
    return std::nullopt;
}

}  // namespace

int64_t OfflineFolderListing::listPath(const std::string& path, FileInfoList& fileInfo) {
    if (path == kOfflineRoot) return listOfflineRoot(Form::path, fileInfo);
    for (const auto& [roots, folderType, keyPrefix] :
         {std::tuple{kMyRoots, kMyFolderType, kMyFolderKeyPrefix}, std::tuple{kShareRoots, kShareFolderType, kShareFolderKeyPrefix}}) {
        const auto root = matchedRoot(path, roots);
        if (!root) continue;
        if (path == *root) return listKeptRoot(folderType, fileInfo);
        // The 1 skips the slash: "/OFFLINEFOLDER/FOLDER/A/B" gives the rest "A/B" and the map key
        // "/FOLDER/A/B". The rest is already escaped, as the map's keys are.
        const std::string rest = path.substr(root->size() + 1);
        return listBelowRoot(folderType, rest, std::string(keyPrefix) + rest, Form::path, fileInfo);
    }
    // What follows the prefix is not looked at: each such path gives the whole list of favourites.
    if (path.starts_with(kFvrtPrefix)) return listFavourites(fileInfo);
    return kPathNotKept;
}

int64_t OfflineFolderListing::getFolderInfoWhenOffLine(const fileInformation* folder, FileInfoList& fileInfos) {
    const auto config = commonAppDelegate::config();
    if (folder == nullptr || !folder->isOffLineMode || !folder->isFolder() || !config ||
        !config->enableNewOfflineFunction) {
        return ResultCode::kFailed;
    }
    const std::string key = fileInformation::textOf(folder->uk);
    if (key == kRootKey) return listOfflineRoot(Form::record, fileInfos);
    if (key == OffLineBatchThread::kMyFolderKey) return listKeptRoot(kMyFolderType, fileInfos);
    if (key == OffLineBatchThread::kShareFolderKey) return listKeptRoot(kShareFolderType, fileInfos);
    if (key == OffLineBatchThread::kBriefCaseFolderKey) return listBriefCase(fileInfos);
    if (key == OffLineBatchThread::kFvrtFolderKey) return listFavourites(fileInfos);
    // Record keys are unescaped, so only the map key is escaped here; the rest passed below stays
    // plain to match the job names.
    const std::string mapKey = Path::urlPathFromPath(key);
    if (key.starts_with(kMyFolderKeyPrefix)) {
        return listBelowRoot(kMyFolderType, key.substr(kMyFolderKeyPrefix.size()), mapKey, Form::record, fileInfos);
    }
    if (key.starts_with(kShareFolderKeyPrefix)) {
        return listBelowRoot(kShareFolderType, key.substr(kShareFolderKeyPrefix.size()), mapKey, Form::record, fileInfos);
    }
    return ResultCode::kFailed;
}

}  // namespace qv
