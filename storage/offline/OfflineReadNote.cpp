/*
 * Writes a log entry when a file is read offline: noteRead filters out what is not logged,
 * shownOfflinePath builds the path as the user sees it, and the seam takes it to the log.
 */
#include "storage/offline/OfflineReadNote.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/LanguageHelpers.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/OfflineReadLogSeam.h"
#include "platform/foundation/FileUtil.h"

namespace qv {

std::optional<std::string> OfflineReadNote::shownOfflinePath(const fileInformation& record) {
    const std::string& key = fileInformation::textOf(record.uk);
    std::string area;
    // Tested before the key, so a briefcase file whose key begins "/FILE/" is still shown under
    // the briefcase.
    if (record.isBriefCaseFile) {
        area = "folder_name_briefcase";
    } else if (key.starts_with("/FILE/")) {
        area = "folder_name_myfolder2";
    } else if (key.starts_with("/SHAREFILE/")) {
        area = "folder_name_sharefolder2";
    } else {
        return std::nullopt;
    }
    const std::string folders = localizedTitlePath("folder_name_offlinefolder2", area);
    // A briefcase file is shown by its name alone, directly under the briefcase; the others keep
    // their full path below the area's title.
    const auto& tail = record.isBriefCaseFile ? record.displayName : record.fullPath;
    return pf::FileUtil::join(folders, fileInformation::textOf(tail));
}

void OfflineReadNote::noteRead(const fileInformation& record) {
    const auto settings = commonAppDelegate::configDefine();
    if (!record.isFile() || !record.isOffLineMode || record.fileExt == fileInformation::kFileExtShortCut) return;
    if (!settings || settings->disableOffLineLog.load()) return;
    const auto hub = commonAppDelegate::calDataManger();
    const auto shown = shownOfflinePath(record);
    // A record whose key fits no area has no shown path and is left out of the log.
    if (hub && hub->offlineLog && shown) OfflineReadLogSeam::noteRead(*hub->offlineLog, *shown);
}

}  // namespace qv
