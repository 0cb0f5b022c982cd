/*
 * Pastes the held item into the folder a screen shows, either by a copy or move on the server or
 * by uploading a document received from another application. doPaste checks the target, looks for
 * a row of the same name and may ask about edit permission; pasteWithChoice then checks locks and
 * picks the route. The row found stays in duplicatedFile and is used by the later steps, so the
 * search has to come first. Questions are answered asynchronously, so their handlers reach the
 * screen through weak pointers, and a copy or move may finish through a notification instead of
 * its return value.
 */
#include "browser/PasteOperation.h"

#include "browser/DirectoryBaseViewController.h"
#include "browser/FileMenuRules.h"
#include "browser/PasteRules.h"

#include "CloudServiceSDK/CloudService/BatchThread.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertQueue.h"
#include "common/AlertView.h"
#include "common/ApplicationShell.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/RunLoop.h"
#include "storage/schedule/CalendarLogDirectoryInfo.h"
#include "storage/files/OverwriteQuestion.h"
#include "storage/facade/StorageServiceLogic.h"

#include <algorithm>

namespace qv {

namespace {

// Names of the owner in header values: the characters the server reads as separators escaped.
constexpr const char* kHeaderNameEscapes = ":/?-=.";


// Clears the held item and its source ID together, so neither is left describing an item that is
// gone.
void emptyPasteSlot() {
    if (const auto data = commonAppDelegate::calDataManger()) {
        data->copyingSourceFileInfo.set(nullptr);
        data->copyingSourceID.set(std::nullopt);
    }
}

bool isAccessControlled(const fileInformation& folder) {
    return folder.optionText("isALCSubFolder1") == "1" || folder.optionText("isALCSubFolder2") == "1";
}

// The owner a paste into an access-controlled folder names: "Name(id)" in the folder's name,
// else the source's owner.
struct Owner {
    std::string id, name;
};
// "Sales(u12)" gives the id "u12" and the name "Sales". Without a "(" followed by a ")" the
// source's own owner is used.
Owner ownerFor(const fileInformation& folder, const fileInformation& source) {
    const std::string& shown = fileInformation::textOf(folder.displayName);
    const size_t open = shown.find('(');
    const size_t close = open == std::string::npos ? std::string::npos : shown.find(')', open + 1);
    if (close != std::string::npos) return {shown.substr(open + 1, close - open - 1), shown.substr(0, open)};
    return {fileInformation::textOf(source.owner), fileInformation::textOf(source.ownername)};
}

// A copy passes true for alsoAsOwner and so names the person under both header pairs; a move
// passes false and sends only the user pair. An empty id or name adds no header, but the
// kDialog409 option is set in each case.
void addOwner(pf::StringMap& option, const Owner& owner, bool alsoAsOwner) {
    if (!owner.id.empty()) {
        option["x-xqs-userid"] = owner.id;
        if (alsoAsOwner) option["x-xqs-owner"] = owner.id;
    }
    if (!owner.name.empty()) {
        const std::string escaped = Path::urlPathFromPath(owner.name, std::string(kHeaderNameEscapes));
        option["x-xqs-username"] = escaped;
        if (alsoAsOwner) option["x-xqs-ownername"] = escaped;
    }
    option[std::string(CopyAndMove::kDialog409)] = "1";
}

}  // namespace

PasteOperation::PasteOperation(DirectoryBaseViewController& screen) : screen_(screen) {
    auto& center = pf::NotificationCenter::defaultCenter();
    // The callback captures this object, so the registration must not outlive it; batchObserver_
    // holds it for that reason.
    const auto token = center.addObserver(std::string(BatchThread::kBatchCommandCompleted), [this](const pf::Notification& note) {
        std::vector<std::string> names;
        if (const auto* listed = note.userInfo.get(std::string(BatchThread::kCompletedPathsKey)).asArray()) {
            for (const auto& name : *listed) names.push_back(name.toString());
        }
        // On another thread the screen may disappear before the main queue gets to the work. The
        // names are therefore copied, and the operation is reached again through the weak screen
        // instead of `this`.
        if (pf::RunLoop::isMainThread()) {
            batchCommandCompleted(names);
            return;
        }
        pf::DispatchQueue::main()->async([weak = screen_.weakScreen(), names] {
            if (const auto target = weak.lock()) target->paste().batchCommandCompleted(names);
        });
    });
    batchObserver_ = pf::ScopedObserver(center, token);
}

PasteOperation::~PasteOperation() = default;

// ---- the command

void PasteOperation::doPaste() {
    screen_.hidePasteView();
    const auto source = PasteRules::heldItem();
    if (!source) return;
    if (!PasteRules(screen_).canPasteInDir(screen_.currentDirInfo.get())) {
        AlertView::alertWithTitle(pf::localized("menu_file_copy"), pf::localized("message_can_not_copy_to_folder"));
        return;
    }
    // Fills duplicatedFile, which the editability test and the later steps read.
    getFileWithSameName(fileInformation::textOf(source->displayName));
    if (!duplicatedFileEditable()) {
        AlertView::alertWithTitle(pf::localized("alert"), pf::localized("message_can_not_update_for_can_not_edit") +
                                                              fileInformation::textOf(duplicatedFile->displayName));
        return;
    }
    // The row passed the test above, so a canEdit other than 1 here means that its editpermission
    // is 1.
    const bool othersDuplicate = duplicatedFile && duplicatedFile->canEdit != 1;
    // The question concerns a file going into a shared folder. It is skipped for a folder, and for
    // a duplicate with canEdit other than 1, where pasteWithChoice sets the access flag to 1
    // anyway.
    if (FileMenuRules(screen_).isInSharedFolder() && !othersDuplicate && source->isFile()) {
        askOthersEditPermission();
        return;
    }
    pasteWithChoice(kNoQuestion);
}

// The two buttons report 0 (others may edit) and 1 (they may not) through the screen's
// alertViewTag. Cancel has an empty handler, so the item stays held for another paste.
void PasteOperation::askOthersEditPermission() {
    const auto weak = screen_.weakScreen();
    const auto choose = [weak](int64_t choice) {
        return [weak, choice] {
            if (const auto screen = weak.lock()) screen->alertViewTag(kPasteTag, choice, nullptr);
        };
    };
    (void)AlertView::alertWithTitle(pf::localized("button_paste"), pf::localized("message_question_selected_file_paste"),
                                    {pf::localized("button_paste_other_allow"), pf::localized("button_paste_other_forbidden")},
                                    {choose(0), choose(1)}, pf::localized("alert_cancel"), {});
}

void PasteOperation::pasteWithChoice(int64_t choice) {
    // Read again instead of being passed along, because the held item may have changed while the
    // question was open.
    const auto source = PasteRules::heldItem();
    if (!source || choice < 0 || choice > kNoQuestion) return;
    if (isLockingFromSrcInfo(source.get(), screen_.currentDirInfo.get())) {
        AlertView::alertWithTitle(pf::localized("title_error"), pf::localized("message_can_not_update_for_no_permission"));
        return;
    }
    const bool othersDuplicate = duplicatedFile && duplicatedFile->canEdit != 1;
    // Answer 0 gives the flag 1, and answer 1 gives 0 unless the duplicate forces it to 1. The
    // number of the button and the value of the flag thus run opposite ways.
    const int64_t accessFlag = othersDuplicate || choice == 0 ? 1 : 0;
    if (source->copyFromOtherApp) {
        // Kept in a member because a replace question may come in between; pasteRemoteFile reads
        // it when the upload is built.
        duplicatedFileAccess = accessFlag;
        pasteReceivedDocument();
        return;
    }
    pasteServerItem(source, accessFlag);
}

void PasteOperation::pasteServerItem(const std::shared_ptr<fileInformation>& source, int64_t accessFlag) {
    // The observer is registered before the command starts, so an answer to the overwrite question
    // cannot arrive unheard.
    watchCopyOver();
    commonAppDelegate::showActivitor();
    const bool cut = source->optionText("isMenuCut") == "1";
    int64_t result = 0;
    {
        // The overlay stays until the overwrite question is answered, so the question shows over it.
        const AlertQueue::AskingUnderOverlay asking;
        result = cut ? moveItem(source, accessFlag) : copyItem(source, accessFlag);
    }
    // The command is still waiting for the user, so the overlay and the observer stay; the
    // observer's callback calls copyoverblock later. With another result the observer is dropped
    // and the work finished right here, so copyoverblock runs once.
    if (result == CopyAndMove::kQuestionShown) return;
    copyOverObserver_.reset();
    copyoverblock(result);
}

// The duplicate goes along as a raw pointer, null when no row has the name. Owner options are
// added only for an access-controlled target folder.
int64_t PasteOperation::copyItem(const std::shared_ptr<fileInformation>& source, int64_t accessFlag) const {
    const fileInformation& folder = *screen_.currentDirInfo;
    const std::string destination = Path::urlPathFromPath(StorageServiceLogic::pathFromUk(FileMenuRules::keyOf(folder)));
    pf::StringMap option;
    if (isAccessControlled(folder)) addOwner(option, ownerFor(folder, *source), true);
    return StorageServiceLogic::copyFile(source, destination, duplicatedFile.get(), accessFlag, option);
}

// The destination is the folder's path plus the item's name. A folder also sends its old key as
// the rename source; a file sends the edit permission instead and, in an access-controlled folder,
// the owner and an adjusted destination.
int64_t PasteOperation::moveItem(const std::shared_ptr<fileInformation>& source, int64_t accessFlag) const {
    const fileInformation& folder = *screen_.currentDirInfo;
    const std::string& name = fileInformation::textOf(source->displayName);
    std::string destination = Path::pathFromUk(FileMenuRules::keyOf(folder)) + "/" + name;
    pf::StringMap option{{"isMoveForPaste", "1"}};
    if (source->isFolder()) {
        option["x-xqs-folder-rename-src"] = Path::urlPathFromPath(FileMenuRules::keyOf(*source), std::string("+"));
        option["x-xqs-uptype"] = "2";
    } else {
        option["x-xqs-uptype"] = "1";
        option["x-xqs-editpermission"] = std::to_string(accessFlag);
        if (isAccessControlled(folder)) {
            addOwner(option, ownerFor(folder, *source), false);
            // "/SHAREFOLDER/" has 13 characters, so "/SHAREFOLDER/a/b.txt" becomes
            // "/SHAREFILE/a/b.txt".
            if (pf::hasPrefix(destination, "/SHAREFOLDER/")) destination = "/SHAREFILE/" + destination.substr(13);
            if (folder.optionText("isALCSubFolder1") == "1") {
                // Here the path is built afresh from two levels above the folder shown, replacing
                // the destination worked out so far.
                destination = FileMenuRules::parentOf(FileMenuRules::parentOf(Path::pathFromUk(FileMenuRules::keyOf(folder)))) + "/" + name;
            }
        }
    }
    return StorageServiceLogic::moveFile(Path::urlPathFromPath(destination), FileMenuRules::keyOf(*source), option, source);
}

void PasteOperation::watchCopyOver() {
    auto& center = pf::NotificationCenter::defaultCenter();
    const auto token = center.addObserver(std::string(OverwriteQuestion::kCopyOverCompleted), [this](const pf::Notification& note) {
        const int64_t result = note.userInfo.get(std::string(OverwriteQuestion::kResultKey)).toInteger();
        // The observer is dropped from the main queue and not inside its own callback, since
        // resetting it there could destroy the closure that is still running.
        pf::DispatchQueue::main()->async([weak = screen_.weakScreen(), result] {
            const auto screen = weak.lock();
            if (!screen) return;
            screen->paste().copyOverObserver_.reset();
            screen->paste().copyoverblock(result);
        });
    });
    copyOverObserver_ = pf::ScopedObserver(center, token);
}

// The common end of a copy or move; it takes down the overlay pasteServerItem put up. Success and
// "not found" empty the slot, as the item cannot be pasted again from a source that is gone;
// another result keeps it for a new try.
void PasteOperation::copyoverblock(int64_t result) {
    commonAppDelegate::hideActivitor();
    if (result == ResultCode::kSuccess || result == ResultCode::kNotFound) emptyPasteSlot();
    screen_.updatePasteBtn();
    screen_.refreshCurrentDir();
}

// ---- a document received from another application

void PasteOperation::pasteReceivedDocument() {
    // Without a row of the same name the upload goes ahead as new. Otherwise the user is asked,
    // and "no" leaves both the row and the held document untouched.
    if (!duplicatedFile) {
        pasteRemoteFile(true);
        return;
    }
    const auto weak = screen_.weakScreen();
    (void)AlertView::alertWithTitle(pf::localized("message_question_update_for_same_folder_name"), "",
                                    pf::localized("alert_yes"),
                                    [weak] {
                                        if (const auto screen = weak.lock()) screen->alertViewTag(kReplaceTag, 0, nullptr);
                                    },
                                    pf::localized("alert_no"), {});
}

void PasteOperation::pasteRemoteFile(bool isNew) {
    const auto source = PasteRules::heldItem();
    // The replace question may have been open for a while, so the conditions are tested again; a
    // replacement also needs the duplicate for its key and timestamp.
    if (!source || !source->copyFromOtherApp || (!isNew && !duplicatedFile)) return;
    const std::string& name = fileInformation::textOf(source->displayName);
    const std::string folder = Path::filePathFromPath(Path::pathFromUk(FileMenuRules::keyOf(*screen_.currentDirInfo)));
    UploadCommandBuilder::FileUpload upload;
    // The received name is one segment of the path, whatever it holds.
    upload.datePath =
        isNew ? Path::appendingPathSegment(Path::urlPathFromPath(folder), name) : FileMenuRules::keyOf(*duplicatedFile);
    upload.displayName = name;
    upload.newFlag = isNew;
    // The timestamp belongs to the file being replaced; a new file has none to send.
    if (!isNew) upload.timestamp = duplicatedFile->timestamp;
    upload.editpermission = std::to_string(duplicatedFileAccess);
    commonAppDelegate::showActivitor();
    const std::string& url = fileInformation::textOf(source->url);
    // The copy has to be made before the next line deletes the imported file, because the upload
    // reads from the copy.
    upload.localPath = Path::pathCopyFileToRandomFileName(url);
    // The part after the last slash: "in/doc.pdf" gives "doc.pdf". Without a slash, npos + 1 wraps
    // to 0 and the whole text is used.
    if (const auto config = commonAppDelegate::config()) config->deleteImportFilePath(url.substr(url.find_last_of('/') + 1));
    (void)StorageServiceLogic::uploadFileByFile(upload);
    // The slot is emptied whatever the upload returned, unlike in copyoverblock, because the
    // imported file was already given up for deletion.
    emptyPasteSlot();
    screen_.updatePasteBtn();
    commonAppDelegate::hideActivitor();
}

// The listing is refreshed even when no names came. Imported files are deleted only if at least
// one path was completed and a received document is held.
void PasteOperation::batchCommandCompleted(const std::vector<std::string>& names) {
    screen_.refreshCurrentDir();
    const auto application = commonAppDelegate::object();
    if (!application) return;
    if (!names.empty() && application->holdsReceivedDocument()) application->deleteImportedFiles();
    for (const std::string& name : names) application->removeUploadingFile(name);
}

// ---- duplicates and locks

void PasteOperation::getFileWithSameName(const std::string& name) {
    // Cleared first, so a row found for an earlier paste does not linger when nothing matches now.
    duplicatedFile.reset();
    for (const auto& row : screen_.dataArray) {
        if (!row || dynamic_cast<const CalendarLogDirectoryInfo*>(row.get())) continue;
        // Letter case is ignored, so "Report.txt" matches "report.TXT"; the first matching row
        // wins.
        if (pf::compareCaseInsensitive(fileInformation::textOf(row->displayName), name) == 0) {
            duplicatedFile = row;
            return;
        }
    }
}

// No duplicate counts as editable, since there is nothing to overwrite.
bool PasteOperation::duplicatedFileEditable() const {
    return !duplicatedFile || duplicatedFile->canEdit == 1 || duplicatedFile->editpermission == 1;
}

// Tells whether an entry of the same name and kind in a shared target folder is locked by another
// user. It asks the facade for the folder's entries instead of using the rows on screen, which may
// be older than the lock. If that request fails the answer is false, and the paste goes on to the
// server command.
bool PasteOperation::isLockingFromSrcInfo(const fileInformation* source, const fileInformation* folder) const {
    if (!source || !folder || !folder->isShareFileOrFolder()) return false;
    FileInfoList entries;
    if (StorageServiceLogic::getFolderInfo(folder, entries) != ResultCode::kSuccess) return false;
    const auto record = commonAppDelegate::configDefine();
    const std::string user = record ? record->userName.get() : std::string();
    const std::string name = source->displayNameShow();
    for (const auto& entry : entries) {
        if (!entry || !entry->isLocking() || entry->isFolder() != source->isFolder()) continue;
        if (entry->displayNameShow() != name) continue;
        // The first locked entry that matches decides; a lock held by the current user does not
        // stop the paste.
        return fileInformation::textOf(entry->lockUserId) != user;
    }
    return false;
}

}  // namespace qv
