/*
 * Chooses and shows the alert for a failed download. A refused download is handled directly in
 * show, because it may also need a folder refresh. Other results go to FacadeAlerts with the table
 * of the kind, whose rows win over the shared ones.
 */
#include "storage/facade/DownloadAlerts.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "common/AlertView.h"
#include "common/ApplicationShell.h"
#include "common/commonAppDelegate.h"
#include "config/Settings.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "storage/facade/FacadeAlerts.h"

namespace qv {

namespace {

using Alert = FacadeAlerts::Alert;

// The row for kResourceChanged is needed because the shared row for that code speaks of a failed
// upload.
const FacadeAlerts::Table& fileTable() {
    static const FacadeAlerts::Table table{{{ResultCode::kResourceChanged, Alert{"warning", "download_file_failed"}},
                                            {ResultCode::kUnauthorized, Alert{"", "message_device_failed"}},
                                            {ResultCode::kCacheUnreadable, Alert{"", "message_cache_file_not_exist"}}},
                                           std::nullopt,
                                           "download_file_failed"};
    return table;
}

const FacadeAlerts::Table& pictureTable(DownloadAlerts::Kind kind) {
    const Alert photoFailed{"warning", "get_photo_failed"};
    static const FacadeAlerts::Table image{{{ResultCode::kSuccess, photoFailed},
                                            {ResultCode::kResourceChanged, photoFailed},
                                            {ResultCode::kUnauthorized, photoFailed},
                                            {ResultCode::kCacheUnreadable, Alert{"", "message_cache_file_not_exist"}},
                                            {ResultCode::kIsCopySource, photoFailed},
                                            {ResultCode::kIsCopyDestination, photoFailed}},
                                           std::nullopt,
                                           "get_photo_failed"};
    // Starts as a copy of the image table, so image has to be initialised first; a row changed
    // there reaches thumbnails too.
    static const FacadeAlerts::Table thumbnail = [] {
        FacadeAlerts::Table table = image;
        // The copy already has a row for this code, so it must be overwritten; an insert would
        // leave the photo message in place.
        table.rows[ResultCode::kUnauthorized] = Alert{"", "message_device_failed"};
        return table;
    }();
    return kind == DownloadAlerts::Kind::image ? image : thumbnail;
}

}  // namespace

void DownloadAlerts::postFolderNeedRefresh() {
    pf::NotificationCenter::defaultCenter().post(std::string(kFolderNeedRefresh), commonAppDelegate::object().get());
}

void DownloadAlerts::show(int64_t result, Kind kind, const std::string& serverPath) {
    if (result == ResultCode::kRefused) {
        // A PDF path ends here with no alert and no refresh.
        if (kind == Kind::file && Path::isPdfPath(serverPath)) return;
        AlertView::alertWithTitle(pf::localized(std::string(kUpdatingTitle)));
        if (kind == Kind::file) {
            const auto settings = commonAppDelegate::settings();
            // With this setting on, the user sees the alert but the folder is not refreshed and
            // the current command stays. Without a settings object the refresh goes ahead. Images
            // and thumbnails do not consult the setting.
            if (settings && settings->isNotRefreshWhenOpenUpdatedFile.load()) return;
            // Cleared before the post, so that code reacting to the notification no longer finds
            // the old command.
            commonAppDelegate::setCurrentCmd(nullptr);
        }
        postFolderNeedRefresh();
        return;
    }
    FacadeAlerts::show(result, kind == Kind::file ? fileTable() : pictureTable(kind));
}

}  // namespace qv
