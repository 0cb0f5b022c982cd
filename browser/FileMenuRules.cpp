/*
 * Judges a listed row by a chain of refusals in which the first match ends the test. A row's key
 * is turned into a path by Path::pathFromUk, and the rules then mix comparisons of the key,
 * prefixes of the path and flags of the row. The folder delete rule is the base: rename, cut and
 * swipe-to-delete accept a folder it accepts, so a change to it moves them too. The edition's
 * switches, the user record and the settings are fetched anew for each question. Where one is
 * absent, file locks count as off, the user name as empty and no folder as read-only by settings.
 */
#include "browser/FileMenuRules.h"

#include "browser/DirectoryBaseViewController.h"
#include "browser/ReservedFolderRows.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "platform/foundation/TextUtil.h"
#include "storage/facade/FileKindIcons.h"

#include <algorithm>
#include <array>

namespace qv {

namespace {

// Compared with the end of a row's folderid, not with its path or name.
constexpr std::string_view kConfidentialSuffix = "_confidential_distribution";
constexpr std::string_view kBackupFolderPath = "/FOLDER/BackupFolder";
constexpr std::string_view kOfflineFolderPath = "/OFFLINEFOLDER";
constexpr std::string_view kShareFolderPath = "/SHAREFOLDER";
// The closing slash keeps the favourites folder itself out: only what lies below it matches.
constexpr std::string_view kFavouritesBelow = "/FOLDER/.Favorite./";
// Matched as the end of a parent path, so the directories before "Documents" do not matter.
constexpr std::string_view kOfflineFavouritesStore = "Documents/OffLineData/.Favorite.";

// The size must equal the number of entries. A larger one would leave empty views at the end, and
// those would match a row without a key.
constexpr std::array<std::string_view, 12> kSpecialKeys{
    "UK_MYFOLDER",      "UK_MYALBUM",     "UK_MYMEMO",         "UK_MYRECORDER",
    "UK_TODAYALBUM",    "UK_TODAYMEMO",   "UK_TODAYRECORDER",  "UK_SHAREFOLDER",
    "UK_OFFLINEFOLDER", "UK_SLIDEFOLDER", "/FOLDER/.MySlide.", "UK_FVRTFOLDER"};

// A smaller set than kSpecialKeys: "UK_MYALBUM", "UK_MYMEMO", "UK_MYRECORDER" and
// "/FOLDER/.MySlide." are special keys too, but they are not refused a path copy here.
constexpr std::array<std::string_view, 8> kFoldersWithoutPath{
    "UK_TODAYALBUM", "UK_TODAYMEMO",     "UK_TODAYRECORDER", "UK_MYFOLDER",
    "UK_SHAREFOLDER", "UK_OFFLINEFOLDER", "UK_SLIDEFOLDER",  "UK_FVRTFOLDER"};

constexpr std::array<std::string_view, 3> kTodayKeys{"UK_TODAYALBUM", "UK_TODAYMEMO", "UK_TODAYRECORDER"};

template <size_t N>
bool isOneOf(const std::array<std::string_view, N>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// These marks bar deleting and copying the path. The cut rule does not test them itself, so a
// marked folder can fail the delete rule and still be cut.
bool hasAccessMarks(const fileInformation& row) {
    return row.optionText("isALCSubFolder1") == "1" || row.optionText("isALCSubFolder2") == "1";
}

// "/SHAREFOLDER/" needs its slash, so "/SHAREFOLDER/Team" passes and the Share Folder root
// "/SHAREFOLDER" does not.
bool isServerFolderPath(const std::string& path) {
    return pf::hasPrefix(path, "/FOLDER") || pf::hasPrefix(path, "/SHAREFOLDER/");
}

// Tested on the key rather than the path. Rename, cut and delete accept such a folder even though
// the folder delete rule may refuse it.
bool isFavouritesSubFolder(const fileInformation& row) {
    return row.isFolder() && pf::hasPrefix(fileInformation::textOf(row.uk), kFavouritesBelow);
}

// Without a user record the name is empty, so any lock holder then counts as another user.
std::string userName() {
    const auto record = commonAppDelegate::configDefine();
    return record ? record->userName.get() : std::string();
}

bool hasFileLock() {
    const auto config = commonAppDelegate::config();
    return config && config->hasFileLock;
}

// A Share Folder file others may lock: online, not read-only to the user.
bool isLockableShareFile(const fileInformation& row) {
    return hasFileLock() && pf::hasPrefix(fileInformation::textOf(row.uk), "/SHAREFILE/") && !row.isOffLineMode && row.accessType() != 3;
}

}  // namespace

// ---- paths and keys

bool FileMenuRules::isBackupFolder(std::string_view path) {
    // Equality or a prefix with a slash: "/FOLDER/BackupFolder/a" is inside,
    // "/FOLDER/BackupFolder2" is not.
    return path == kBackupFolderPath || pf::hasPrefix(path, std::string(kBackupFolderPath) + "/");
}

bool FileMenuRules::isOfflineFolder(std::string_view path) {
    return path == kOfflineFolderPath || pf::hasPrefix(path, std::string(kOfflineFolderPath) + "/");
}

bool FileMenuRules::isSpecialKey(std::string_view key) { return isOneOf(kSpecialKeys, key); }

bool FileMenuRules::isConfidentialFolder(const fileInformation& row) {
    return pf::hasSuffix(fileInformation::textOf(row.folderid), kConfidentialSuffix);
}

// Without settings the answer is no, so the callers' other tests decide.
bool FileMenuRules::folderIsReadOnly(const std::string& path) {
    const auto settings = commonAppDelegate::settings();
    return settings && settings->folderIsReadOnly(path);
}

// "/SHAREFOLDER/Team" gives "/SHAREFOLDER". A trailing slash counts as a component end, so
// "/FOLDER/A/" gives "/FOLDER/A".
std::string FileMenuRules::parentOf(const std::string& key) {
    const size_t slash = key.find_last_of('/');
    return slash == std::string::npos ? std::string() : key.substr(0, slash);
}

const std::string& FileMenuRules::keyOf(const fileInformation& row) { return fileInformation::textOf(row.uk); }

// Without a configuration or a table of shown names, displayNameShow gets a null table.
std::string FileMenuRules::shownNameOf(const fileInformation& row) {
    const auto config = commonAppDelegate::config();
    return row.displayNameShow(config && config->displaynameShowDic ? &*config->displaynameShowDic : nullptr);
}

bool FileMenuRules::isInOfflineFavourites(const fileInformation& row) {
    return pf::hasSuffix(parentOf(fileInformation::textOf(row.fullPath)), kOfflineFavouritesStore);
}

// An empty holder means nobody has the lock, so it must be ruled out before the comparison with
// the user name.
bool FileMenuRules::isLockedByOtherUser(const fileInformation& row) {
    const std::string& holder = fileInformation::textOf(row.lockUserId);
    return isLockableShareFile(row) && !holder.empty() && holder != userName();
}

bool FileMenuRules::isCopySource(const fileInformation& row) {
    return row.actionType == "COPY" && row.actionFileType == "0";
}

bool FileMenuRules::isCopyDestination(const fileInformation& row) {
    return row.actionType == "COPY" && row.actionFileType == "1";
}

// ---- rows

bool FileMenuRules::canFolderShowDeleteMenu(const fileInformation* row) const {
    if (!row || !row->isFolder()) return false;
    const std::string& key = keyOf(*row);
    const std::string path = Path::pathFromUk(key);
    // The special rows are refused by key, the two area roots by path, because a row may be known
    // by either.
    if (path.empty() || isSpecialKey(key) || path == kOfflineFolderPath || path == kShareFolderPath) return false;
    if (row->isOffLineMode || isBackupFolder(path) || Path::isFavoriteFolder(path)) return false;
    if (Path::isTrashFolderOrUnder(*row) || folderIsReadOnly(path) || row->isReadOnly) return false;
    if (!isServerFolderPath(path) || hasAccessMarks(*row) || isConfidentialFolder(*row)) return false;
    if (row->optionText("isConfidential") == "1" || row->isACLFolder()) return false;
    // A folder directly in Share Folder stays: "/SHAREFOLDER/Team" has the parent "/SHAREFOLDER"
    // and is refused, while "/SHAREFOLDER/Team/Old" passes.
    return parentOf(key) != kShareFolderPath;
}

bool FileMenuRules::canFolderShowRenameMenu(const fileInformation* row) const {
    if (!row || row->isFile()) return false;
    return isFavouritesSubFolder(*row) || canFolderShowDeleteMenu(row);
}

bool FileMenuRules::canShowCutMenu(const fileInformation* row) const {
    if (!row) return false;
    const std::string& key = keyOf(*row);
    if (row->isFolder()) {
        // An early yes: neither the screen's switched-off state nor the common tests are asked for
        // these folders.
        if (isFavouritesSubFolder(*row) || canFolderShowDeleteMenu(row)) return true;
        // A folder refused by the delete rule still has a chance below, so the refusals that must
        // hold for cutting as well are repeated here.
        if (row->isTrashFolder() || row->optionText("isConfidential") == "1" || parentOf(key) == kShareFolderPath) {
            return false;
        }
    } else {
        // A file in the trash may be cut whatever its edit flag or lock says; this has to stand
        // before those tests.
        if (Path::isTrashFile(*row)) return true;
        if (row->canEdit != 1 && !row->isBriefCaseFile) return false;
        if (isLockedByOtherUser(*row) || isCopySource(*row)) return false;
    }
    return passesCommonCutTests(*row, Path::pathFromUk(key));
}

// The last hurdle for files and for folders the delete rule did not accept. The path is passed in
// because the caller has already derived it from the key.
bool FileMenuRules::passesCommonCutTests(const fileInformation& row, const std::string& path) const {
    if (row.isShareFileOrFolder() && row.isReadOnly) return false;
    if (screen_.isDisabled() || path.empty() || isSpecialKey(keyOf(row)) || path == kOfflineFolderPath) return false;
    if (row.isOffLineMode || path == kShareFolderPath || isBackupFolder(path) || Path::isFavoriteFolder(path)) return false;
    if (folderIsReadOnly(path) || row.isReadOnly || isConfidentialFolder(row)) return false;
    return !row.isACLFolder();
}

bool FileMenuRules::canShowCopyPathMenu(const fileInformation* row) const {
    if (!row || row->isOffLineMode) return false;
    // An online file can have its path copied without further tests; the key list and the marks
    // concern folders only.
    if (!row->isFolder()) return true;
    if (isOneOf(kFoldersWithoutPath, keyOf(*row)) || isConfidentialFolder(*row)) return false;
    return !hasAccessMarks(*row);
}

bool FileMenuRules::canShowRevertMenu(const fileInformation* row) const {
    if (!row) return false;
    const std::string& key = keyOf(*row);
    const std::string path = Path::pathFromUk(key);
    if (path.empty() || isSpecialKey(key) || path == kOfflineFolderPath || row->isOffLineMode) return false;
    if (path == kShareFolderPath || isBackupFolder(path) || Path::isFavoriteFolder(path)) return false;
    // A folder inside the trash, but not the trash folder itself, is excused from the read-only
    // tests. Otherwise a read-only mark would keep it from being restored.
    const bool folderBelowTrash = row->isFolder() && Path::isTrashFolder(*row) && !row->isTrashFolder();
    if (!folderBelowTrash && (folderIsReadOnly(path) || row->isReadOnly)) return false;
    if (isConfidentialFolder(*row) || row->isACLFolder()) return false;
    // The trash sits at a different depth in each area. Outside Share Folder, parts "/",
    // ".Trash.", "Old" make three; in it, "/", "Team", ".Trash.", "Old" make four. The exact sizes
    // admit only items directly in the trash.
    const auto parts = Path::pathComponents(fileInformation::textOf(row->fullPath));
    if (!row->isShareFileOrFolder() && parts.size() == 3 && parts[0] == "/" && parts[1] == ".Trash.") return true;
    if (row->isShareFileOrFolder() && parts.size() == 4 && parts[0] == "/" && parts[2] == ".Trash.") return true;
    // Files may lie at any depth: "/.Trash./Old/a.txt" has four parts and fails the three-part
    // test, yet is accepted here.
    return row->isFile() && fileInformation::textOf(row->fullPath).find("/.Trash./") != std::string::npos;
}

bool FileMenuRules::canShowDeleteMenu(const fileInformation* row) const {
    if (!row || row->isNullFileInfo()) return false;
    if (row->isFolder()) return canFolderShowDeleteMenu(row) || isFavouritesSubFolder(*row);
    // Answered before the edit, copy and lock tests, so a file in the trash can be deleted in
    // spite of them.
    if (Path::isTrashFile(*row)) return true;
    if (!fileMayBeDeleted(*row)) return false;
    // A locked Share Folder file may be deleted only by the holder of its lock; an unlocked one
    // falls through to yes.
    if (isLockableShareFile(*row) && !fileInformation::textOf(row->lockUserId).empty()) {
        return *row->lockUserId == userName();
    }
    return true;
}

bool FileMenuRules::fileMayBeDeleted(const fileInformation& row) const {
    if (screen_.isDisabled() || (row.canEdit != 1 && !row.isBriefCaseFile) || isCopySource(row)) return false;
    // Offline files are refused except in the offline favourites store or as briefcase files.
    return !row.isOffLineMode || isInOfflineFavourites(row) || row.isBriefCaseFile;
}

// Takes path and key separately: the folder areas are recognised by path, the three today rows by
// key.
bool FileMenuRules::canBeSelectedAsUploadFolder(const std::string& path, const std::string& key) const {
    if (path.empty() || path == kShareFolderPath || path == ReservedFolderRows::kFrontFolder ||
        path == ReservedFolderRows::kTopFolder) {
        return false;
    }
    if (isBackupFolder(path) || isOfflineFolder(path) || Path::isFavoriteFolder(path) || folderIsReadOnly(path)) {
        return false;
    }
    // The screen's own folder counts too: on a screen inside the offline folder no row qualifies,
    // whatever its path.
    if (isOfflineFolder(screen_.requestFolderPath()) || !isServerFolderPath(path)) return false;
    return !isOneOf(kTodayKeys, key);
}

bool FileMenuRules::isInSharedFolder() const {
    // The conditional yields a temporary copy of the key, which the const reference keeps alive to
    // the end of the method.
    const std::string& key = screen_.currentDirInfo ? keyOf(*screen_.currentDirInfo) : std::string();
    return key == ReservedFolderRows::kShareFolder || pf::hasPrefix(key, "/SHAREFOLDER/");
}

// Judges by the row's access type, where editableIpad takes either of two edit flags instead; the
// other conditions are the same.
bool FileMenuRules::editable(const fileInformation* row) const {
    if (!row || row->fileExt != FileKindIcons::kKindMemo) return false;
    const int64_t access = row->accessType();
    return (access == 1 || access == 2) && !screen_.isDisabledConfig() && !row->isReadOnly && !row->isOffLineMode;
}

bool FileMenuRules::editableIpad(const fileInformation* row) const {
    if (!row || row->fileExt != FileKindIcons::kKindMemo) return false;
    const bool mayEdit = row->canEdit == 1 || row->editpermission == 1;
    return mayEdit && !screen_.isDisabledConfig() && !row->isReadOnly && !row->isOffLineMode;
}

}  // namespace qv
