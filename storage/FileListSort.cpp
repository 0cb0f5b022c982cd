#include "storage/FileListSort.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/TextUtil.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qv {

namespace {

// The special folders, in the order the lists show them.
constexpr std::array<std::string_view, 23> kSpecialFolders = {
    "UK_TODAYALBUM",         "UK_TODAYMEMO",          "UK_TODAYRECORDER",        "UK_MYALBUM",
    "UK_MYMEMO",             "UK_MYRECORDER",         "UK_FRONTFOLDER",          "UK_TOPFOLDER",
    "UK_UPLOADFOLDER",       "UK_MYFOLDER",           "UK_SHAREFOLDER",          "UK_FVRTFOLDER",
    "UK_OFFLINEFOLDER",      "UK_OFFLINE_MYFOLDER",   "UK_OFFLINE_SHAREFOLDER",  "UK_OFFLINE_FVRTFOLDER",
    "UK_OFFLINE_BRIEFCASEFOLDER", "/FOLDER/BackupFolder", "/FOLDER/.Favorite.",    "/FOLDER/.MySlide.",
    "/FOLDER/Memo",          "/FOLDER/Photos",        "/FOLDER/Recorder",
};

// The place of a special folder, or the count for any other record.
size_t specialRank(const fileInformation& record) {
    if (!record.isFolder()) return kSpecialFolders.size();
    const std::string& uk = fileInformation::textOf(record.uk);
    return static_cast<size_t>(std::find(kSpecialFolders.begin(), kSpecialFolders.end(), uk) - kSpecialFolders.begin());
}

// 0 other folders, 1 the trash folder, 2 files.
int groupOf(const fileInformation& record) {
    if (!record.isFolder()) return 2;
    return record.isTrashFolder() ? 1 : 0;
}

int ordering(auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); }

}  // namespace

int FileListSort::compareFileListEntries(const fileInformation& a, const fileInformation& b, int64_t sortKey) {
    if (const int special = ordering(specialRank(a), specialRank(b)); special != 0) return special;
    if (const int group = ordering(groupOf(a), groupOf(b)); group != 0) return group;
    (void)sortKey;  // the lists of this client sort by name only
    const int byName = pf::compareLocalizedCaseInsensitive(a.displayNameShow(), b.displayNameShow());
    return ordering(byName, 0);
}

int FileListSort::compareFileListEntriesForPanel(const fileInformation& a, const fileInformation& b, int64_t sortKey) {
    return compareFileListEntries(a, b, sortKey);
}

}  // namespace qv
