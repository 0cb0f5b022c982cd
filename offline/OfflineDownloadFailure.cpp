/*
 * Turns a result code into a reason string, the reason into an alert key, and the key into an
 * alert. Codes without a named reason travel as decimal text, so the key look-up compares names as
 * well as numbers. The engine's dialog flag links the alerts: it goes up before one opens and its
 * button lowers it.
 */
#include "offline/OfflineDownloadFailure.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "platform/foundation/Localization.h"
#include "storage/offline/OffLineBatchThread.h"

#include <memory>
#include <vector>

namespace qv {

std::string OfflineDownloadFailure::folderReason(int64_t result) {
    return result == ResultCode::kNotFound ? std::string(kFolderNotExist) : std::to_string(result);
}

std::string OfflineDownloadFailure::fileReason(int64_t result) {
    switch (result) {
        case ResultCode::kNotFound: return std::string(kFileNotExist);
        case 24: return std::string(kFileCopyDest);
        case 23: return std::string(kFileCopySource);
        case 7: return std::string(kOldFile);
        default: return std::to_string(result);
    }
}

std::optional<std::string> OfflineDownloadFailure::alertKeyOf(std::string_view reason) {
    if (reason == "21" || reason == "16") return std::nullopt;
    if (reason == kFileNotExist) return "offline_file_not_exist";
    if (reason == kFolderNotExist || reason == "9" || reason == "22") return "offline_folder_not_exist";
    if (reason == kSpaceNotEnough) return "offline_not_enough_capacity2";
    // Several reasons share one key: fileReason(23), fileReason(24) and fileReason(7) give three
    // different strings, and all of them end here.
    if (reason == kOldFile || reason == kFileCopyDest || reason == kFileCopySource) return "offline_file_modiftied";
    return "offline_network_error";
}

void OfflineDownloadFailure::show(OffLineBatchThread& engine, const std::string& reason) {
    const auto key = alertKeyOf(reason);
    // The key is tested first, so a reason without an alert leaves the flag alone. The exchange
    // tests and raises the flag in one step, so two failures cannot both find it down.
    if (!key || engine.isShowDownloadFailedDialog.exchange(true)) return;
    // The engine may be gone when the button is tapped: the hub's engine of then is told.
    const auto dismissed = [] {
        const auto hub = commonAppDelegate::calDataManger();
        if (const auto current = hub ? hub->offlineThread.get() : nullptr) current->isShowDownloadFailedDialog = false;
    };
    (void)AlertView::alertWithTitle(pf::localized(*key), "", std::vector<std::string>{pf::localized("alert_ok")},
                                    std::vector<AlertView::Block>{dismissed}, "", nullptr);
}

}  // namespace qv
