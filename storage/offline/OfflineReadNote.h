#pragma once
// The entry a read of an offline copy leaves in the offline read log: the path as the user
// sees it, made of the localised offline folder, the area ("folder_name_briefcase",
// "folder_name_myfolder2" for a "/FILE/" key, "folder_name_sharefolder2" for "/SHAREFILE/")
// and the record's fullPath (its display name for a briefcase copy). A record of another
// area has no such path and leaves no entry. Main thread.

#include <optional>
#include <string>

namespace qv {

class fileInformation;

class OfflineReadNote {
public:
    OfflineReadNote() = delete;

    static std::optional<std::string> shownOfflinePath(const fileInformation& record);
    // One read entry for an offline file that is not a shortcut, while the per-user record
    // keeps the log on.
    static void noteRead(const fileInformation& record);
};

}  // namespace qv
