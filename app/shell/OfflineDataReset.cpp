/*
 * Wipes the user's offline data in one pass: files first, then the old job lists in the user
 * defaults, then the engine's jobs and data in memory, and last the activation time and the notify
 * flag.
 */
#include "app/shell/OfflineDataReset.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/FileUtil.h"
#include "storage/offline/OffLineBatchThread.h"

namespace qv {

std::string OfflineDataReset::offLineDataFolder() {
    return pf::FileUtil::join(Path::documentDirectory(), std::string(kOffLineDataFolderName));
}

void OfflineDataReset::deleteAll(OffLineBatchThread* engine, const MutedDefaultsWriter& defaults,
                                 const std::function<void()>& markActivation) {
    const std::string folder = offLineDataFolder();
    if (pf::FileUtil::exists(folder)) Path::deleteFile(folder);
    defaults.removeObject(std::string(kFolderStringsKey));
    defaults.removeObject(std::string(kShareFolderStringsKey));
    // With no engine the files and the old lists are still gone; only the in-memory part is
    // skipped.
    if (engine != nullptr) {
        engine->dropAllJobs();
        engine->clearALLData();
    }
    if (markActivation) markActivation();
    const auto config = commonAppDelegate::config();
    const auto record = commonAppDelegate::configDefine();
    // Needs both objects; if either is null the flag keeps its value.
    if (config && record && config->resetOfflineNotifyDifferenceWhenLogout) {
        record->offlineNotifyDifference = true;
        (void)record->save();
    }
}

}  // namespace qv
