/*
 * Opens a row after trying to take the server's edit lock, falling back to a read-only question or
 * an alert when the lock is refused. A shortcut is first resolved to a LockTarget, which says
 * whether to stop, open unlocked or lock another record; the result code of the lock call then
 * picks the way on. The overlay and the settings mark are application-wide state switched on at
 * the start, so each way out has to switch off what it finds on, mostly through cleanUpLock. The
 * row that was tapped is what gets opened, even when the lock is on the shortcut's target.
 */
#include "browser/LockAndOpen.h"

#include "browser/DirectoryBaseViewController.h"
#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertQueue.h"
#include "common/AlertView.h"
#include "common/AlertViewSync.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "storage/files/FileLockError.h"
#include "storage/files/FvrtFileInfo.h"
#include "storage/opening/OpenFileOption.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"

#include <optional>
#include <string>

namespace qv {

namespace {

constexpr std::string_view kShareFilePrefix = "/SHAREFILE/";
constexpr std::string_view kFolderShortcutSuffix = ".folder.fvrt";
constexpr int64_t kReadableOnly = 3;

// Empty when there is no configuration record.
std::string sessionUserId() {
    const auto record = commonAppDelegate::configDefine();
    return record ? record->userName.get() : std::string();
}

bool isShortcut(const fileInformation& row) { return row.fileExt == fileInformation::kFileExtShortCut; }

// What a shortcut row locks: the row itself, another record, or nothing at all.
struct LockTarget {
    bool stop = false;     // an alert (or nothing) was shown; the overlay is to be hidden
    bool noLock = false;   // open at once, without a lock
    std::shared_ptr<fileInformation> record;  // the resolved target, when not the row

