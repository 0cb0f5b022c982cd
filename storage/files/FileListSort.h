#pragma once
// The one order of the folder lists: the rows a screen builds itself first in a fixed order,
// the special folders after them, then folders before files with the trash folder after the
// other folders, then the user's sort code (ConfigInfo::sortType). Folders among themselves
// always go by name, descending only under code 1.
//
// A total order: rows the codes cannot tell apart compare equal and sortRows keeps their
// listed order; under the date codes a date that cannot be parsed is the earliest date; codes
// that are not offered (6 to 9, above 11) leave the rows past the folder steps equal. No
// state; any thread.

#include "CloudServiceSDK/CloudService/CommandParameter.h"

#include <cstdint>

namespace qv {

class fileInformation;

class FileListSort {
public:
    FileListSort() = delete;

    static constexpr int64_t kSortByName = 0;
    static constexpr int64_t kSortByNameDown = 1;
    static constexpr int64_t kSortBySize = 2;
    static constexpr int64_t kSortBySizeDown = 3;
    static constexpr int64_t kSortByDate = 4;
    static constexpr int64_t kSortByDateDown = 5;
    static constexpr int64_t kSortByOwner = 10;
    static constexpr int64_t kSortByOwnerDown = 11;

    // −1 when a comes first, 1 when b does, 0 when equal.
    static int compareFileListEntries(const fileInformation& a, const fileInformation& b, int64_t sortKey);
    // The same for the slide-list pick panel.
    static int compareFileListEntriesForPanel(const fileInformation& a, const fileInformation& b, int64_t sortKey);
    // Sorts in place, stably, working out each row's names and dates once.
    static void sortRows(FileInfoList& rows, int64_t sortKey);
};

}  // namespace qv
