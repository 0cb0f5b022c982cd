#pragma once
// The order of the file lists: the special folders first in their fixed order, then folders
// before files with the trash folder after the other folders, then by the sort key (0: the
// shown names, ascending, ignoring case). No state; any thread.

#include <cstdint>

namespace qv {

class fileInformation;

class FileListSort {
public:
    FileListSort() = delete;

    static constexpr int64_t kSortByName = 0;

    // −1 when a comes first, 1 when b does, 0 when equal.
    static int compareFileListEntries(const fileInformation& a, const fileInformation& b, int64_t sortKey);
    // The same for a sort-with-function: the sort key as the third argument.
    static int compareFileListEntriesForPanel(const fileInformation& a, const fileInformation& b, int64_t sortKey);
};

}  // namespace qv