    // Each factory sets one outcome. A default LockTarget sets none, which lockAndOpenFile takes
    // as "lock the row itself".
    static LockTarget stopped() { return LockTarget{true, false, nullptr}; }
    static LockTarget withoutLock() { return LockTarget{false, true, nullptr}; }
    static LockTarget resolved(std::shared_ptr<fileInformation> target) { return LockTarget{false, false, std::move(target)}; }
};

LockTarget resolveSharedTarget(const fileInformation& row, const std::string& targetKey) {
    std::shared_ptr<fileInformation> target;
    const int64_t result = StorageServiceLogic::getObjectRealFile(targetKey, target);
    if (result == ResultCode::kNotFound) {
        AlertView::alertWithTitle(pf::localized("message_file_deleted_please_check"));
        return LockTarget::stopped();
    }
    // No record came back, though the code was not "not found". A row named as a folder shortcut
    // has no file to lock and simply opens; for others the target counts as deleted.
    if (!target) {
        if (fileInformation::textOf(row.displayName).ends_with(kFolderShortcutSuffix)) return LockTarget::withoutLock();
        AlertView::alertWithTitle(pf::localized("message_file_deleted_please_check"));
        return LockTarget::stopped();
    }
    // Only a successful lookup decides editability and the read-only shortcut. A record returned
    // with another code goes on to the lock call unchanged.
    if (result == ResultCode::kSuccess) {
        target->canEdit = target->owner == sessionUserId() ? 1 : 0;
        // Readable only: no lock to take; the open dispatcher opens it read-only.
        if (target->accessType() == kReadableOnly) return LockTarget::withoutLock();
    }
    return LockTarget::resolved(target);
}

LockTarget resolveShortcut(const fileInformation& row) {
    pf::Bytes content;
    FileDownloads::Download download = FileDownloads::downloadOf(row);
    download.isPDFView = true;
    // An unreadable shortcut raises no alert here; the row goes on to be opened without a lock.
    if (StorageServiceLogic::downloadFile(&content, download, std::nullopt).res != ResultCode::kSuccess) {
        return LockTarget::withoutLock();
    }
    const auto shortcut = FvrtFileInfo::createFileInfoFromNSData(content);
    // Either a path or a key is enough; only a shortcut with neither, or one that does not parse,
    // is refused.
    if (!shortcut || (shortcut->linkFullPath.empty() && shortcut->uk.empty())) {
        AlertView::alertWithTitle(pf::localized("title_error"), pf::localized("message_unknown_shortcut"));
        return LockTarget::stopped();
    }
    // Both tests must hold: a server-file link with key "/SHAREFILE/a/b.txt" is looked up, while
    // the same key under another link type opens without a lock.
    if (shortcut->linkType == FvrtFileInfo::kServerFile && shortcut->uk.starts_with(kShareFilePrefix)) {
        return resolveSharedTarget(row, shortcut->uk);
    }
    return LockTarget::withoutLock();
}

// Every road that passed the lock step ends here.
void cleanUpLock(const std::weak_ptr<DirectoryBaseViewController>& screen) {
    // Takes a weak pointer because a question may be answered after the screen has gone. The
    // application-wide state is reset regardless; only the refresh needs the screen.
    commonAppDelegate::setCurrentCmd(nullptr);
    if (const auto settings = commonAppDelegate::settings()) settings->isNotRefreshWhenOpenUpdatedFile = false;
    commonAppDelegate::hideActivitor();
    if (const auto shown = screen.lock()) shown->refreshCurrentDir();
}

void openRow(DirectoryBaseViewController& screen, const std::shared_ptr<fileInformation>& row, bool isOpenOtherApp,
          bool readOnlyAgreed) {
    // An ordinary file bound for another application bypasses documentEdit. A shortcut cannot,
    // since its own content is just a link, so it goes through documentEdit with an option
    // carrying the request.
    if (isOpenOtherApp && !isShortcut(*row)) {
        StorageServiceLogic::openWithOtherApp(row, screen.view().get());
        return;
    }
    auto option = std::make_shared<OpenFileOption>();
    if (readOnlyAgreed) option->texts[std::string(OpenFileOption::kIsHiddenDialogWhenOpenLockedFile)] = "1";
    if (isOpenOtherApp) {
        option->texts[std::string(OpenFileOption::kIsFvrtFileOpenOtherApp)] = "1";
    } else {
        screen.refreshPicArray();
    }
    // The option is passed only if a text was set; a plain in-app open hands over nullptr.
    screen.documentEdit(row, option->texts.empty() ? nullptr : option);
}

void openAndCleanUpLock(DirectoryBaseViewController& screen, const std::shared_ptr<fileInformation>& row,
                    bool isOpenOtherApp) {
    // Opening comes first, so the "updated file" mark is still on throughout this call and is
    // cleared only afterwards.
    openRow(screen, row, isOpenOtherApp, false);
    cleanUpLock(std::static_pointer_cast<DirectoryBaseViewController>(screen.shared_from_this()));
}

// The three read-only questions share this: "button_open" opens read-only, either answer cleans up.
void askReadOnly(DirectoryBaseViewController& screen, const std::shared_ptr<fileInformation>& row, bool isOpenOtherApp,
                 const std::string& title) {
    // Cleared before asking, so that a cancelled question leaves no row from an earlier answer
    // behind.
    if (const auto settings = commonAppDelegate::settings()) settings->readOnlyInfo.set(nullptr);
    // The callback holds the screen weakly, so a pending question does not keep a closed screen
    // alive.
    const std::weak_ptr<DirectoryBaseViewController> weak =
        std::static_pointer_cast<DirectoryBaseViewController>(screen.shared_from_this());
    // The overlay stays until the question is answered (cleanUpLock), so it shows over it.
    const AlertQueue::AskingUnderOverlay asking;
    AlertViewSync::createNewSyncAlertView(
        title, "",
        [weak, row, isOpenOtherApp](int64_t buttonIndex) {
            const auto shown = weak.lock();
            if (buttonIndex == 0 && shown) {
                // Recorded before openRow, so the opening code already finds the row marked as
                // read-only.
                if (const auto settings = commonAppDelegate::settings()) settings->readOnlyInfo.set(row);
                openRow(*shown, row, isOpenOtherApp, true);
            }
            // Runs for cancel and for a vanished screen too; otherwise the overlay would stay up.
            cleanUpLock(weak);
        },
        {pf::localized("button_open"), pf::localized("alert_cancel")});
}

// The holder's name fills the format's place; it is never read as a format.
std::string holderQuestion(const char* formatKey, const std::string& holder) {
    return pf::format(pf::localized(formatKey), holder);
}

// Locks lockTarget but opens row; the two differ for a resolved shortcut. Cases that return have
// finished their own cleanup or left it to the question's callback, while those that break fall
// through to the general failure alert at the end.
void lockThenOpen(DirectoryBaseViewController& screen, const std::shared_ptr<fileInformation>& row,
                  const fileInformation& lockTarget, bool isOpenOtherApp) {
    std::optional<FileLockError> reason;
    const int64_t result = StorageServiceLogic::lockFile(lockTarget, true, reason);
    const auto weak = std::weak_ptr(std::static_pointer_cast<DirectoryBaseViewController>(screen.shared_from_this()));
    switch (result) {
    case ResultCode::kSuccess: openAndCleanUpLock(screen, row, isOpenOtherApp); return;
    case ResultCode::kConflict:
        // A conflict without details cannot name a holder, so it ends in the general failure
        // alert.
        if (!reason) break;
        // Tested before the conflict type, so a lock the user already holds, for instance from
        // another session, counts as success whatever the type.
        if (reason->lockingUserID == sessionUserId()) {
            openAndCleanUpLock(screen, row, isOpenOtherApp);
            return;
        }
        if (reason->type == FileLockError::kLockedByOther) {
            askReadOnly(screen, row, isOpenOtherApp,
                        holderQuestion("custom_question_locking_readonly_open", reason->lockingUserName));
            return;
        }
        if (reason->type == FileLockError::kUpdating) {
            askReadOnly(screen, row, isOpenOtherApp,
                        holderQuestion("custom_question_updating_readonly_open", reason->lockingUserName));
            return;
        }
        // Any other conflict type ends without a message, but the overlay and mark still have to
        // be cleared.
        cleanUpLock(weak);
        return;
    // The source of a running copy can still be read, so read-only is offered; a copy destination,
    // below, is not opened at all.
    case ResultCode::kIsCopySource:
        askReadOnly(screen, row, isOpenOtherApp,
                    pf::localized("message_question_can_not_lock_for_copying_readonly_open"));
        return;
    case ResultCode::kIsCopyDestination:
        AlertView::alertWithTitle(pf::localized("FileCopyDestErrorMessage"));
        cleanUpLock(weak);
        return;
    default: break;
    }
    AlertView::alertWithTitle(pf::localized("message_failed_to_lock"));
    cleanUpLock(weak);
}

}  // namespace

// Pure test with no server call; lockAndOpenFile does not repeat it, so callers decide first. A
// missing record or config means no lock, and so does a row that already has a lockUserId, even
// the user's own.
bool LockAndOpen::wantsLock(const fileInformation& row) {
    const auto record = commonAppDelegate::configDefine();
    const auto config = commonAppDelegate::config();
    return record && record->autoFileLockOn.load() != 0 && config && config->hasFileLock &&
           fileInformation::textOf(row.uk).starts_with(kShareFilePrefix) && !row.isOffLineMode &&
           row.accessType() != kReadableOnly && fileInformation::textOf(row.lockUserId).empty() &&
           !row.isShortCutOfFolder();
}

void LockAndOpen::lockAndOpenFile(DirectoryBaseViewController& screen, const std::shared_ptr<fileInformation>& row,
                                  bool isOpenOtherApp) {
    if (!row) return;
    // Checked before the overlay and mark go on, so this exit has nothing to undo.
    if (!CurrentNetworkStatus::reachable()) {
        AlertView::alertWithTitle(pf::localized("Network Error"), pf::localized("Can't connect to network."));
        return;
    }
    // From here on every exit must hide the overlay, either directly or through cleanUpLock.
    commonAppDelegate::showActivitor();
    LockTarget target;
    if (isShortcut(*row)) {
        target = resolveShortcut(*row);
        // The mark is not set yet, so hiding the overlay is enough, and the folder is not listed
        // again.
        if (target.stop) {
            commonAppDelegate::hideActivitor();
            return;
        }
    }
    // Set before either opening path, and switched off again by cleanUpLock.
    if (const auto settings = commonAppDelegate::settings()) settings->isNotRefreshWhenOpenUpdatedFile = true;
    if (target.noLock) {
        openAndCleanUpLock(screen, row, isOpenOtherApp);
        return;
    }
    // Without a resolved record, as for every row that is not a shortcut, the row itself is
    // locked.
    lockThenOpen(screen, row, target.record ? *target.record : *row, isOpenOtherApp);
}

}  // namespace qv
