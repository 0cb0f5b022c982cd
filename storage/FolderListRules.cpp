/*
 * Decides which records a folder list shows and in what order: one control file is hidden, folders
 * precede files, and names run in descending order.
 */
#include "storage/FolderListRules.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/TextUtil.h"

#include <algorithm>
#include <string_view>

namespace qv {

namespace {

constexpr std::string_view kBackupFolder = "/BackupFolder/";
constexpr std::string_view kListSyncControlName = ".SyncCtrl";

}  // namespace

bool FolderListRules::filterFile(const fileInformation& record) {
    // The prefix ends in a slash, so a control file under "/BackupFolder2/" still shows.
    const bool inBackup = fileInformation::textOf(record.fullPath).starts_with(kBackupFolder);
    return !(inBackup && fileInformation::textOf(record.displayName) == kListSyncControlName);
}

bool FolderListRules::compareFolderListEntries(const fileInformation& a, const fileInformation& b) {
    if (a.isFolder() != b.isFolder()) return a.isFolder();
    // b on the left: the names come out Z to A.
    return pf::compareLocalizedCaseInsensitive(fileInformation::textOf(b.displayName),
                                               fileInformation::textOf(a.displayName)) < 0;
}

void FolderListRules::sortFolderList(FileInfoList& list) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        // Null entries go last and two nulls count as equal, which keeps the strict ordering
        // stable_sort needs and keeps nulls away from the dereference below.
        if (!a || !b) return a != nullptr && b == nullptr;
        return compareFolderListEntries(*a, *b);
    });
}

}  // namespace qv
