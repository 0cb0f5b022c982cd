#pragma once
// Deletes every offline copy and job of the user: the offline store folder (the engine's job
// file with it), the two job lists an older store kept in the user defaults, the engine's jobs (marked deleted and the list replaced under
// the engine's job lock) and its command data, and marks the application active from then. The forced
// logout runs it before it releases the engine; the server's offline switch runs it and
// leaves the engine running with an empty job list.
//
// Runs on any thread; missing files and a missing engine are no error.

#include "app/shell/MutedDefaultsWriter.h"

#include <functional>
#include <string>
#include <string_view>

namespace qv {

class OffLineBatchThread;

class OfflineDataReset {
public:
    OfflineDataReset() = delete;

    static constexpr std::string_view kOffLineDataFolderName = "OffLineData";
    // The offline job lists of My Folder and Share Folder in the user defaults.
    static constexpr std::string_view kFolderStringsKey = "folderStrings";
    static constexpr std::string_view kShareFolderStringsKey = "sharefolderStrings";

    // "OffLineData" in the Documents folder.
    static std::string offLineDataFolder();

    // `engine` may be null. `markActivation` sets the application's activation time to now
    // (the offline engine's update check compares against it). The per-user record's
    // offlineNotifyDifference is switched on (and saved) when the edition resets it at logout.
    static void deleteAll(OffLineBatchThread* engine, const MutedDefaultsWriter& defaults,
                          const std::function<void()>& markActivation);
};

}  // namespace qv
