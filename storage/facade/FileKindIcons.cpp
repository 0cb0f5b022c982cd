/*
 * Turns a file name or record into a kind code, and the kind into the icon name a list row shows.
 * Online, the kind comes from the extension through one table, and a shortcut takes the icon of
 * the name left once ".fvrt" is cut off. Offline copies branch into briefcase files, kept rows and
 * the offline root folders, where the engine's lists decide whether a changed or deleted mark
 * replaces or alters the plain icon. No icon is cached, so each call reads the engine's present
 * state. Job lists are read under jobLock and briefcase lists copied under briefCaseLock, and the
 * two locks are not held together here.
 */
#include "storage/facade/FileKindIcons.h"

#include "storage/phonebook/PhoneBookItem.h"
#include "storage/phonebook/PhoneGroupItem.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "platform/foundation/TextUtil.h"
#include "storage/offline/JobObject.h"
#include "storage/offline/OffLineBatchThread.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

namespace qv {

namespace {

using Records = std::vector<std::shared_ptr<fileInformation>>;

// One row of the extension table. The views point at string literals, so they stay valid for the
// life of the process.
struct KindOfExtensions {
    int64_t kind;
    std::vector<std::string_view> extensions;
};

// In the order the extensions are tried.
const std::vector<KindOfExtensions>& kindTable() {
    // Built once, on first use. The extensions must be in lower case, because the lookup lowers
    // the name's extension before comparing. The first row that matches wins; no extension stands
    // in two rows now, so the order matters only if one is added twice. "wav" and "m4a" count as
    // movies, not as audio.
    static const std::vector<KindOfExtensions> table = {
        {FileKindIcons::kKindPicture, {"jpg", "jpeg", "jpe", "png", "gif", "bmp", "tif", "tiff"}},
        {FileKindIcons::kKindMemo, {"txt"}},
        {FileKindIcons::kKindAudio, {"caf", "mp3"}},
        {FileKindIcons::kKindMovie, {"mov", "3gp", "mp4", "m4v", "wav", "m4a", "qt"}},
        {FileKindIcons::kKindPresentation, {"ppt", "pptx"}},
        {FileKindIcons::kKindWord, {"doc", "docx"}},
        {FileKindIcons::kKindSpreadsheet, {"xls", "xlsx"}},
        {FileKindIcons::kKindCsv, {"csv"}},
        {FileKindIcons::kKindPdf, {"pdf"}},
        {FileKindIcons::kKindSlideList, {"slist"}},
        {FileKindIcons::kKindShortCut, {"fvrt"}},
        {FileKindIcons::kKindXbd, {"xbd"}},
        {FileKindIcons::kKindXdw, {"xdw"}},
        {FileKindIcons::kKindWebPage, {"htm", "html"}},
        {FileKindIcons::kKindEHtml, {"ehtml"}},
    };
    return table;
}

// Folders and shortcuts have no case here and would get "icon_other.png", so callers must deal
// with those two kinds first.
std::string iconOfKind(int64_t kind) {
    switch (kind) {
        case FileKindIcons::kKindPicture: return "icon_picture.png";
        case FileKindIcons::kKindMovie: return "icon_movie.png";
        case FileKindIcons::kKindMemo: return "icon_memo.png";
        case FileKindIcons::kKindAudio: return "icon_audio.png";
        case FileKindIcons::kKindWord: return "icon_word.png";
        case FileKindIcons::kKindPdf: return "icon_pdf.png";
        case FileKindIcons::kKindSpreadsheet: return "icon_excel.png";
        case FileKindIcons::kKindXbd: return "icon_xbd.png";
        case FileKindIcons::kKindXdw: return "icon_xdw.png";
        case FileKindIcons::kKindPresentation: return "icon_powerpoint.png";
        case FileKindIcons::kKindWebPage: return "icon_html.png";
        case FileKindIcons::kKindEHtml: return "icon_ehtml.png";
        case FileKindIcons::kKindCsv: return "icon_csv.png";
        case FileKindIcons::kKindSlideList: return "icon_slide.png";
        default: return "icon_other.png";
    }
}

constexpr size_t kShortCutEndingLength = 5;  // ".fvrt"
constexpr const char* kFolderIcon = "icon_folder.png";
constexpr const char* kOfflineFolderIcon = "icon_folder_offline.png";
constexpr const char* kOfflineFvrtFolderIcon = "icon_folder_offline_fvrt.png";
constexpr const char* kFvrtFolderIcon = "icon_folder_fvrt.png";
constexpr const char* kReadOnlyFolderIcon = "icon_folder_readonly.png";
constexpr const char* kOfflineRoot = "UK_OFFLINEFOLDER";
constexpr const char* kOfflineMyFolder = "UK_OFFLINE_MYFOLDER";
constexpr const char* kOfflineShareFolder = "UK_OFFLINE_SHAREFOLDER";
constexpr const char* kOfflineBriefCase = "UK_OFFLINE_BRIEFCASEFOLDER";
constexpr const char* kOfflineFvrtFolder = "UK_OFFLINE_FVRTFOLDER";
// Has two meanings: areaOfKey returns it for a key in neither area, while markOfArea takes it as
// "do not filter by area". A result of areaOfKey must therefore be checked before it is used as a
// filter, as markOfJobs does.
constexpr int64_t kAnyArea = -1;
constexpr const char* kChangedMark = FileKindIcons::kChangedMark;
constexpr const char* kDeletedMark = FileKindIcons::kDeletedMark;

// Without a configuration the edition counts as one without shortcuts, and "fvrt" names fall to
// the unknown kind.
bool editionHasShortCut() {
    const auto config = commonAppDelegate::config();
    return config && config->hasShortCut;
}

// The last five characters are cut without looking at them. A record can be classed as a shortcut
// by isOffLineFvrtFile before its name is read, so a shorter name has to be caught here: the
// unsigned subtraction would wrap and substr would give back the whole name.
std::string withoutShortCutEnding(const std::string& name) {
    return name.size() < kShortCutEndingLength ? std::string() : name.substr(0, name.size() - kShortCutEndingLength);
}

// "icon_pdf.png" → "icon_pdf_fvrt.png"
std::string shortCutFormOf(const std::string& icon) {
    // Under four characters the subtraction below would wrap and substr would throw.
    if (icon.size() < 4) return icon + "_fvrt";
    return icon.substr(0, icon.size() - 4) + "_fvrt" + icon.substr(icon.size() - 4);
}

// Finds the icon of what the shortcut points to, then adds "_fvrt": "report.pdf.fvrt" gives
// "report.pdf", "icon_pdf.png" and at last "icon_pdf_fvrt.png". A target ending in ".folder" gives
// "icon_folder_fvrt.png". The callback leads back into the public lookups, so a doubled ending
// recurses; it stops because each round shortens the name by five characters.
std::string shortCutIcon(const std::string& name, std::string (*targetIcon)(const std::string&)) {
    const std::string target = withoutShortCutEnding(name);
    if (Path::pathExtension(target) == "folder") return shortCutFormOf(kFolderIcon);
    return shortCutFormOf(targetIcon(target));
}

std::string iconOfTargetName(const std::string& target) { return FileKindIcons::getFileImageByFileName(target, false); }

// Wraps the bare target name in a temporary record so that it takes the record path. Offline mode
// is switched off to keep the lookup on the online icons, away from the engine's lists.
std::string iconOfTargetRecord(const std::string& target) {
    fileInformation record;
    record.displayName = target;
    record.fileType = 0;
    record.isOffLineMode = false;
    return FileKindIcons::getFileImageByFileInfo(record);
}

// The returned pointer shares ownership, so the engine stays alive while a caller holds one of its
// locks. Null when there is no hub or no engine yet; callers then show no mark.
std::shared_ptr<OffLineBatchThread> offlineEngine() {
    const auto hub = commonAppDelegate::calDataManger();
    return hub ? hub->offlineThread.get() : nullptr;
}

// The two briefcase lists, copied under the engine's lock.
struct BriefCases {
    Records local;
    Records online;
};

// Only the lists are copied; the records in them are still shared with the engine. Copying lets
// the comparisons run after the lock is released. Both lists are empty without an engine.
BriefCases briefCases() {
    BriefCases lists;
    if (const auto engine = offlineEngine()) {
        std::lock_guard lock(engine->briefCaseLock);
        lists.local = engine->arrayBriefCase;
        lists.online = engine->arrayBriefCaseOnline;
    }
    return lists;
}

std::shared_ptr<fileInformation> entryWithFullPath(const Records& list, const fileInformation::Text& fullPath) {
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& entry) {
        return entry && entry->fullPath == fullPath;
    });
    return found == list.end() ? nullptr : *found;
}

