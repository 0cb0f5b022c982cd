/*
 * Maps a result code to an alert and shows it. alertFor asks the caller's table first, then the
 * shared rows, and last the table's fallback for other failures. show localizes what was found and
 * reports whether an alert appeared.
 */
#include "storage/facade/FacadeAlerts.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "common/AlertView.h"

#include "platform/foundation/Localization.h"

namespace qv {

namespace {

// Nothing can mean a silent code or an unknown one; isOtherFailure tells the two apart.
std::optional<FacadeAlerts::Alert> sharedRow(int64_t result) {
    switch (result) {
    case ResultCode::kSuccess:
    case ResultCode::kCancelled:
        return std::nullopt;
    case ResultCode::kNoNetwork:
        return FacadeAlerts::Alert{"Network Error", "Can't connect to network."};
    case ResultCode::kNotFound:
        return FacadeAlerts::Alert{"alert", "file_not_exist"};
    case ResultCode::kResourceChanged:
        return FacadeAlerts::Alert{"message_upload_failed_name_may_be_changed", {}};
    case ResultCode::kIsCopyDestination:
        return FacadeAlerts::Alert{"FileCopyDestErrorMessage", {}};
    case ResultCode::kIsCopySource:
        return FacadeAlerts::Alert{"FileCopySourceErrorMessage", {}};
    case ResultCode::kInvalidArgument:
        return FacadeAlerts::Alert{"message_error_bad_requst_400", {}};
    case ResultCode::kRefusedWithoutCode:
        return FacadeAlerts::Alert{"message_network_error_ex_css", {}};
    default:
        return std::nullopt;
    }
}

// Must list the same codes as sharedRow. A code added only there would be treated as another
// failure and its row never used; one added only here would become silent.
bool isOtherFailure(int64_t result) {
    switch (result) {
    case ResultCode::kSuccess:
    case ResultCode::kCancelled:
    case ResultCode::kNoNetwork:
    case ResultCode::kNotFound:
    case ResultCode::kResourceChanged:
    case ResultCode::kIsCopyDestination:
    case ResultCode::kIsCopySource:
    case ResultCode::kInvalidArgument:
    case ResultCode::kRefusedWithoutCode:
        return false;
    default:
        return true;
    }
}

}  // namespace

std::optional<FacadeAlerts::Alert> FacadeAlerts::alertFor(int64_t result, const Table& table) {
    // The table can override any code, even those that are silent in the shared rows.
    if (auto own = table.rows.find(result); own != table.rows.end()) return own->second;
    if (!isOtherFailure(result)) return sharedRow(result);
    // A full alert in otherFailure wins over failureKey. With only the key "download_file_failed",
    // an unlisted code gives "warning" with that message; with neither, nothing is shown.
    if (table.otherFailure) return table.otherFailure;
    if (table.failureKey.empty()) return std::nullopt;
    return Alert{"warning", table.failureKey};
}

bool FacadeAlerts::show(int64_t result, const Table& table) {
    const std::optional<Alert> alert = alertFor(result, table);
    if (!alert) return false;
    // Empty parts skip the lookup and stay empty, as for shared rows that have only a title.
    const std::string title = alert->title.empty() ? std::string() : pf::localized(alert->title);
    std::string message;
    // A message marked as text is shown as it is, but the title is still looked up as a key.
    if (!alert->message.empty()) message = alert->messageIsText ? alert->message : pf::localized(alert->message);
    AlertView::alertWithTitle(title, message);
    return true;
}

}  // namespace qv
