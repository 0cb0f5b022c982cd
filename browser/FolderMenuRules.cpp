#include "browser/FolderMenuRules.h"

#include "browser/ReservedFolderRows.h"

#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/Settings.h"
#include "platform/foundation/TextUtil.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qv {

namespace {

constexpr std::string_view kConfidential = "_confidential_distribution";
constexpr std::string_view kBackupFolder = "/FOLDER/BackupFolder";

constexpr std::array<std::string_view, 12> kSpecialKeys{
    "UK_MYFOLDER",     "UK_MYALBUM",       "UK_MYMEMO",       "UK_MYRECORDER",
    "UK_TODAYALBUM",   "UK_TODAYMEMO",     "UK_TODAYRECORDER", "UK_SHAREFOLDER",
    "UK_OFFLINEFOLDER", "UK_SLIDEFOLDER",  "/FOLDER/.MySlide.", "UK_FVRTFOLDER"};

bool isSpecialKey(const std::string& key) {
    return std::find(kSpecialKeys.begin(), kSpecialKeys.end(), key) != kSpecialKeys.end();
}

bool isBackupFolderPath(const std::string& path) {
    return path == kBackupFolder || pf::hasPrefix(path, std::string(kBackupFolder) + "/");
}

bool isConfidentialFolder(const fileInformation& folder) {
    return pf::hasSuffix(fileInformation::textOf(folder.folderid), kConfidential);
}

// "/SHAREFOLDER/<name>": a share folder itself.
bool isShareFolderItself(const std::string& key) {
    constexpr std::string_view kRoot = "/SHAREFOLDER/";
    if (!pf::hasPrefix(key, kRoot)) return false;
    const std::string_view name = std::string_view(key).substr(kRoot.size());
    return !name.empty() && name.find('/') == std::string_view::npos;
}

std::string parentOf(const std::string& key) {
    const size_t slash = key.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : key.substr(0, slash);
}

bool folderIsReadOnly(const std::string& path) {
    const auto settings = commonAppDelegate::settings();
    return settings && settings->folderIsReadOnly(path);
}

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
    if (!state.canUseTrash && state.rows && canDeleteDir(state.shownFolder, *state.rows)) {
        offered.push_back({"menu_delete_folder", Action::deleteFolder});
    }
    return offered;
}

bool FolderMenuRules::enableMenuButton(const ScreenState& state) {
    return state.isCanCreateFolder || state.searchEnabled || state.sortBtnEnable;
}

bool FolderMenuRules::canMakeDir(const fileInformation* folder, bool searchResultAtHits, bool filePicker) {
    if (!CurrentNetworkStatus::reachable() || !folder || folder->isOffLineMode) return false;
    const std::string& key = fileInformation::textOf(folder->uk);
    if (key == ReservedFolderRows::kShareFolder || key == ReservedFolderRows::kUploadFolder) return false;
    if (isBackupFolderPath(Path::pathFromUk(key)) || folder->isReadOnly) return false;
    const bool listed = !fileInformation::textOf(folder->folderid).empty() || pf::hasPrefix(key, "UK_") ||
                        folder->optionText("isFvrtFolderOpen") == "1" ||
                        folder->optionText("isJumpFromCalendar") == "1";
    if (!listed || isConfidentialFolder(*folder)) return false;
    if (Path::isTrashFolder(*folder)) return false;
    return !searchResultAtHits && !filePicker;
}

bool FolderMenuRules::canDeleteDir(const fileInformation* folder, const FileInfoList& rows) {
    if (!CurrentNetworkStatus::reachable() || !folder || folder->isOffLineMode || !folder->isFolder()) return false;
    const std::string& key = fileInformation::textOf(folder->uk);
    const std::string path = Path::pathFromUk(key);
    if (path.empty() || !isEmptyFolderList(rows)) return false;
    if (isSpecialKey(key) || isShareFolderItself(key)) return false;
    if (isBackupFolderPath(path) || folder->isReadOnly) return false;
    if (fileInformation::textOf(folder->folderid).empty() || isConfidentialFolder(*folder)) return false;
    if (Path::isFavoriteFolder(path) || Path::isTrashFolderOrUnder(*folder) || folderIsReadOnly(path)) return false;
    if (!pf::hasPrefix(path, "/FOLDER") && !pf::hasPrefix(path, "/SHAREFOLDER/")) return false;
    if (carriesAccessMarks(*folder)) return false;
    if (parentOf(key) == "/SHAREFOLDER") return false;
    return !Path::isTrashFolder(*folder);
}

}  // namespace qv
