/*
 * Turns binder actions into storage commands and their result codes into alerts. Create, rename
 * and single delete share one course: build the command, add its options, run it, read commandRes
 * and pick an alert row on failure. Deleting a whole binder alternates listing and deleting, level
 * by level, and memoAreaPathOfKey translates the listed keys into paths the delete command takes.
 * The state touched outside is the hub's current binder name, which changes after a successful
 * create or rename.
 */
#include "memo/BinderOperations.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/ProtocolText.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "memo/BinderMemoFile.h"
#include "platform/foundation/Localization.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/RunLoop.h"
#include "storage/facade/FacadeAlerts.h"
#include "storage/facade/StorageServiceLogic.h"

namespace qv {

namespace {

using Row = FacadeAlerts::Alert;

const Row kNetworkError{"Network Error", "Can't connect to network."};

void setCurrentBinder(const std::string& name) {
    // Without a hub the name is simply not recorded; the change on the server stands.
    if (const auto hub = commonAppDelegate::calDataManger()) hub->currentBinderName = name;
}

std::string binderPath(const std::string& name) {
    // Only the name is escaped; the fixed root goes in as it is.
    return std::string(BinderMemoFile::kMemoAreaFolder) + "/" + ProtocolText::urlEncoded(name);
}

std::string replacedRoot(const std::string& path, std::string_view root, std::string_view memoRoot) {
    // With root "/FOLDER" and memoRoot "/MEMOCAT", "/FOLDER/.MEMO./Work" becomes
    // "/MEMOCAT/.MEMO./Work". Only a match at the very start counts.
    if (!path.starts_with(root)) return path;
    return std::string(memoRoot) + path.substr(root.size());
}

// The overlay is a main-thread object: from another thread it is shown and hidden there, in order.
void onMainThread(std::function<void()> work) {
    if (pf::RunLoop::isMainThread()) {
        work();
    } else {
        // Queued without waiting, so the calling thread goes on at once. The main queue keeps the
        // order of a show and the hide that follows it.
        pf::DispatchQueue::main()->async(std::move(work));
    }
}

}  // namespace

// Mapping twice does no harm: neither "/MEMOCAT" nor "/MEMOFILE" begins with "/FOLDER" or "/FILE",
// so a mapped path comes back unchanged.
std::string BinderOperations::memoAreaPathOfKey(const std::string& key) {
    if (key.starts_with("/FOLDER")) return replacedRoot(key, "/FOLDER", "/MEMOCAT");
    return replacedRoot(key, "/FILE", "/MEMOFILE");
}

int64_t BinderOperations::createBinder(const std::optional<std::string>& name) {
    // Only a missing name falls back to the default; an empty string that is present is used as
    // given.
    const std::string binder = name.value_or(pf::localized("word_default_binder"));
    // The path without its "/MEMOCAT" root. It serves twice: as the display name and, with the
    // root in front, as the request path.
    const std::string displayPath = "/.MEMO./" + ProtocolText::urlEncoded(binder);
    // A folder has no content, so the put carries an empty byte buffer.
    auto put = CommandFactory::makePutCommand({}, "/MEMOCAT" + displayPath, std::make_shared<pf::Bytes>());
    put->input().displayName = displayPath;
    put->applicationType = "folder";
    put->postOrPut = 1;
    put->setInputOptionValue(std::string(kApiVersion), "x-xqs-api-version");
    commonAppDelegate::showActivitor();
    StorageServiceLogic::runCommand(put, StorageServiceLogic::kRunNow);
    commonAppDelegate::hideActivitor();
    // Read straight after runCommand, which relies on kRunNow having finished the command by then.
    const int64_t result = put->commandRes;
    static const FacadeAlerts::Table table{{{ResultCode::kNoNetwork, kNetworkError},
                                            {ResultCode::kConflict, Row{"message_folder_exist", {}}},
                                            {ResultCode::kNotFound, Row{"warning", "download_file_failed"}},
                                            {ResultCode::kResourceChanged, Row{"message_upload_failed_name_may_be_changed", {}}},
                                            {ResultCode::kIsCopySource, Row{"warning", "download_file_failed"}},
                                            {ResultCode::kIsCopyDestination, Row{"warning", "download_file_failed"}},
                                            {ResultCode::kInvalidArgument, Row{"message_error_bad_requst_400", {}}},
                                            {ResultCode::kRefusedWithoutCode, Row{"message_network_error_ex_css", {}}}},
                                           std::nullopt,
                                           "download_file_failed"};
    if (result == ResultCode::kSuccess) {
        // The hub gets the plain name, not the escaped one used in the path. After a failure it
        // keeps the binder it had.
        setCurrentBinder(binder);
    } else {
        (void)FacadeAlerts::show(result, table);
    }
    return result;
}

int64_t BinderOperations::renameBinder(const std::string& newName, const std::string& oldName) {
    // Old and new path both come from binderPath, so they are escaped alike and differ only in the
    // name.
    const std::string newPath = binderPath(newName);
    auto change = CommandFactory::makeChangeFolderName(binderPath(oldName), newPath);
    change->input().displayName = "/.MEMO./" + ProtocolText::urlEncoded(newName);
    change->applicationType = "folder";
    change->postOrPut = 0;
    // The author options are extras: with no user settings they are left out and the rename is
    // still sent.
    if (const auto user = commonAppDelegate::configDefine()) {
        change->setInputOptionValue(user->fullName.get(), "authorname");
        change->setInputOptionValue(user->userName.get(), "author");
    }
    change->setInputOptionValue(std::string(kApiVersion), "x-xqs-api-version");
    StorageServiceLogic::runCommand(change, StorageServiceLogic::kRunNow);
    const int64_t result = change->commandRes;
    static const FacadeAlerts::Table table{{{ResultCode::kNoNetwork, kNetworkError},
                                            {ResultCode::kConflict, Row{"title_error", "binder_same_name_error"}},
                                            {ResultCode::kNotFound, Row{"alert", "file_not_exist"}},
                                            {ResultCode::kResourceChanged, Row{"message_upload_failed_name_may_be_changed", {}}},
                                            {ResultCode::kIsCopySource, Row{"message_copying_can_not_rename", {}}},
                                            {ResultCode::kIsCopyDestination, Row{"FileCopyDestErrorMessage", {}}},
                                            {ResultCode::kInvalidArgument, Row{"message_error_bad_requst_400", {}}},
                                            {ResultCode::kRefusedWithoutCode, Row{"message_network_error_ex_css", {}}}},
                                           std::nullopt,
                                           "share_file_failed"};
    if (result == ResultCode::kSuccess) {
        setCurrentBinder(newName);
    } else {
        (void)FacadeAlerts::show(result, table);
    }
    return result;
}

// Each call handles one level and passes depth - 1 down. From depth 3 the binder's entries are
// years, at depth 2 a year's entries are months, and at depth 1 a month's entries are memos, which
// are deleted directly. A folder is removed only after the loop over its entries.
int64_t BinderOperations::deleteBinders(const std::string& path, int64_t depth) {
    const std::string folder = memoAreaPathOfKey(path);
    // Escaping follows the root mapping, so the prefix test in memoAreaPathOfKey sees the raw key.
    const std::string escaped = BinderMemoFile::escapedPath(folder);
    // Each level of the recursion shows the overlay and hides it at its own end, so the calls stay
    // paired.
    commonAppDelegate::showActivitorWithCancelButton(pf::localized("word_deleting"));
    FileInfoList entries;
    (void)StorageServiceLogic::getBinderFolderInfo(escaped, entries, true, nullptr);
    for (const auto& entry : entries) {
        if (!entry) continue;
        const std::string key = fileInformation::textOf(entry->uk);
        // deleteBinderItem wants a mapped and escaped path, so both steps are done here. The
        // recursive call gets the raw key, because it does them itself; escaping before that call
        // would escape twice.
        if (depth == 1) {
            (void)deleteBinderItem(BinderMemoFile::escapedPath(memoAreaPathOfKey(key)), false);
        } else {
            (void)deleteBinders(key, depth - 1);
        }
    }
    (void)deleteBinderItem(escaped, depth == kBinderDepth);
    commonAppDelegate::hideActivitor();
    return ResultCode::kSuccess;
}

// Takes a path that is already escaped, for memos and folders alike, and returns the command's
// result code whether or not an alert is shown.
int64_t BinderOperations::deleteBinderItem(const std::string& escapedPath, bool showAlerts) {
    auto remove = CommandFactory::makeRmCommand({}, escapedPath);
    remove->applicationType = "MEMOFILE";
    remove->setInputOptionValue(std::string(kApiVersion), "x-xqs-api-version");
    StorageServiceLogic::runCommand(remove, StorageServiceLogic::kRunNow);
    const int64_t result = remove->commandRes;
    // A quiet caller leaves here with the code, so the many inner deletes of a binder do not each
    // raise an alert.
    if (result == ResultCode::kSuccess || !showAlerts) return result;
    static const FacadeAlerts::Table table{{{ResultCode::kNoNetwork, kNetworkError},
                                            {ResultCode::kNotFound, Row{"alert", "file_not_exist"}},
                                            {ResultCode::kResourceChanged, Row{"message_upload_failed_name_may_be_changed", {}}},
                                            {ResultCode::kIsCopySource, Row{"message_copying_can_not_delete", {}}},
                                            {ResultCode::kIsCopyDestination, Row{"FileCopyDestErrorMessage", {}}},
                                            {ResultCode::kInvalidArgument, Row{"message_error_bad_requst_400", {}}},
                                            {ResultCode::kRefusedWithoutCode, Row{"message_network_error_ex_css", {}}}},
                                           std::nullopt,
                                           "delete_file_failed"};
    (void)FacadeAlerts::show(result, table);
    return result;
}

// The path is handed on as it stands, unlike in deleteBinders and listFolderWithActivity, which
// escape theirs; the caller must pass it in request form.
FileInfoList BinderOperations::listBinderFolders(const std::string& path) {
    onMainThread([] { commonAppDelegate::showActivitor(); });
    FileInfoList listed;
    const int64_t result = StorageServiceLogic::getBinderFolderInfo(path, listed, true, nullptr);
    onMainThread([] { commonAppDelegate::hideActivitor(); });
    FileInfoList binders;
    // Records that arrived before a failure are dropped, so the caller never gets a partial list.
    if (result != ResultCode::kSuccess) return binders;
    for (const auto& record : listed) {
        if (!record) continue;
        // The record is changed in place, before the filter, so the mark is also set on records
        // that are not returned.
        record->isBinder = true;
        // A key such as "/FOLDER/.MEMO./Work" passes; one that begins with "/FILE" is left out.
        if (fileInformation::textOf(record->uk).starts_with("/FOLDER/")) binders.push_back(record);
    }
    return binders;
}

std::string BinderOperations::memoTitleFromName(const std::string& name) { return BinderMemoFile::titleFromName(name); }

FileInfoList BinderOperations::listFolderWithActivity(const std::string& path) {
    // The overlay is called directly here, not through onMainThread, so this listing belongs on
    // the main thread.
    commonAppDelegate::showActivitor();
    FileInfoList listed;
    (void)StorageServiceLogic::getFolderInfo(BinderMemoFile::escapedPath(path), listed, false, nullptr);
    commonAppDelegate::hideActivitor();
    return listed;
}

}  // namespace qv
