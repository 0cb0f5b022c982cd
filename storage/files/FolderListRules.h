#pragma once
// The rules every server listing of the facade applies to its rows: the entry filter (the
// backup tool's ".SyncCtrl" control file below "/BackupFolder/" is never shown) and the
// listing order (folders first, then names in descending order, localised and without
// regard to case). The file browser re-sorts by the user's choice; the chat rooms, binders
// and share folders rely on this order. No state; any thread.
// The storage facade offers them as its own operations.

#include "CloudServiceSDK/CloudService/CommandParameter.h"

namespace qv {

class fileInformation;

class FolderListRules {
public:
    FolderListRules() = delete;

    // True when the record may be shown.
    static bool filterFile(const fileInformation& record);
    // True when a comes before b in a server listing.
    static bool compareFolderListEntries(const fileInformation& a, const fileInformation& b);
    // Sorts the whole list in listing order; equal rows keep their order.
    static void sortFolderList(FileInfoList& list);
};

}  // namespace qv
