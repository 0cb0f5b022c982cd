/*
 * Chooses and shows the alert that follows a delete, copy, move, change of rights or new folder.
 * Each operation gives FacadeAlerts::show the result and a table holding only its differences from
 * the shared rows, with a message key for failures that have no row. Two missing-object cases skip
 * the table and call AlertView directly: a copy whose source record is known, and a change of
 * rights whose error detail says not found.
 */
#include "storage/facade/FileOperationAlerts.h"

#include "CloudServiceSDK/CloudService/CloudServiceError.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "storage/facade/FacadeAlerts.h"
#include "storage/files/TitlePath.h"

namespace qv {

namespace {

using Row = FacadeAlerts::Alert;

// Leaves otherFailure empty, so a failure without a row shows "warning" with failureKey. The key
// must not be null, since a string is built from it.
FacadeAlerts::Table tableOf(std::map<int64_t, std::optional<Row>> rows, const char* failureKey) {
    return FacadeAlerts::Table{std::move(rows), std::nullopt, failureKey};
}

const Row kFileNotExist{"alert", "file_not_exist"};

// The source's folder, as the folder tab shows it.
std::string parentTitlePath(const fileInformation& source) {
    std::string path = fileInformation::textOf(source.fullPath);
    const std::string& key = fileInformation::textOf(source.uk);
    // Taken before path is rewritten, so that both rewrites start from the original path. With key
    // "/FILE/docs/a.pdf" and full path "/docs/a.pdf", path becomes "/FOLDER/docs/a.pdf" and the
    // parent "/FOLDER/docs". With other keys the path stays as it is, and a path without a slash
    // gives an empty parent.
    const std::string relative = path.starts_with("/") ? path.substr(1) : path;
    if (key.starts_with("/FILE/")) path = "/FOLDER/" + relative;
    if (key.starts_with("/SHAREFILE/")) path = "/SHAREFOLDER/" + relative;
    const std::string parent = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
    const pf::StringMap input{{std::string(TitlePath::kUkKey), parent},
                              {std::string(TitlePath::kIsOffLineModeKey), source.isOffLineMode ? "1" : "0"}};
    const auto config = commonAppDelegate::config();
    // Kept in a local because titlePathFromFileInfo gets a pointer into it. Without a
    // configuration it gets null.
    const auto names = config ? config->dictionaryForCurrentPathShowToChange() : std::nullopt;
    std::string title = TitlePath::titlePathFromFileInfo(input, "TABID_FOLDER", names ? &*names : nullptr).value_or("");
    if (source.isFile() && source.fileExt == fileInformation::kFileExtShortCut && title.ends_with(".fvrt")) {
        // Two extensions are removed, the shortcut's and its target's: "docs.folder.fvrt" becomes
        // "docs".
        title = Path::deletingPathExtension(Path::deletingPathExtension(title));
    }
    return title;
}

}  // namespace

void FileOperationAlerts::showDelete(int64_t result) {
    // Leaked on purpose, as the process-wide singletons are: a copy or delete still running on a
    // global queue at exit reads it after static destruction began.
    static const auto& table = *new FacadeAlerts::Table(
        tableOf({{ResultCode::kIsCopySource, Row{"message_copying_can_not_delete", {}}}}, "delete_file_failed"));
    FacadeAlerts::show(result, table);
}

void FileOperationAlerts::copyOverDeal(int64_t result, const std::shared_ptr<fileInformation>& srcFileInfo) {
    // Handled ahead of the table because the text needs the source's folder and name. Without a
    // source record the table's own not-found row is used.
    if (result == ResultCode::kNotFound && srcFileInfo) return showItemNoLongerLocated(*srcFileInfo);
    // The copy's own texts: a copy in progress at the source names the destination (kept so).
    // Leaked on purpose (see showDelete): the copy runs on a global queue too.
    static const auto& table = *new FacadeAlerts::Table(
        tableOf({{ResultCode::kConflict, std::nullopt},
                 {ResultCode::kStorageFull, Row{"menu_file_copy", "message_space_max_please_delete_file_or_add_space"}},
                 {ResultCode::kNotFound, kFileNotExist},
                 {ResultCode::kResumeAtOffset, kFileNotExist},
                 {ResultCode::kIsCopySource, Row{"FileCopyDestErrorMessage", {}}}},
                "share_file_failed"));
    FacadeAlerts::show(result, table);
}

// The table is built on every call because one row depends on isMoveToTrash. A static table would
// keep the wording of the first call.
void FileOperationAlerts::showMove(int64_t result, bool isMoveToTrash) {
    const Row copying{isMoveToTrash ? "message_copying_cannot_be_moved_to_trash" : "message_copying_can_not_rename", {}};
    const auto table = tableOf({{ResultCode::kGone, Row{"message_sharefolder_gone", {}}}, {ResultCode::kIsCopySource, copying}},
                               "share_file_failed");
    FacadeAlerts::show(result, table);
}

void FileOperationAlerts::showChmod(int64_t result, std::optional<int64_t> errorDetail) {
    const bool copying = result == ResultCode::kIsCopySource || result == ResultCode::kIsCopyDestination;
    // Success is excluded so that a detail passed along with it raises no alert, and the two
    // copying results so that they keep their own texts. An absent detail never matches.
    if (result != ResultCode::kSuccess && !copying && errorDetail == CloudServiceError::kNotFound) {
        AlertView::alertWithTitle(pf::localized("alert"), pf::localized("file_not_exist"));
        return;
    }
    // The not-found row replaces the shared "alert" / "file_not_exist", so that text appears for a
    // change of rights only through the detail test above.
    static const auto table = tableOf({{ResultCode::kNotFound, Row{"warning", "share_file_failed"}},
                                       {ResultCode::kIsCopySource, Row{"message_copying_can_not_change_authority", {}}}},
                                      "share_file_failed");
    FacadeAlerts::show(result, table);
}

void FileOperationAlerts::showMakeFolder(int64_t result) {
    const Row failed{"warning", "download_file_failed"};
    // Not-found and the two copying codes repeat the general failure because the shared rows would
    // otherwise answer for them. The table is filled on the first call only, which is fine as none
    // of its texts depend on the argument.
    static const auto table = tableOf({{ResultCode::kConflict, Row{"message_have_file", {}}},
                                       {ResultCode::kStorageFull, Row{"message_capacity_lack", {}}},
                                       {ResultCode::kNotFound, failed},
                                       {ResultCode::kIsCopySource, failed},
                                       {ResultCode::kIsCopyDestination, failed}},
                                      "download_file_failed");
    FacadeAlerts::show(result, table);
}

void FileOperationAlerts::showItemNoLongerLocated(const fileInformation& source) {
    const std::string message =
        pf::format(pf::localized("message_item_no_longer_located"), parentTitlePath(source), source.displayNameShow());
    AlertView::alertWithTitle(pf::localized("alert"), message);
}

}  // namespace qv