// A record without a key is in no list.
bool contains(const std::vector<std::string>& list, const fileInformation::Text& key) {
    return key && std::find(list.begin(), list.end(), *key) != list.end();
}

bool hasPrefix(const fileInformation::Text& text, std::string_view prefix) {
    return text && pf::hasPrefix(*text, prefix);
}

// The area of an online key: 0 My Folder, 1 Share Folder, -1 neither.
int64_t areaOfKey(const fileInformation::Text& uk) {
    // The values 0 and 1 are compared with a job's folderType, so they must stay in step with it.
    // "/SHAREFOLDER" does not begin with "/FOLDER", so the order of the two tests does not matter.
    if (hasPrefix(uk, "/FOLDER") || hasPrefix(uk, "/FILE")) return 0;
    if (hasPrefix(uk, "/SHAREFOLDER") || hasPrefix(uk, "/SHAREFILE")) return 1;
    return kAnyArea;
}

// True when the record itself awaits download, or when an awaited file's path begins with the
// record's path. That is how a folder shows a change further down: "/A/B" matches an awaited
// "/A/B/c.txt".
bool needsDownloadBelow(const OffLineData& data, const fileInformation& record) {
    return std::any_of(data.downloadNeedFile.begin(), data.downloadNeedFile.end(), [&](const auto& entry) {
        if (!entry) return false;
        if (entry->uk == record.uk) return true;
        return entry->fullPath && record.fullPath && pf::hasPrefix(*entry->fullPath, *record.fullPath);
    });
}

