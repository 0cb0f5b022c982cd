/*
 * Builds the folder menu from a snapshot of the screen and judges whether the shown folder can
 * take a new folder or be deleted itself. items works from the flags in the snapshot and runs
 * canDeleteDir only for an edition without trash. canMakeDir is a separate question, whose answer
 * items does not ask for but expects in isCanCreateFolder. Both folder tests refuse first when the
 * network is unreachable, then go by key, path and marks, borrowing the path tests of
 * FileMenuRules.
 */
#include "browser/FolderMenuRules.h"

#include "browser/FileMenuRules.h"
#include "browser/ReservedFolderRows.h"

#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/Settings.h"
#include "platform/foundation/TextUtil.h"


namespace qv {

namespace {

// An empty list or a lone parent row counts as empty. A single null entry does not, so deletion is
// refused when the row is unknown.
bool isEmptyFolderList(const FileInfoList& rows) {
    if (rows.size() > 1) return false;
    return rows.empty() || (rows.front() && fileInformation::textOf(rows.front()->uk) == ReservedFolderRows::kFrontFolder);
}

bool carriesAccessMarks(const fileInformation& folder) {
    return folder.optionText("isALCSubFolder1") == "1" || folder.optionText("isALCSubFolder2") == "1" ||
           folder.optionText("isConfidential") == "1" || folder.isACLFolder();
}

}  // namespace

std::vector<FolderMenuRules::Item> FolderMenuRules::items(const ScreenState& state) {
    std::vector<Item> offered;
    if (state.sortBtnEnable) offered.push_back({"button_sort", Action::sort});
    if (state.searchEnabled) offered.push_back({"word_search", Action::search});
    if (state.isCanCreateFolder) offered.push_back({"word_folder_create", Action::createFolder});
    // Needs the list shown: with rows null, emptiness cannot be judged and the item is left out.
    if (!state.canUseTrash && state.rows && canDeleteDir(state.shownFolder, *state.rows)) {
        offered.push_back({"menu_delete_folder", Action::deleteFolder});
    }
    // Paste stays in the menu but disabled when something is held that cannot be pasted now.
    if (state.canShowPaste) offered.push_back({"button_paste", Action::paste, state.canPaste});
    return offered;
}

// Goes by the screen's flags alone; a paste item that is shown but disabled is enough to enable
// the button.
bool FolderMenuRules::enableMenuButton(const ScreenState& state) {
    return state.isCanCreateFolder || state.canShowPaste || state.searchEnabled || state.sortBtnEnable;
}

bool FolderMenuRules::canMakeDir(const fileInformation* folder, bool searchResultAtHits, bool filePicker) {
    if (!CurrentNetworkStatus::reachable() || !folder || folder->isOffLineMode) return false;
    const std::string& key = fileInformation::textOf(folder->uk);
    if (key == ReservedFolderRows::kShareFolder || key == ReservedFolderRows::kUploadFolder) return false;
    if (FileMenuRules::isBackupFolder(Path::pathFromUk(key)) || folder->isReadOnly) return false;
    // One sign is enough: a folder id, a "UK_" key, or a mark that the folder was opened from
    // favourites or from the calendar.
    const bool listed = !fileInformation::textOf(folder->folderid).empty() || pf::hasPrefix(key, "UK_") ||
                        folder->optionText("isFvrtFolderOpen") == "1" ||
                        folder->optionText("isJumpFromCalendar") == "1";
    if (!listed || FileMenuRules::isConfidentialFolder(*folder)) return false;
    if (Path::isTrashFolder(*folder)) return false;
    return !searchResultAtHits && !filePicker;
}

// Stricter than the row rule canFolderShowDeleteMenu: it also wants a reachable network, an empty
// list and a folder id.
bool FolderMenuRules::canDeleteDir(const fileInformation* folder, const FileInfoList& rows) {
    if (!CurrentNetworkStatus::reachable() || !folder || folder->isOffLineMode || !folder->isFolder()) return false;
    const std::string& key = fileInformation::textOf(folder->uk);
    const std::string path = Path::pathFromUk(key);
    if (path.empty() || !isEmptyFolderList(rows)) return false;
    if (FileMenuRules::isSpecialKey(key)) return false;
    if (FileMenuRules::isBackupFolder(path) || folder->isReadOnly) return false;
    if (fileInformation::textOf(folder->folderid).empty() || FileMenuRules::isConfidentialFolder(*folder)) return false;
    if (Path::isFavoriteFolder(path) || Path::isTrashFolderOrUnder(*folder) || FileMenuRules::folderIsReadOnly(path)) return false;
    // The Share Folder root fails here for want of the closing slash; its direct subfolders pass
    // and are refused by the parent test below.
    if (!pf::hasPrefix(path, "/FOLDER") && !pf::hasPrefix(path, "/SHAREFOLDER/")) return false;
    if (carriesAccessMarks(*folder)) return false;
    if (FileMenuRules::parentOf(key) == "/SHAREFOLDER") return false;
    return !Path::isTrashFolder(*folder);
}

}  // namespace qv
