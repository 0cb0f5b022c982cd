/*
 * Takes and gives back the server's lock on a file, and asks the user before a file held by
 * someone else is opened. The lockFile with the optional does the work, and the pointer form wraps
 * it. needReturnWhenOtherLocked sends nothing: it goes by the lock holder already noted in the
 * record and reports through its callback, leaving the record in readOnlyInfo when the user agrees
 * to open it.
 */
#include "storage/files/FileLock.h"

#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertViewSync.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "storage/files/FileLockError.h"
#include "storage/facade/StorageServiceLogic.h"

namespace qv {

namespace {

// Must match the place of "button_open" in the button list of the alert below.
constexpr int64_t kOpenButton = 0;

// The search goes on behind the inserted text, so a replacement is not searched again. `from` must
// not be empty, or the loop would not end.
std::string replacedEverywhere(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

// "/FILE/a/b.txt" becomes "/LOCKFILE/a/b.txt". The slashes in the patterns keep the two apart:
// "/SHAREFILE/" does not contain "/FILE/". A key with neither comes back unchanged.
std::string FileLock::lockPathOf(const std::string& key) {
    return replacedEverywhere(replacedEverywhere(key, "/FILE/", "/LOCKFILE/"), "/SHAREFILE/", "/LOCKSHAREFILE/");
}

int64_t FileLock::lockFile(const fileInformation& record, bool lockOrUnlock, FileLockError* fileLockError) {
    std::optional<FileLockError> reason;
    const int64_t result = lockFile(record, lockOrUnlock, reason);
    // Without a reason the caller's object keeps its former content, so only the other form can
    // tell that case.
    if (reason && fileLockError) *fileLockError = *reason;
    return result;
}

int64_t FileLock::lockFile(const fileInformation& record, bool lockOrUnlock, std::optional<FileLockError>& reason) {
    if (record.isFolder()) return ResultCode::kFailed;
    auto put = CommandFactory::makePutCommand({}, lockPathOf(fileInformation::textOf(record.uk)), nullptr);
    put->postOrPut = 0;
    put->applicationType = "file";
    put->userInfo = kLockCommandType;
    if (const auto user = commonAppDelegate::configDefine()) {
        put->setInputOptionValue(user->userName.get(), "x-xqs-lock-userid");
        put->setInputOptionValue(user->fullName.get(), "x-xqs-lock-username");
    }
    put->setInputOptionValue(lockOrUnlock ? "1" : "0", "x-xqs-lock-flg");
    StorageServiceLogic::runCommand(put, StorageServiceLogic::kRunNow);
    // The only place that writes `reason`; after any other result it still holds what the caller
    // passed in, so pass it empty.
    if (put->commandRes == ResultCode::kConflict && !put->commandRestringWhenErr.empty()) {
        reason = FileLockError::fromConflictAnswer(put->commandRestringWhenErr);
    }
    return put->commandRes;
}

void FileLock::needReturnWhenOtherLocked(const std::shared_ptr<fileInformation>& record, const pf::StringMap& option,
                                         const std::function<void(bool mustStop)>& completionOtherLocked) {
    // Captures by reference because it runs only before this function returns; the alert's block
    // below captures copies instead.
    const auto finish = [&completionOtherLocked](bool mustStop) {
        if (completionOtherLocked) completionOtherLocked(mustStop);
    };
    const auto user = commonAppDelegate::configDefine();
    const std::string holder = record ? fileInformation::textOf(record->lockUserId) : std::string();
    // Without a configuration the user is unknown, and any holder counts as somebody else.
    if (holder.empty() || (user && holder == user->userName.get())) return finish(false);
    if (pf::optionIsOn(&option, kHiddenDialogOption)) return finish(false);

    const auto settings = commonAppDelegate::settings();
    // Cleared before the question, so that after a cancel no earlier record remains as the
    // read-only one.
    if (settings) settings->readOnlyInfo.set(nullptr);
    const std::string title =
        pf::format(pf::localized("custom_question_locking_readonly_open"), fileInformation::textOf(record->lockUserName));
    AlertViewSync::createNewSyncAlertView(
        title, "",
        [record, settings, completionOtherLocked](int64_t button) {
            const bool open = button == kOpenButton;
            if (open && settings) settings->readOnlyInfo.set(record);
            if (completionOtherLocked) completionOtherLocked(!open);
        },
        {pf::localized("button_open"), pf::localized("alert_cancel")});
}

}  // namespace qv