// The mark one job gives an offline row, or nothing.
std::optional<std::string> markOfJob(const OffLineData& data, const fileInformation& record) {
    // A key may be in both lists. A file then shows as deleted, but a folder as changed. Pending
    // downloads are looked at last, so they never hide a deletion.
    if (contains(data.updateFiles, record.uk)) {
        return record.isFile() && contains(data.deleteFiles, record.uk) ? kDeletedMark : kChangedMark;
    }
    if (contains(data.deleteFiles, record.uk)) return kDeletedMark;
    if (needsDownloadBelow(data, record)) return kChangedMark;
    return std::nullopt;
}

std::optional<std::string> markOfJobs(const fileInformation& record) {
    const int64_t area = areaOfKey(record.uk);
    const auto engine = offlineEngine();
    if (!engine || area == kAnyArea) return std::nullopt;
    // Held over the whole walk, because the jobs' own lists are read in place and not copied.
    std::lock_guard lock(engine->jobLock);
    for (const auto& job : engine->targetList) {
        if (!job || !job->data || job->folderType != area) continue;
        if (auto mark = markOfJob(*job->data, record)) return mark;
    }
    return std::nullopt;
}

// The first job switched on in the area (kAnyArea: either) that reports changes decides.
std::optional<std::string> markOfArea(int64_t area) {
    const auto engine = offlineEngine();
    if (!engine) return std::nullopt;
    std::lock_guard lock(engine->jobLock);
    for (const auto& job : engine->targetList) {
        if (!job || !job->data || job->isDel) continue;
        if (area != kAnyArea && job->folderType != area) continue;
        // Within one job changes outrank deletions, but the first job with either one ends the
        // search: if it has only deletions, the area shows the deleted mark even when a later job
        // has changes.
        if (!job->data->updateFiles.empty()) return kChangedMark;
        if (!job->data->deleteFiles.empty()) return kDeletedMark;
    }
    return std::nullopt;
}

// Merges the jobs' mark with the briefcase's, changed outranking deleted: jobs deleted and
// briefcase changed gives changed. A briefcase without a mark answers with the plain offline
// folder, which matches neither test, so the jobs' result stands, possibly nothing. markOfArea has
// released jobLock before the briefcase lock is taken.
std::optional<std::string> markOfOfflineRoot() {
    const std::optional<std::string> jobs = markOfArea(kAnyArea);
    const std::string briefCase = FileKindIcons::getIconNameBriefCase();
    if (briefCase == kChangedMark) return kChangedMark;
    if (briefCase == kDeletedMark) return jobs == kChangedMark ? kChangedMark : kDeletedMark;
    return jobs;
}

