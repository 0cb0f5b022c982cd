/*
 * Carries out the long-press menu of a folder screen, from the press to the alert or screen that
 * ends it. A press selects a row and builds a sheet whose blocks carry only a localised title.
 * That title comes back through the screen to dispatch(), which compares it with the localised
 * menu keys and acts on the row selected at that moment. The selected row is therefore the state
 * shared between showing the menu and acting on it. The path helpers turn storage keys into the
 * text a user sees, and the lock helpers turn result codes into alert titles.
 */
#include "browser/FileMenuActions.h"

#include "browser/DirectoryBaseViewController.h"
#include "browser/FileMenuItems.h"
#include "browser/FileMenuRules.h"
#include "browser/RenameDialog.h"
#include "browser/TrashOperations.h"

#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/QVTableView.h"
#include "common/SheetView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/TextUtil.h"
#include "platform/time/DispatchQueue.h"
#include "storage/files/FileLockError.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/opening/OpenFileOption.h"
#include "storage/facade/StorageServiceLogic.h"

#include <functional>
#include <map>

namespace qv {

namespace {

constexpr uint64_t kBytesPerMegabyte = 1'048'576;


// "/FOLDER/" and "Docs/a.pdf" or "/Docs/a.pdf": "/FOLDER/Docs/a.pdf".
std::string joinedPath(std::string_view base, std::string_view rest) {
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    // Trimming both sides first leaves exactly one slash at the seam. An empty rest still yields
    // the base with a trailing slash.
    return std::string(base) + "/" + std::string(rest);
}

// The file's path in folder form, or the folder's key.
std::string rawPathOf(const fileInformation& row) {
    // shownPath() is fed with folder-style paths, so a file key only decides which root goes in
    // front of the full path. A key under "/SHAREFILE/" with full path "Docs/a.pdf" gives
    // "/SHAREFOLDER/Docs/a.pdf"; a key with neither prefix leaves the full path as it is.
    if (row.isFolder()) return FileMenuRules::keyOf(row);
    const std::string& fullPath = fileInformation::textOf(row.fullPath);
    if (pf::hasPrefix(FileMenuRules::keyOf(row), "/FILE/")) return joinedPath("/FOLDER/", fullPath);
    if (pf::hasPrefix(FileMenuRules::keyOf(row), "/SHAREFILE/")) return joinedPath("/SHAREFOLDER/", fullPath);
    return fullPath;
}

// ".Trash." shown as the trash's localised name, at its first place in the path.
std::string withTrashName(std::string path) {
    // The slashes are part of the search, so a name that merely contains ".Trash." is not touched.
    // In "/FOLDER/.Trash./a.pdf" the match is at 7, and the 7 characters from 8 on are replaced,
    // which keeps both slashes.
    size_t at = path.find("/.Trash./");
    // The trash itself has no slash after it. "/FOLDER/.Trash." has 15 characters and the suffix
    // 8, so the position is again 7 and the replacement below works unchanged.
    if (at == std::string::npos && pf::hasSuffix(path, "/.Trash.")) at = path.size() - 8;
    if (at == std::string::npos) return path;
    return path.replace(at + 1, 7, pf::localized("folder_name_trash"));
}

// A path shown under the album's, memo book's or recorder's own name goes back to its folder.
std::string withHomeFolderPath(const std::string& path) {
    // The map runs from real folder to shown name, so the lookup has to go through its values. If
    // "Album" is the shown name of folder F, "Album/x.jpg" becomes F followed by "/x.jpg".
    const pf::StringMap folders = AppConfig::dictionaryForCurrentPathShowToChange2();
    for (const char* key : {"folder_name_myalbum2", "folder_name_mymemo2", "folder_name_myrecorder2"}) {
        const std::string home = pf::localized(key);
        // An empty translation must be skipped, because an empty prefix would match every path.
        if (home.empty() || !pf::hasPrefix(path, home)) continue;
        for (const auto& [folder, shown] : folders) {
            if (shown == home) return joinedPath(folder, path.substr(home.size()));
        }
        // The path starts with this name but no folder is shown under it. The path stays as it is
        // and the remaining names are not tried.
        return path;
    }
    return path;
}

// Picks the alert text for a lock attempt. Only code 5 looks at the error record, whose type
// separates a file locked by someone else from one being updated; both texts take the locking
// user's name. An empty string means that no alert is to be shown.
std::string lockAlertTitle(int64_t result, const FileLockError& error) {
    switch (result) {
        case ResultCode::kSuccess: return pf::localized("message_have_locked");
        case 5:
            if (error.type == FileLockError::kLockedByOther) {
                return pf::format(pf::localized("custom_person_locking"), error.lockingUserName);
            }
            if (error.type == FileLockError::kUpdating) {
                return pf::format(pf::localized("custom_updating_try_again"), error.lockingUserName);
            }
            // Any type other than the three handled here gives an empty title, and lock() then
            // stays silent.
            return error.type == FileLockError::kUnknown ? pf::localized("message_failed_to_lock") : std::string();
        case 23: return pf::localized("message_can_not_lock_for_copying");
        case 24: return pf::localized("FileCopyDestErrorMessage");
        case 26: return pf::localized("message_error_bad_requst_400");
        case 27: return pf::localized("message_network_error_ex_css");
        default: return pf::localized("message_failed_to_lock");
    }
}

// Unlocking has no error record to look into, so code 5 falls to the default text here, unlike in
// lockAlertTitle().
std::string unlockAlertTitle(int64_t result) {
    switch (result) {
        case ResultCode::kSuccess: return pf::localized("message_have_unlocked");
        case 23: return pf::localized("message_can_not_unlock_for_copying");
        case 24: return pf::localized("FileCopyDestErrorMessage");
        case 26: return pf::localized("message_error_bad_requst_400");
        case 27: return pf::localized("message_network_error_ex_css");
        default: return pf::localized("word_failed_to_unlock");
    }
}

// Tells whether handing a file to another application should go through the locking route first.
// It needs the edition's lock feature and the user's automatic lock setting, and then a file under
// "/SHAREFILE/" that is online, not yet locked by anyone and not a shortcut to a folder. A missing
// configuration or user record means no lock.
bool mayLockBeforeOpening(const fileInformation& row) {
    const auto config = commonAppDelegate::config();
    const auto record = commonAppDelegate::configDefine();
    if (!config || !record || !config->hasFileLock || record->autoFileLockOn.load() == 0) return false;
    return pf::hasPrefix(FileMenuRules::keyOf(row), "/SHAREFILE/") && !row.isOffLineMode && row.accessType() != 3 &&
           fileInformation::textOf(row.lockUserId).empty() && !row.isShortCutOfFolder();
}

// The presence of the key with the text "1" is what marks the way of opening; the other texts of
// the option stay as constructed.
std::shared_ptr<OpenFileOption> optionWith(std::string_view key) {
    auto option = std::make_shared<OpenFileOption>();
    option->texts[std::string(key)] = "1";
    return option;
}

}  // namespace

// ---- the press and the sheet

void FileMenuActions::handleLongPress(pf::Point pointInTable) {
    const auto table = screen_.tableView();
    const auto indexPath = table ? table->indexPathForRowAtPoint(pointInTable) : std::nullopt;
    if (!indexPath) return;
    const auto row = screen_.selectedFileInfo(*indexPath);
    if (!row) return;
    // dispatch() takes its row from here and not from the sheet, so the selection must be set
    // before the menu opens.
    screen_.currentSelectedFileInfo = row;
    if (!FileMenuItems(screen_).rowGetsMenu(*row)) return;
    showMenu(row);
}

void FileMenuActions::showMenu(const std::shared_ptr<fileInformation>& row) {
    const auto items = FileMenuItems(screen_).items(*row);
    if (items.empty()) return;
    // The sheet's blocks hold the screen weakly. If the screen is gone by the time an item is
    // chosen, the choice does nothing.
    const auto weak = screen_.weakScreen();
    std::vector<std::string> titles;
    std::vector<SheetView::Block> blocks;
    for (const auto& item : items) {
        titles.push_back(item.title);
        // The title is the only link between the item and its action. It must reach dispatch()
        // unchanged, since it is compared there as a whole or by its prefix.
        const pf::StringMap option{{std::string(kTitleKey), item.title}};
        const auto choose = [weak, option] {
            if (const auto screen = weak.lock()) screen->actionSheetTag(kFileMenuTag, 0, &option);
        };
        // Items that come from the edition are queued on the main queue, so their action starts
        // after the sheet's own callback has returned. The screen's own items run directly inside
        // that callback.
        if (item.fromEdition) {
            blocks.emplace_back([choose] { pf::DispatchQueue::main()->async(choose); });
        } else {
            blocks.emplace_back(choose);
        }
    }
    (void)SheetView::sheetWithTitle(FileMenuRules::shownNameOf(*row), "", titles, blocks,
                                    pf::localized("button_cancel_japanese"), [weak] {
                                        // Cancel is reported with index -1 and no option map,
                                        // whereas a chosen item is reported with index 0 and its
                                        // title.
                                        if (const auto screen = weak.lock()) screen->actionSheetTag(kFileMenuTag, -1, nullptr);
                                    });
}

// ---- the dispatcher

void FileMenuActions::dispatch(const std::string& title) {
    // This copy of the pointer keeps the row alive and fixed for the whole action, even if the
    // action changes the screen's selection.
    const auto row = screen_.currentSelectedFileInfo;
    if (!row || title.empty()) return;
    // Exact titles go first. The locking item is matched by prefix only, so trying it earlier
    // could take a title that belongs to another item.
    if (dispatchOwnItem(title, row)) return;
    const std::string lockingPrefix = pf::localized("menu_file_locking");
    // The text after the prefix may vary. The check for an empty prefix matters because an empty
    // translation would otherwise catch every title that got this far.
    if (!lockingPrefix.empty() && pf::hasPrefix(title, lockingPrefix)) {
        screen_.lockAndOpenFile(row, false);
        return;
    }
    const auto config = commonAppDelegate::config();
    // The web link title comes from the edition's configuration and not from a fixed localisation
    // key, which is why it is missing from the map of own items.
    if (config && title == config->webLinkCreating()) createWebLink(*row);
}

bool FileMenuActions::dispatchOwnItem(const std::string& title, const std::shared_ptr<fileInformation>& row) {
    using Action = std::function<void()>;
    // The actions capture the arguments by reference, which holds only because the chosen one runs
    // before this method returns. None of them may be stored or queued.
    const std::map<std::string, Action> actions = {
        {"menu_file_show", [&] { open(row); }},
        {"menu_file_play", [&] { open(row); }},
        {"menu_file_edit", [&] { open(row); }},
        {"menu_file_rename", [&] { RenameDialog::open(screen_, *row); }},
        {"menu_file_delete", [&] { TrashOperations(screen_).deleteDecision(); }},
        {"menu_restore", [&] { TrashOperations(screen_).revertCurrentFile(); }},
        {"menu_cut", [&] { holdForPaste(row, true); }},
        {"menu_file_copy", [&] { holdForPaste(row, false); }},
        {"menu_copy_path_to_clipboard", [&] { copyPath(*row); }},
        {"menu_show_original_location", [&] { showOriginalLocation(*row); }},
        {"menu_file_lock", [&] { lock(*row, true); }},
        {"menu_file_unlock", [&] { lock(*row, false); }},
        {"menu_file_edit_allow", [&] { changeEditPermission(*row, 1); }},
        {"menu_file_edit_forbidden", [&] { changeEditPermission(*row, 0); }},
        {"menu_file_mail_send", [&] { screen_.sendFileByMail(*row); }},
        {"menu_file_netprint", [&] { screen_.openNetPrint(*row); }},
        {"menu_file_open_other_app", [&] { openInOtherApplication(row); }},
        {"menu_file_shortcut_add", [&] { screen_.addShortCutFile(false); }},
        {"menu_set_upfolder",
         [&] { screen_.showUploadFolderDialog(Path::pathFromUk(FileMenuRules::keyOf(*row)), FileMenuRules::shownNameOf(*row)); }},
        {"button_open_file_path",
         [&] { screen_.documentEdit(row, optionWith(OpenFileOption::kIsFvrtFileOpenUpFolder)); }},
        {"menu_store_in_briefcase", [&] { storeInBriefcase(*row); }},
        {"pdfpicker_menu_create_slidelist", [&] { screen_.openSlidePanelView(); }},
    };
    // Keys are localised on each call and tried in the map's alphabetical order. If two keys have
    // the same translation, the alphabetically first one wins, so titles with different actions
    // must differ in every language.
    for (const auto& [key, action] : actions) {
        if (pf::localized(key) != title) continue;
        action();
        return true;
    }
    // False tells dispatch() to go on with the locking and web link items.
    return false;
}

void FileMenuActions::open(const std::shared_ptr<fileInformation>& row) {
    screen_.refreshPicArray();
    screen_.documentEdit(row, nullptr);
}

void FileMenuActions::holdForPaste(const std::shared_ptr<fileInformation>& row, bool cut) {
    const auto hub = commonAppDelegate::calDataManger();
    if (!hub) return;
    hub->copyingSourceFileInfo.set(row);
    // The kind of paste travels on the row itself as text, "1" for cut and "0" for copy. It is
    // written in both cases, so a copy is marked explicitly too.
    row->addOptionValue(std::string(cut ? "1" : "0"), "isMenuCut");
    hub->copyingSourceID.set(screen_.title());
    if (!cut) screen_.updatePasteBtn();
}

// ---- paths

std::string FileMenuActions::shownPath(const std::string& rawPath, bool offline, bool shortcut) const {
    // Builds the text for a path by passing the raw path and the offline flag to the title-path
    // logic, along with the screen's tab and the edition's replacement names. Without a
    // configuration the names are passed as null, and a missing result becomes an empty string.
    const pf::StringMap input{{std::string(TitlePath::kUkKey), rawPath},
                              {std::string(TitlePath::kIsOffLineModeKey), offline ? "1" : "0"}};
    const auto config = commonAppDelegate::config();
    const auto names = config ? config->dictionaryForCurrentPathShowToChange() : std::nullopt;
    std::string shown = StorageServiceLogic::titlePathFromFileInfo(input, screen_.tabID, names ? &*names : nullptr).value_or("");
    // Two extensions come off, the shortcut's own and the one before it: "Docs.folder.fvrt" is
    // shown as "Docs".
    if (shortcut && pf::hasSuffix(shown, ".fvrt")) shown = Path::deletingPathExtension(Path::deletingPathExtension(shown));
    return shown;
}

std::optional<std::string> FileMenuActions::shownPathOfCopy(const fileInformation& row) const {
    std::string shown = shownPath(rawPathOf(row), row.isOffLineMode, row.fileExt == FileKindIcons::kKindShortCut);
    const auto config = commonAppDelegate::config();
    // The trash name is replaced only in editions that have a trash. The home folder step comes
    // last and works on the text as shown, since it compares it with localised names.
    if (config && config->canUseTrash) shown = withTrashName(std::move(shown));
    shown = withHomeFolderPath(shown);
    if (shown.empty()) return std::nullopt;
    return shown;
}

void FileMenuActions::copyPath(const fileInformation& row) {
    if (const auto shown = shownPathOfCopy(row)) pf::Pasteboard::general().setString(*shown);
}

std::string FileMenuActions::originalLocationText(const fileInformation& row) const {
    std::string path = fileInformation::textOf(row.originalPath);
    // The server is asked only when the row carries no original path. Folders are looked up by URL
    // path and files by their key; if the lookup fails, the path stays empty.
    if (path.empty()) {
        std::shared_ptr<fileInformation> found;
        const int64_t result = row.isFolder()
                                   ? StorageServiceLogic::getObjectRealFolder(Path::urlPathFromPath(FileMenuRules::keyOf(row)), found)
                                   : StorageServiceLogic::getObjectRealFile(FileMenuRules::keyOf(row), found);
        if (result == ResultCode::kSuccess && found) path = fileInformation::textOf(found->originalPath);
    }
    // File keys are turned into folder form as in rawPathOf(). The numbers are the lengths of the
    // prefixes, 6 for "/FILE/" and 11 for "/SHAREFILE/".
    if (pf::hasPrefix(path, "/FILE/")) path = joinedPath("/FOLDER/", path.substr(6));
    else if (pf::hasPrefix(path, "/SHAREFILE/")) path = joinedPath("/SHAREFOLDER/", path.substr(11));
    // The location is the folder that held the item, so the last part of the path is dropped
    // before it is shown.
    return shownPath(FileMenuRules::parentOf(path), row.isOffLineMode, row.fileExt == FileKindIcons::kKindShortCut);
}

void FileMenuActions::showOriginalLocation(const fileInformation& row) {
    AlertView::alertWithTitle(pf::localized("menu_show_original_location"), originalLocationText(row));
}

// ---- locks and rights

void FileMenuActions::lock(const fileInformation& row, bool lock) {
    // Without a network the method ends before the activity indicator is shown, so there is
    // nothing to hide on this way out.
    if (!CurrentNetworkStatus::reachable()) {
        AlertView::alertWithTitle(pf::localized("Network Error"), pf::localized("Can't connect to network."));
        return;
    }
    commonAppDelegate::showActivitor();
    FileLockError error;
    // The error record is passed only when locking, as unlockAlertTitle() works from the result
    // code alone.
    const int64_t result = StorageServiceLogic::lockFile(row, lock, lock ? &error : nullptr);
    const std::string title = lock ? lockAlertTitle(result, error) : unlockAlertTitle(result);
    if (!title.empty()) AlertView::alertWithTitle(title);
    commonAppDelegate::hideActivitor();
    // The folder is reloaded after a failure as well, so the list can pick up a lock that someone
    // else holds.
    screen_.refreshCurrentDir();
}

void FileMenuActions::changeEditPermission(fileInformation& row, int64_t flag) {
    commonAppDelegate::showActivitor();
    // The row is changed only once the server has accepted the flag, so a refused change leaves
    // the old permission in the list. The redraw below happens in both cases.
    if (StorageServiceLogic::chmodFile(Path::urlPathFromPath(FileMenuRules::keyOf(row)), flag) == ResultCode::kSuccess) {
        row.editpermission = flag;
    }
    commonAppDelegate::hideActivitor();
    screen_.refreshLayoutAndData();
}

// ---- handing the file on

void FileMenuActions::openInOtherApplication(const std::shared_ptr<fileInformation>& row) {
    const auto record = commonAppDelegate::configDefine();
    // The policy blocks the hand-over only for file kinds that the storage logic does not exempt.
    if (record && record->disableSendFileToOtherApp.load() && !StorageServiceLogic::fileCanSendFileToOtherApp(row->fileExt)) {
        AlertView::alertWithMessage(pf::localized("message_capability_not_provided"));
        return;
    }
    // The order of the three ways matters: a shared file that qualifies is locked first, any other
    // plain file goes straight out, and a remaining shortcut is opened through documentEdit() with
    // an option that marks it for another application.
    if (mayLockBeforeOpening(*row)) {
        screen_.lockAndOpenFile(row, true);
    } else if (row->fileExt != FileKindIcons::kKindShortCut) {
        StorageServiceLogic::openWithOtherApp(row, screen_.view().get());
    } else {
        screen_.documentEdit(row, optionWith(OpenFileOption::kIsFvrtFileOpenOtherApp));
    }
}

void FileMenuActions::createWebLink(const fileInformation& row) {
    const auto record = commonAppDelegate::configDefine();
    // The limit is kept in megabytes for the message and converted to bytes for the comparison.
    // With 10, files up to and including 10,485,760 bytes pass. Without a user record the limit is
    // 0 and only an empty file passes.
    const int64_t limitMegabytes = record ? record->webPublishMaxFileSize.load() : 0;
    const uint64_t limit = static_cast<uint64_t>(limitMegabytes) * kBytesPerMegabyte;
    if (row.fileSize <= limit) {
        screen_.openWebPublish(row);
        return;
    }
    const std::string format = pf::localized(AppConfig::oemCustomString("custom_more_size_can_not_link_create"));
    AlertView::alertWithTitle(pf::localized("title_error"), pf::format(format, limitMegabytes));
}

void FileMenuActions::storeInBriefcase(fileInformation& row) {
    const auto hub = commonAppDelegate::calDataManger();
    const auto engine = hub ? hub->offlineThread.get() : nullptr;
    // The briefcase list belongs to the offline engine, so without a hub or an engine nothing is
    // stored and no message appears.
    if (!engine) return;
    (void)StorageServiceLogic::saveToBriefCase(row, false, engine->arrayBriefCase);
}

}  // namespace qv
