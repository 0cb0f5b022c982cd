/*
 * Asks for a new name and carries it out on the selected row. The dialog's OK button sends the
 * typed text to the screen under the rename tag, and the answer then branches by row: a folder, a
 * file on the server, or an offline favourite on the device. Each branch checks the name and looks
 * for a row that already has it before anything is moved. A successful server move ends in a
 * refresh that depends on whether the screen shows search hits.
 */
#include "browser/RenameDialog.h"

#include "browser/DirectoryBaseViewController.h"
#include "browser/FileMenuRules.h"
#include "browser/NameFieldLengthRule.h"
#include "browser/NewFolderDialog.h"
#include "browser/SearchViewController.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TextField.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/offline/OfflineShortcutStore.h"
#include "storage/facade/StorageServiceLogic.h"

namespace qv {

namespace {

// The match is exact, including case, and null rows are skipped. The row being renamed is not
// excepted, so confirming its present name counts as a clash while it is in the list.
bool anyRowIsNamed(const DirectoryBaseViewController& screen, const std::string& name) {
    for (const auto& row : screen.dataArray) {
        if (row && row->displayName == name) return true;
    }
    return false;
}

// Without a current folder the lookup is made with an empty key.
std::string shownFolderPath(const DirectoryBaseViewController& screen) {
    const std::string key = screen.currentDirInfo ? fileInformation::textOf(screen.currentDirInfo->uk) : std::string();
    return StorageServiceLogic::pathFromUk(key);
}

// Where a renamed file goes: its folder's file path, or for a search hit the folder its full
// path names, in the file space of its key.
std::string fileDestination(const DirectoryBaseViewController& screen, const fileInformation& row,
                            const std::string& newName) {
    // A row of an ordinary listing lies in the folder on screen, so that folder's path serves.
    // Search hits can come from different folders and need their own full path.
    if (!row.isSearchResult) return Path::filePathFromPath(shownFolderPath(screen)) + "/" + newName;
    const std::string& key = fileInformation::textOf(row.uk);
    // With the full path "/a/b/old.pdf" and the new name "new.pdf" this is "/a/b/new.pdf"; a key
    // that starts with "/FILE/" then makes the destination "/FILE/a/b/new.pdf". A key in neither
    // file space leaves the path without a prefix.
    const std::string inFolder = FileMenuRules::parentOf(fileInformation::textOf(row.fullPath)) + "/" + newName;
    if (pf::hasPrefix(key, "/FILE/")) return "/FILE" + inFolder;
    if (pf::hasPrefix(key, "/SHAREFILE/")) return "/SHAREFILE" + inFolder;
    return inFolder;
}

}  // namespace

// Builds and shows the dialog; nothing is renamed here. The row is read only while the field is
// being set up, and the later answer takes the screen's selected row instead, so the caller must
// have that selection in place.
std::shared_ptr<pf::AlertController> RenameDialog::open(DirectoryBaseViewController& screen, const fileInformation& row) {
    auto dialog = pf::AlertController::alertControllerWithTitle(pf::localized("menu_file_rename"), "",
                                                                pf::AlertControllerStyle::Alert);
    const std::weak_ptr<pf::TextFieldDelegate> fieldDelegate = screen.nameFieldDelegate();
    dialog->addTextFieldWithConfigurationHandler([&](pf::TextField& field) {
        field.setPlaceholder(pf::localized(row.isFolder() ? "word_input_folder_name" : "word_new_file_name"));
        field.setTag(NameFieldLengthRule::kRenameFieldTag);
        field.setText(FileMenuRules::shownNameOf(row));
        field.setAutocapitalizationType(pf::TextAutocapitalizationType::None);
        field.setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
        field.setDelegate(fieldDelegate);
    });
    // The dialog holds its actions, so a strong pointer to it inside the OK handler would form a
    // cycle and keep it alive. The screen is held weakly too, as it may be gone before the tap.
    const std::weak_ptr<pf::AlertController> weakDialog = dialog;
    const auto weak = screen.weakScreen();
    dialog->addAction(pf::AlertAction::actionWithTitle(
        pf::localized("alert_ok"), pf::AlertActionStyle::Default, [weakDialog, weak](auto&) {
            const auto shown = weakDialog.lock();
            const auto target = weak.lock();
            if (!shown || !target || shown->textFields().empty()) return;
            // The text is read at the tap, not when the dialog opens. Index 0 is the value that
            // the answer takes as consent.
            const pf::StringMap option{{std::string(kNameFieldKey), shown->textFields().front()->text()}};
            target->alertViewTag(kRenameTag, 0, &option);
        }));
    dialog->addAction(pf::AlertAction::actionWithTitle(pf::localized("alert_cancel"), pf::AlertActionStyle::Cancel,
                                                       [](auto&) {}));
    NewFolderDialog::markDialog(dialog);
    QVCommon::showAlertController(dialog);
    return dialog;
}

// The mark is cleared before any early return, so it goes even when the index is not 0 or no row
// is selected.
void RenameDialog::answer(DirectoryBaseViewController& screen, int64_t buttonIndex, const std::string& name) {
    NewFolderDialog::markDialog(nullptr);
    const auto row = screen.currentSelectedFileInfo;
    if (buttonIndex != 0 || !row) return;
    if (row->isFolder()) {
        renameFolder(screen, *row, name);
    } else {
        renameFile(screen, row, name);
    }
}

void RenameDialog::renameFile(DirectoryBaseViewController& screen, const std::shared_ptr<fileInformation>& row,
                              const std::string& name) {
    if (!Path::checkFileName(name)) return;
    // The final name is built before the clash check, so that the comparison uses the name the
    // file will really get and not the typed text.
    const std::string newName = Path::makeSureFileNameInfo(row.get(), name);
    if (anyRowIsNamed(screen, newName)) {
        AlertView::alertWithTitle(pf::localized("menu_file_rename"), pf::localized("message_can_not_rename_for_same_file_name"));
        return;
    }
    // Tested after the name checks, which therefore hold for offline favourites as well, and
    // before the overlay, as this branch makes no server call.
    if (row->isOffLineFvrtFile()) {
        renameOfflineFavourite(screen, *row, newName);
        return;
    }
    commonAppDelegate::showActivitorWithCancelButton();
    // Destination first, then the present key as the source. The overlay is taken down after
    // success and failure alike; a failed move leaves the list as it was.
    const int64_t result = StorageServiceLogic::moveFile(Path::urlPathFromPath(fileDestination(screen, *row, newName)),
                                                         fileInformation::textOf(row->uk), {}, nullptr);
    if (result == ResultCode::kSuccess) refreshAfterServerChange(screen);
    commonAppDelegate::hideActivitor();
}

void RenameDialog::renameOfflineFavourite(DirectoryBaseViewController& screen, fileInformation& row,
                                          const std::string& newName) {
    const auto from = OfflineShortcutStore::fileInside(fileInformation::textOf(row.fullPath));
    const auto to = OfflineShortcutStore::pathOf(newName);
    // Both paths must resolve and the source must exist, otherwise no move is tried.
    if (from && to && pf::FileUtil::exists(*from)) {
        if (pf::FileUtil::move(*from, *to)) {
            // The record changes only once the file has moved, so its name and path keep matching
            // the disk when the move fails. The favourites are rebuilt after that.
            row.displayName = newName;
            row.fullPath = *to;
            const auto hub = commonAppDelegate::calDataManger();
            if (const auto engine = hub ? hub->offlineThread.get() : nullptr) engine->refreshFvrtFolderInfos();
        }
    }
    // Reached whether or not the file moved, so the list is read again in both cases.
    screen.refreshCurrentDir();
}

void RenameDialog::renameFolder(DirectoryBaseViewController& screen, const fileInformation& row, const std::string& name) {
    // A folder has no extension to keep, so the typed name is checked, compared and sent as it
    // stands.
    if (!Path::checkFileName(name, false, nullptr)) return;
    if (anyRowIsNamed(screen, name)) {
        AlertView::alertWithTitle(pf::localized("menu_file_rename"), pf::localized("message_same_folder_name_exist"));
        return;
    }
    const std::string& key = fileInformation::textOf(row.uk);
    // A folder found by a search need not lie in the folder on screen, so its parent comes from
    // its own key.
    const std::string parent = row.isSearchResult ? FileMenuRules::parentOf(key) : shownFolderPath(screen);
    const pf::StringMap option{{"x-xqs-folder-rename-src", Path::urlPathFromPath(key, std::string("+"))},
                               {"x-xqs-uptype", "2"}};
    commonAppDelegate::showActivitorWithCancelButton();
    // The move takes a shared record while the row is only a reference here, so it gets its own
    // copy.
    const auto source = std::make_shared<fileInformation>(row);
    const int64_t result = StorageServiceLogic::moveFile(Path::urlPathFromPath(parent + "/" + name), key, option, source);
    if (result == ResultCode::kSuccess) refreshAfterServerChange(screen);
    commonAppDelegate::hideActivitor();
}

void RenameDialog::refreshAfterServerChange(DirectoryBaseViewController& screen) {
    // The cast is null for other screens. A search screen that has opened a folder no longer shows
    // hits and lists that folder again like the rest.
    auto* results = dynamic_cast<SearchViewController*>(&screen);
    if (results && results->showsSearchHits()) {
        screen.doSearch(results->searchedKeyword, results->searchedType);
        return;
    }
    screen.refreshCurrentDirInMainThread();
}

}  // namespace qv