std::optional<std::string> markOfRootFolder(const fileInformation& record) {
    if (record.uk == kOfflineMyFolder) return markOfArea(0);
    if (record.uk == kOfflineShareFolder) return markOfArea(1);
    // Unlike the two lines above, this always yields an icon, the plain offline folder included,
    // so the caller's fallback is not used for the briefcase.
    if (record.uk == kOfflineBriefCase) return FileKindIcons::getIconNameBriefCase();
    return markOfOfflineRoot();
}

// The offline favourites folder is left out, so it is drawn as a kept row.
bool isOfflineRoot(const fileInformation::Text& uk) {
    return uk == kOfflineRoot || uk == kOfflineMyFolder || uk == kOfflineShareFolder || uk == kOfflineBriefCase;
}

std::optional<std::string> offlineFolderIcon(const fileInformation& record) {
    // Relies on the fileExt stored in the record, not on a fresh look at its kind. A root record
    // whose fileExt is not 15 gets no icon.
    if (record.fileExt != FileKindIcons::kKindFolder) return std::nullopt;
    return record.uk == kOfflineFvrtFolder ? kOfflineFvrtFolderIcon : kOfflineFolderIcon;
}

// Matches the server's entry by full path. No entry, or an equal timestamp, leaves the file's own
// icon; an entry with an empty timestamp means deleted, and any other difference means changed.
std::string briefCaseFileIcon(const fileInformation& record) {
    const auto server = entryWithFullPath(briefCases().online, record.fullPath);
    if (!server) return FileKindIcons::getFileImageByFileInfoOnLine(record);
    if (fileInformation::textOf(server->timestamp).empty()) return FileKindIcons::getIconHaveOrFile(record, kDeletedMark);
    if (server->timestamp == record.timestamp) return FileKindIcons::getFileImageByFileInfoOnLine(record);
    return FileKindIcons::getIconHaveOrFile(record, kChangedMark);
}

std::string keptRowIcon(const fileInformation& record) {
    if (const auto mark = markOfJobs(record)) return FileKindIcons::getIconHaveOrFile(record, *mark);
    const std::string online = FileKindIcons::getFileImageByFileInfoOnLine(record);
    // A kept shortcut to a folder, such as "docs.folder.fvrt", gets "icon_folder_fvrt.png" from
    // the online lookup and is turned into the offline form here.
    if (online == kFvrtFolderIcon) return kOfflineFvrtFolderIcon;
    if (online == kReadOnlyFolderIcon) return kOfflineFolderIcon;
    return online;
}

std::string markedIcon(const std::string& icon, const std::string& suffix, const char* shortCutIcon,
                       const char* otherIcon) {
    // Must come before the ".png" test, which shortcut icons would also pass. "icon_pdf.png"
    // becomes "icon_pdf_upd.png", while "icon_pdf_fvrt.png" becomes the common
    // "icon_other_upd.png".
    if (pf::hasSuffix(icon, "fvrt.png")) return shortCutIcon;
    if (pf::hasSuffix(icon, ".png")) return icon.substr(0, icon.size() - 4) + suffix;
    return otherIcon;
}

}  // namespace

int64_t FileKindIcons::getFileTypeByFileName(const std::string& name) {
    const std::string extension = pf::toLowerAscii(Path::pathExtension(name));
    for (const KindOfExtensions& entry : kindTable()) {
        // Skipping the row lets the search run on to the end, so "fvrt" gets the same code as an
        // unknown extension.
        if (entry.kind == kKindShortCut && !editionHasShortCut()) continue;
        if (std::find(entry.extensions.begin(), entry.extensions.end(), extension) != entry.extensions.end()) {
            return entry.kind;
        }
    }
    return kKindOther;
}

int64_t FileKindIcons::getFileTypeByFileInfo(const fileInformation& record) {
    if (record.isFolder()) return kKindFolder;
    if (record.isOffLineFvrtFile()) return kKindShortCut;
    return getFileTypeByFileName(fileInformation::textOf(record.displayName));
}

