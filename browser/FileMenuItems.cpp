/*
 * Decides whether a long-pressed row gets a menu and which items it holds, in display order. The
 * gate comes first and looks at the screen, the kind of row and its key. The list then starts with
 * what the edition offers for a file, gets the screen's own items appended, and is rearranged for
 * cut, copy path and the trash. Items are handled as localised titles throughout, so positions and
 * duplicates are found by comparing text. Nothing is stored between calls; each answer is worked
 * out from the row, the screen and the current configuration.
 */
#include "browser/FileMenuItems.h"

#include "browser/DirectoryBaseViewController.h"
#include "browser/FileMenuRules.h"
#include "browser/ReservedFolderRows.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"
#include "platform/ui/NavigationController.h"
#include "storage/facade/FileKindIcons.h"
#include "storage/offline/OfflineShortcutStore.h"

#include <algorithm>
#include <array>
#include <set>

namespace qv {

namespace {

using Titles = std::vector<std::string>;

// Keys of rows that stand for a whole area and not for an ordinary folder. folderGetsMenu() gives
// these a menu only if they can serve as the upload folder.
constexpr std::array<std::string_view, 12> kVirtualRootKeys{
    "UK_OFFLINEFOLDER", "UK_OFFLINE_MYFOLDER", "UK_OFFLINE_SHAREFOLDER", "UK_OFFLINE_FVRTFOLDER",
    "UK_OFFLINE_BRIEFCASEFOLDER", "UK_MYFOLDER", "UK_SHAREFOLDER", "UK_UPLOADFOLDER",
    "UK_TODAYALBUM", "UK_TODAYMEMO", "UK_TODAYRECORDER", "UK_FVRTFOLDER"};

// The first items of a menu in a trash, in this order.
constexpr std::array<std::string_view, 5> kTrashOrder{"menu_restore", "menu_show_original_location",
                                                      "menu_copy_path_to_clipboard", "menu_cut", "menu_file_delete"};


// Path has separate tests for files and folders, and callers here may hold either.
bool isInTrash(const fileInformation& row) { return Path::isTrashFile(row) || Path::isTrashFolder(row); }

bool isSlideListKey(const std::string& key) {
    return key == "/FOLDER/.MySlide." || pf::hasPrefix(key, ReservedFolderRows::kSlideFolder);
}

// The slash at the end of the prefix limits the match to the folder's contents, so
// "/FOLDER/.Favorite.x" does not count. The folder itself needs the exact comparison.
bool isFavouritesKey(const std::string& key) {
    return key == "/FOLDER/.Favorite." || pf::hasPrefix(key, "/FOLDER/.Favorite./");
}

bool isFolderShortcutName(const fileInformation& row) {
    return pf::hasSuffix(fileInformation::textOf(row.displayName), ".folder.fvrt");
}

std::shared_ptr<AppConfig> config() { return commonAppDelegate::config(); }

// A missing anchor is no error: the item then goes to the end.
void insertAfter(Titles& items, const std::string& anchor, const std::string& item) {
    const auto found = std::find(items.begin(), items.end(), anchor);
    items.insert(found == items.end() ? items.end() : found + 1, item);
}

bool contains(const Titles& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// Cut after delete, else before copy, else last; copy path after the upload-folder item for
// a folder, after copy for a file, else last.
void placeCutAndCopyPath(Titles& items, const fileInformation& row, bool cut, bool copyPath) {
    const std::string cutTitle = pf::localized("menu_cut");
    const std::string remove = pf::localized("menu_file_delete");
    const std::string copy = pf::localized("menu_file_copy");
    if (cut) {
        // Delete is preferred as the anchor even when copy is present as well. For show, copy,
        // delete the result is show, copy, delete, cut.
        if (contains(items, remove)) {
            insertAfter(items, remove, cutTitle);
        } else if (contains(items, copy)) {
            items.insert(std::find(items.begin(), items.end(), copy), cutTitle);
        } else {
            items.push_back(cutTitle);
        }
    }
    if (copyPath) {
        // Cut is already in place here, and copy path still lands directly behind its anchor.
        // Show, copy, delete, cut becomes show, copy, copy path, delete, cut.
        const std::string anchor = row.isFolder() ? pf::localized("menu_set_upfolder") : copy;
        insertAfter(items, anchor, pf::localized("menu_copy_path_to_clipboard"));
    }
}

// Moves the known trash items to the front in their fixed order and keeps the others behind them
// in the order they had. Copy, delete, cut, restore becomes restore, cut, delete, copy.
void putTrashItemsFirst(Titles& items) {
    Titles ordered;
    for (const std::string_view key : kTrashOrder) {
        const std::string title = pf::localized(std::string(key));
        if (contains(items, title)) ordered.push_back(title);
    }
    for (const std::string& item : items) {
        // The check against the new list keeps the items already moved from appearing twice; it
        // also drops a title that was in the list more than once.
        if (!contains(ordered, item)) ordered.push_back(item);
    }
    items = std::move(ordered);
}

}  // namespace

bool FileMenuItems::rowGetsMenu(const fileInformation& row) const {
    const auto navigation = screen_.navigationController();
    // Only the screen on top of the navigation stack answers a press, so one covered by another
    // screen or outside a navigation controller shows no menu.
    if (!navigation || navigation->topViewController().get() != &screen_) return false;
    if (row.fileExt == FileKindIcons::kKindShortCut && row.isOffLineMode) {
        // An offline shortcut gets a menu only if the offline store finds a file inside it.
        if (!OfflineShortcutStore::fileInside(fileInformation::textOf(row.fullPath))) return false;
    }
    // Files and shortcuts pass the screen's own filter and must not be the destination of a copy.
    // Folders follow separate rules.
    if (row.fileExt != FileKindIcons::kKindFolder) {
        return screen_.filterLongTouch(row) && !FileMenuRules::isCopyDestination(row);
    }
    return folderGetsMenu(row);
}

bool FileMenuItems::folderGetsMenu(const fileInformation& row) const {
    const std::string& key = FileMenuRules::keyOf(row);
    if (key == ReservedFolderRows::kFrontFolder || key == ReservedFolderRows::kTopFolder) return false;
    const auto edition = config();
    // In an edition without shortcuts no folder gets a menu, even if other items would apply to
    // it.
    if (!edition || !edition->hasShortCut) return false;
    // A key outside the list is an ordinary folder and passes at once; only the virtual roots need
    // the upload-folder test below.
    if (std::find(kVirtualRootKeys.begin(), kVirtualRootKeys.end(), key) == kVirtualRootKeys.end()) return true;
    return FileMenuRules(screen_).canBeSelectedAsUploadFolder(Path::pathFromUk(key), key);
}

std::vector<FileMenuItems::Item> FileMenuItems::items(const fileInformation& row) const {
    std::vector<Item> items;
    const Titles fromEdition = editionItems(row);
    for (const std::string& title : withScreenItems(fromEdition, row)) {
        // The origin is found again by comparing titles, which is why the edition's list is kept
        // beside the combined one. FileMenuActions uses the flag to choose between queued and
        // direct dispatch.
        const bool edition = std::find(fromEdition.begin(), fromEdition.end(), title) != fromEdition.end();
        items.push_back({title, edition});
    }
    return items;
}

Titles FileMenuItems::editionItems(const fileInformation& row) const {
    const auto edition = config();
    // The edition's list covers files and shortcuts only. For a folder the menu consists solely of
    // the screen's own items.
    if (!edition || row.fileExt == FileKindIcons::kKindFolder) return {};
    const FileMenuRules rules(screen_);
    return edition->longTouchMenuItems(screen_.isDisabled(), rules.isInSharedFolder(), screen_.tabID, row,
                                       rules.editable(&row));
}

Titles FileMenuItems::withScreenItems(Titles items, const fileInformation& row) const {
    const FileMenuRules rules(screen_);
    const auto edition = config();
    // The order of the calls below is the order of the items, so moving a line moves its item in
    // the menu.
    const auto add = [&items](bool when, const char* key) {
        if (when) items.push_back(pf::localized(key));
    };
    add(rules.canFolderShowRenameMenu(&row), "menu_file_rename");
    add(offersShortcut(row), "menu_file_shortcut_add");
    add(offersUploadFolder(row), "menu_set_upfolder");
    add(offersShortcutFolder(row), "button_open_file_path");
    add(offersBriefcase(row), "menu_store_in_briefcase");
    add(offersDelete(row), "menu_file_delete");
    // Restore and original location share one condition and so appear together or not at all.
    const bool restore = edition && edition->isSupportServer2_6() && rules.canShowRevertMenu(&row);
    add(restore, "menu_restore");
    add(restore, "menu_show_original_location");
    // Placing must come after all the other items are added, because delete and the upload-folder
    // item serve as anchors. The trash order follows last, as it also moves cut and copy path.
    placeCutAndCopyPath(items, row, rules.canShowCutMenu(&row), rules.canShowCopyPathMenu(&row));
    if (isInTrash(row)) putTrashItemsFirst(items);
    return items;
}

bool FileMenuItems::offersShortcut(const fileInformation& row) const {
    const auto edition = config();
    const std::string& key = FileMenuRules::keyOf(row);
    if (!edition || !edition->hasShortCut || row.fileExt == FileKindIcons::kKindShortCut) return false;
    // Applies to files only: one marked "COPY" with an action file type other than "0" gets no
    // shortcut.
    if (!row.isFolder() && row.actionType == "COPY" && row.actionFileType != "0") return false;
    // No shortcut is offered for the user's top folder, for anything in the trash, or for the
    // favourites and what lies in them.
    if (key == ReservedFolderRows::kMyFolder || isInTrash(row) || isFavouritesKey(key)) return false;
    return !isSlideListKey(key) && !row.isACLFolder();
}

bool FileMenuItems::offersUploadFolder(const fileInformation& row) const {
    const std::string& key = FileMenuRules::keyOf(row);
    if (row.isOffLineMode || row.fileExt != FileKindIcons::kKindFolder) return false;
    // This is the same test that lets a virtual root through in folderGetsMenu(). Trash, slide
    // list and ACL folders are then ruled out separately.
    if (!FileMenuRules(screen_).canBeSelectedAsUploadFolder(Path::pathFromUk(key), key)) return false;
    return !isInTrash(row) && !isSlideListKey(key) && !row.isACLFolder();
}

bool FileMenuItems::offersShortcutFolder(const fileInformation& row) const {
    const auto edition = config();
    // The item opens the folder that holds the shortcut's target file, so shortcuts that point to
    // a folder are left out by their name ending.
    if (row.fileExt != FileKindIcons::kKindShortCut || isFolderShortcutName(row)) return false;
    if (!edition || !edition->hasShortCut || isInTrash(row)) return false;
    // Offline, the item remains only for shortcuts within the offline favourites.
    return !row.isOffLineMode || FileMenuRules::isInOfflineFavourites(row);
}

bool FileMenuItems::offersBriefcase(const fileInformation& row) const {
    const auto record = commonAppDelegate::configDefine();
    if (row.isOffLineMode || !row.isFile() || row.fileExt == FileKindIcons::kKindShortCut || isInTrash(row)) {
        return false;
    }
    // Two switches must agree: the disabling one off and the enabling one on. A missing record
    // offers nothing.
    return record && !record->disableOfflineBriefCase.load() && record->enableOfflineBriefCase.load();
}

bool FileMenuItems::offersDelete(const fileInformation& row) const {
    // Any one of three reasons makes a row a candidate: the general delete rule, being a file in
    // the trash, or being a folder inside the favourites.
    const bool candidate = FileMenuRules(screen_).canFolderShowDeleteMenu(&row) || Path::isTrashFile(row) ||
                           (row.isFolder() && pf::hasPrefix(FileMenuRules::keyOf(row), "/FOLDER/.Favorite./"));
    if (!candidate) return false;
    const auto edition = config();
    // A file needs nothing more, but a folder can be deleted only in an edition that has a trash.
    return !row.isFolder() || (edition && edition->canUseTrash);
}

}  // namespace qv
