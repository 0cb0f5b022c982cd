#include "storage/files/FolderListRules.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TextUtil.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

namespace {

constexpr std::string_view kBackupFolder = "/BackupFolder/";
constexpr std::string_view kListSyncControlName = ".SyncCtrl";

}  // namespace

bool FolderListRules::filterFile(const fileInformation& record) {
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
    // compareFolderListEntries' order (missing rows last), each name's collation key worked out
    // once, not per comparison: a listing may hold thousands of rows.
    struct Keyed {
        bool folder;
        std::string nameKey;
        std::shared_ptr<fileInformation> row;
    };
    const std::string locale = pf::Locale::currentIdentifier();
    std::vector<Keyed> keyed;
    keyed.reserve(list.size());
    for (auto& row : list) {
        if (!row) continue;
        keyed.push_back({row->isFolder(),
                         pf::localizedCaseInsensitiveSortKey(fileInformation::textOf(row->displayName), locale),
                         std::move(row)});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.folder != b.folder) return a.folder;
        return b.nameKey < a.nameKey;  // Z to A
    });
    // Every row was moved out, so the places after the sorted rows hold nothing.
    for (size_t i = 0; i < keyed.size(); ++i) list[i] = std::move(keyed[i].row);
}

}  // namespace qv