void FileKindIcons::setFileType(fileInformation& record) {
    // The stored code can differ from getFileTypeByFileInfo, which first asks isOffLineFvrtFile:
    // such an entry named "a.pdf" is stored as 8 but reported there as 21.
    record.fileExt = record.isFolder() ? kKindFolder : getFileTypeByFileName(fileInformation::textOf(record.displayName));
}

bool FileKindIcons::fileCanSendFileToOtherApp(int64_t kind) {
    const auto config = commonAppDelegate::config();
    // Of this range the extension table yields 12 and 13, but not 11.
    return config && config->isForceCanSendFileToOtherApp && kind >= 11 && kind <= 13;
}

std::string FileKindIcons::getFileImageByFileName(const std::string& name, bool useOption) {
    if (useOption) return "icon_null.png";
    const int64_t kind = getFileTypeByFileName(name);
    if (kind == kKindShortCut) return shortCutIcon(name, iconOfTargetName);
    return iconOfKind(kind);
}

std::string FileKindIcons::getFileImageByFileInfo(const fileInformation& record) {
    if (record.isOffLineMode) return getFileImageByFileInfoOffLine(record).value_or("");
    return getFileImageByFileInfoOnLine(record);
}

std::string FileKindIcons::getFileImageByFileInfoOnLine(const fileInformation& record) {
    const int64_t kind = getFileTypeByFileInfo(record);
    if (kind == kKindFolder) return getFolderImageByFileInfo(record);
    if (kind == kKindShortCut) return shortCutIcon(fileInformation::textOf(record.displayName), iconOfTargetRecord);
    return iconOfKind(kind);
}

std::optional<std::string> FileKindIcons::getFileImageByFileInfoOffLine(const fileInformation& record) {
    if (!record.isOffLineMode) return std::nullopt;
    if (record.isBriefCaseFile) return briefCaseFileIcon(record);
    if (!isOfflineRoot(record.uk)) return keptRowIcon(record);
    // Marks go only to the offline root and the folders directly under it. When no mark applies,
    // the row falls through to its plain folder icon.
    if (record.fileExt == kKindFolder && (record.uk == kOfflineRoot || record.fatherid == kOfflineRoot)) {
        if (auto mark = markOfRootFolder(record)) return mark;
    }
    return offlineFolderIcon(record);
}

std::string FileKindIcons::getIconHaveOrFile(const fileInformation& record, const std::string& mark) {
    if (!record.isFile()) return mark;
    if (mark == kChangedMark) {
        // Must ask for the online icon. The general lookup would send an offline record back
        // through the offline steps to this method, without end.
        return markedIcon(getFileImageByFileInfoOnLine(record), "_upd.png", "icon_other_upd.png", "icon_file_have.png");
    }
    if (mark == kDeletedMark) {
        return markedIcon(getFileImageByFileInfoOnLine(record), "_del.png", "icon_other_del.png", "icon_file_none.png");
    }
    return mark;
}

std::string FileKindIcons::getIconNameBriefCase() {
    const BriefCases lists = briefCases();
    std::string icon = kOfflineFolderIcon;
    for (const auto& server : lists.online) {
        if (!server || !server->fullPath) continue;
        const auto local = entryWithFullPath(lists.local, server->fullPath);
        // A server file with no kept counterpart does not affect the root's icon.
        if (!local) continue;
        if (fileInformation::textOf(server->timestamp).empty()) {
            // Changed outranks deleted whatever the order of the list: once changed is set, a
            // later deletion leaves it, and a later change replaces deleted. A file not yet
            // downloaded counts as changed even when the timestamps agree.
            if (icon != kChangedMark) icon = kDeletedMark;
        } else if (server->timestamp != local->timestamp || !local->isBriefCaseFileDownloaded) {
            icon = kChangedMark;
        }
    }
    return icon;
}

