/*
 * Deletes, trashes and restores the row selected on a folder screen. deleteDecision picks a dialog
 * from the row's state and the configuration; the dialog's buttons then run one of the server
 * steps through onScreen. Each step reads the selection again from the screen, so the screen
 * carries the state between question and answer. Moving to the trash and restoring are both
 * moveFile calls with different destinations, and the list is updated only after the server
 * reports success.
 */
#include "browser/TrashOperations.h"

#include "browser/DirectoryBaseViewController.h"
#include "browser/FileMenuRules.h"
#include "browser/RenameDialog.h"
#include "browser/ShortcutCreation.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "storage/facade/StorageServiceLogic.h"

#include <algorithm>

namespace qv {

namespace {

constexpr const char* kMyTrash = "/FILE/.Trash./";

// Runs `act` on the screen, if it is still there, with a trash helper.
AlertView::Block onScreen(DirectoryBaseViewController& screen, void (TrashOperations::*act)()) {
    // The block outlives the TrashOperations that opened the dialog, so it holds the screen weakly
    // and builds a new helper when the button is tapped. If the screen is gone, the tap does
    // nothing.
    return [weak = screen.weakScreen(), act] {
        if (const auto target = weak.lock()) (TrashOperations(*target).*act)();
    };
}

std::string folderRenameSource(const fileInformation& row) {
    return Path::urlPathFromPath(fileInformation::textOf(row.uk), std::string("+"));
}

// My Folder's trash, or for a Share Folder folder the trash of its top-level folder.
std::string trashOf(const fileInformation& row) {
    if (!row.isFolder() || !row.isShareFileOrFolder()) return kMyTrash;
    // With components "/", "A", "B", "C" the result is "/A/B/.Trash./". Fewer than three
    // components name no top-level folder, so My Folder's trash is used.
    const auto parts = Path::pathComponents(fileInformation::textOf(row.uk));
    if (parts.size() < 3) return kMyTrash;
    return "/" + parts[1] + "/" + parts[2] + "/.Trash./";
}

void putIfKnown(pf::StringMap& option, const char* header, const fileInformation::Text& value) {
    if (value && !value->empty()) option[header] = *value;
}

}  // namespace

// The order of the tests matters: a restorable row gets the permanent-deletion question even if it
// is offline or the trash is enabled. Without a configuration the trash counts as unavailable, and
// the row is deleted for good after one question.
void TrashOperations::deleteDecision() {
    const auto row = screen_.currentSelectedFileInfo;
    if (!row) return;
    if (FileMenuRules(screen_).canShowRevertMenu(row.get())) {
        showDeleteDialog();
        return;
    }
    const auto config = commonAppDelegate::config();
    if (row->isOffLineMode) {
        askForOfflineDeletion(true);
    } else if (config && config->canUseTrash) {
        offerTrash(row->isFolder());
    } else {
        askForOfflineDeletion(false);
    }
}

// Despite its name this also serves online rows when the trash cannot be used; the flag decides
// what OK does. It dereferences the selection unchecked, so the caller must have tested it.
void TrashOperations::askForOfflineDeletion(bool thenMoveToTrash) {
    const auto& row = *screen_.currentSelectedFileInfo;
    const auto confirmed = thenMoveToTrash ? onScreen(screen_, &TrashOperations::moveToTrash)
                                           : onScreen(screen_, &TrashOperations::deleteLongTouchedFile);
    (void)AlertView::alertWithTitle(pf::localized("button_file_delete"),
                                    pf::format(pf::localized("custom_question_file_delete"), FileMenuRules::shownNameOf(row)),
                                    pf::localized("alert_ok"), confirmed, pf::localized("alert_cancel"), {});
}

void TrashOperations::offerTrash(bool folder) {
    // Titles and blocks are matched by position and must grow together. A folder gets a single OK
    // that moves it; a file gets Move and Delete, and Delete leads to a second question before
    // anything is removed.
    std::vector<std::string> titles{pf::localized(folder ? "alert_ok" : "button_move")};
    std::vector<AlertView::Block> blocks{onScreen(screen_, &TrashOperations::moveToTrash)};
    if (!folder) {
        titles.push_back(pf::localized("button_delete"));
        blocks.push_back(onScreen(screen_, &TrashOperations::showDeleteDialog));
    }
    (void)AlertView::alertWithTitle(pf::localized("confrim_title"), pf::localized("message_move_to_trash"), titles, blocks,
                                    pf::localized("alert_cancel"), {});
}

void TrashOperations::moveToTrash() {
    // The local shared_ptr keeps the row alive should the selection change while the server call
    // or the refresh runs.
    const auto row = screen_.currentSelectedFileInfo;
    if (!row) return;
    // Handled before the overlay appears, so this early return has nothing to hide.
    if (ShortcutCreation::deleteOfflineShortcut(screen_, row)) return;
    pf::StringMap option{{"x-xqs-uptype", "2"}, {"isMoveToTrash", "1"}};
    if (row->isFolder()) option["x-xqs-folder-rename-src"] = folderRenameSource(*row);
    // For a file shown as "a.pdf" the path is "/FILE/.Trash./a.pdf" before urlPathFromPath
    // converts it.
    const std::string destination = Path::urlPathFromPath(trashOf(*row) + fileInformation::textOf(row->displayName));
    commonAppDelegate::showActivitor();
    const int64_t result = StorageServiceLogic::moveFile(destination, fileInformation::textOf(row->uk), option, row);
    if (result == ResultCode::kSuccess) {
        // A moved folder makes the screen refresh after the server change; a moved file is just
        // taken out of the rows already loaded.
        if (row->isFolder()) {
            RenameDialog::refreshAfterServerChange(screen_);
        } else {
            dropSelectedRow();
        }
    }
    commonAppDelegate::hideActivitor();
}

void TrashOperations::dropSelectedRow() {
    // Compares pointers, not keys: only the selected row object itself goes, and another object
    // for the same file would stay.
    std::erase(screen_.dataArray, screen_.currentSelectedFileInfo);
    screen_.refreshLayoutAndData();
}

void TrashOperations::showDeleteDialog() {
    const auto row = screen_.currentSelectedFileInfo;
    if (!row) return;
    (void)AlertView::alertWithTitle(pf::localized("button_file_delete"),
                                    pf::format(pf::localized("message_permanently_delete"), FileMenuRules::shownNameOf(*row)),
                                    pf::localized("alert_ok"), onScreen(screen_, &TrashOperations::deleteLongTouchedFile),
                                    pf::localized("alert_cancel"), {});
}

void TrashOperations::deleteLongTouchedFile() {
    const auto row = screen_.currentSelectedFileInfo;
    if (!row) return;
    commonAppDelegate::showActivitor();
    const std::string path = Path::urlPathFromPath(Path::pathFromUk(fileInformation::textOf(row->uk)));
    // On failure the list stays as it is; the overlay is hidden either way.
    if (StorageServiceLogic::deleteFile(path) == ResultCode::kSuccess) RenameDialog::refreshAfterServerChange(screen_);
    commonAppDelegate::hideActivitor();
}

void TrashOperations::revertCurrentFile() {
    const auto row = screen_.currentSelectedFileInfo;
    if (!row) return;
    // A copy, so that what the lookup finds is used for this move without altering the row in the
    // list.
    fileInformation place = *row;
    const std::string& key = fileInformation::textOf(row->uk);
    if (fileInformation::textOf(place.originalPath).empty()) {
        std::shared_ptr<fileInformation> found;
        const int64_t result = row->isFolder()
                                   ? StorageServiceLogic::getObjectRealFolder(Path::urlPathFromPath(key), found)
                                   : StorageServiceLogic::getObjectRealFile(key, found);
        // A failed lookup leaves originalPath empty, and the test below then ends the restore
        // without a move.
        if (result == ResultCode::kSuccess && found) {
            place.originalPath = found->originalPath;
            if (row->isFile()) {
                place.preModified = found->preModified;
                place.preAuthor = found->preAuthor;
                place.preAuthorname = found->preAuthorname;
            }
        }
    }
    const std::string destination = Path::urlPathFromPath(fileInformation::textOf(place.originalPath));
    // Without a destination nothing is sent. This stands before showActivitor, so no overlay is
    // left on the screen.
    if (fileInformation::textOf(place.originalPath).empty() || destination.empty()) return;
    pf::StringMap option{{"x-xqs-uptype", "2"}};
    if (row->isFolder()) {
        option["x-xqs-folder-rename-src"] = folderRenameSource(*row);
    } else {
        // Empty values are left out, so the request carries no blank date or author header.
        putIfKnown(option, "x-xqs-modifydate", place.preModified);
        putIfKnown(option, "x-xqs-author", place.preAuthor);
        putIfKnown(option, "x-xqs-authorname", place.preAuthorname);
    }
    commonAppDelegate::showActivitor();
    if (StorageServiceLogic::moveFile(destination, key, option, nullptr) == ResultCode::kSuccess) {
        RenameDialog::refreshAfterServerChange(screen_);
    }
    commonAppDelegate::hideActivitor();
}

}  // namespace qv