std::string FileKindIcons::getFolderImageByFileInfo(const fileInformation& record) {
    const auto settings = commonAppDelegate::settings();
    const std::string& uk = fileInformation::textOf(record.uk);
    // Tested before the kinds of folder below, so a read-only share folder shows as read-only, not
    // as shared. Backup folders and offline copies are exempt and go on to the later tests.
    if (settings && settings->folderIsReadOnly(uk) && !isBackupFolder(record) && !record.isOffLineMode) {
        return record.isTrashFolder() ? "icon_folder_readonly_trash" : kReadOnlyFolderIcon;
    }
    if (record.isOffLineMode) return uk == kOfflineFvrtFolder ? kOfflineFvrtFolderIcon : kOfflineFolderIcon;
    if (uk == "UK_FVRTFOLDER" || uk == "/FOLDER/.Favorite.") return kFvrtFolderIcon;
    const auto config = commonAppDelegate::config();
    // Comes before the share test, so a trash folder inside the share area keeps its own icon
    // while the edition uses the trash; otherwise it falls to the share or plain folder. The trash
    // names carry no ".png", unlike the others.
    if (record.isTrashFolder() && config && config->canUseTrash) return "icon_folder_trash";
    if (pf::hasPrefix(uk, "/SHAREFOLDER/") || uk == "/SHAREFOLDER" || uk == "UK_SHAREFOLDER") {
        return "icon_folder_share.png";
    }
    return kFolderIcon;
}

std::string FileKindIcons::getFolderImageByFileInfoIphoneInfoPath(const fileInformation& record) {
    const auto settings = commonAppDelegate::configDefine();
    if (!record.isOffLineMode && record.uk == "UK_FVRTFOLDER" && settings && !settings->uploadFolderOfFvrt.get().empty()) {
        return kFolderIcon;
    }
    return getFolderImageByFileInfo(record);
}

bool FileKindIcons::isBackupFolder(const fileInformation& record) {
    if (record.isFile()) return false;
    // The slash in the prefix keeps siblings out: "/FOLDER/BackupFolder2" is not a backup folder.
    return record.uk == "/FOLDER/BackupFolder" || hasPrefix(record.uk, "/FOLDER/BackupFolder/");
}

std::optional<std::string> FileKindIcons::getAccessImageName(const fileInformation* record) {
    if (!record) return std::nullopt;
    const bool locked = record->isLocking();
    switch (record->accessType()) {
        case 1:
            // Here every editpermission other than 0 gives the partial form, whereas
            // getAccessImageAccess tells 0, 1 and other values apart.
            if (record->editpermission == 0) return locked ? "CanEdit_ReadOnly_Lock.png" : "CanEdit_ReadOnly.png";
            return locked ? "CanEdit_CanEditPartially_Lock.png" : "CanEdit_CanEditPartially.png";
        case 2: return locked ? "CanEditPartially_Lock.png" : "CanEditPartially.png";
        case 3: return "ReadOnly.png";
        default: return std::nullopt;
    }
}

std::optional<std::string> FileKindIcons::getAccessImageAccess(int64_t accessType, int64_t shareRange,
                                                               int64_t editpermission) {
    switch (accessType) {
        case 3: return "ReadOnly.png";
        case 2: return "CanEditPartially.png";
        case 1:
            // The share range is tested first, so with 0 the edit permission has no effect. Access
            // 1 with range 2 and permission 0 gives "CanEdit_ReadOnly.png".
            if (shareRange == 0) return "CanEdit.png";
            if (editpermission == 1) return "CanEdit_CanEditPartially.png";
            if (editpermission == 0) return "CanEdit_ReadOnly.png";
            return "CanEditPartially.png";
        default: return std::nullopt;
    }
}

std::optional<std::string> FileKindIcons::getAccessImageNamePhoneBook(const PhoneBookItem& contact) {
    return getAccessImageAccess(contact.accessType(), contact.shareRange, contact.editpermission());
}

std::optional<std::string> FileKindIcons::getAccessImageNamePhoneGroup(const PhoneGroupItem& group) {
    return getAccessImageAccess(group.accessType(), group.shareRange, group.editpermission());
}

pf::Rect FileKindIcons::rowIconFrame(double imageHeight) {
    // Exact comparison: a height of 60.5 gets the square frame.
    const bool flat = imageHeight == 60 || imageHeight == 62 || imageHeight == 31 || imageHeight == 30;
    return flat ? pf::Rect(6, 14, 48, 34) : pf::Rect(6, 6, 48, 48);
}

}  // namespace qv
