/*
 * Checks two rules of folder listings without a server: which files are hidden, and how rows are
 * ordered. The tests build bare records in memory and hand them to the static filterFile and
 * sortFolderList, so no fixture is needed.
 */
#include "storage/facade/StorageServiceLogic.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qv {
namespace {

std::shared_ptr<fileInformation> row(const std::string& name, bool folder, const std::string& fullPath = "") {
    auto record = std::make_shared<fileInformation>();
    record->displayName = name;
    record->fileType = folder ? 1 : 0;
    record->fullPath = fullPath.empty() ? "/" + name : fullPath;
    return record;
}

std::vector<std::string> names(const FileInfoList& list) {
    std::vector<std::string> out;
    for (const auto& record : list) out.push_back(*record->displayName);
    return out;
}

TEST(FolderListRulesTest, TheBackupToolsControlFileIsHiddenOnlyInTheBackupFolder) {
    struct Case {
        std::string name, fullPath;
        bool shown;
    };
    // Hiding needs both the exact, case-sensitive name and a path that starts at the top-level
    // BackupFolder, at whatever depth. Below /Docs/BackupFolder the same name stays visible.
    const std::vector<Case> cases = {
        {".SyncCtrl", "/BackupFolder/.SyncCtrl", false},
        {".SyncCtrl", "/BackupFolder/phone/deep/.SyncCtrl", false},
        {".SyncCtrl", "/.SyncCtrl", true},
        {".SyncCtrl", "/Docs/BackupFolder/.SyncCtrl", true},
        {".syncctrl", "/BackupFolder/.syncctrl", true},
        {"a.txt", "/BackupFolder/a.txt", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StorageServiceLogic::filterFile(*row(c.name, false, c.fullPath)), c.shown) << c.fullPath;
    }
}

TEST(FolderListRulesTest, FoldersComeFirstThenNamesDescendingWithoutRegardToCase) {
    FileInfoList list = {row("a", false), row("x", true), nullptr, row("B", false), row("Y", true), row("c", false),
                         row("b", false)};
    StorageServiceLogic::sortFolderList(list);
    ASSERT_EQ(list.back(), nullptr) << "a missing row goes last";
    // The null row has to go before names() runs, because that helper dereferences every record.
    list.pop_back();
    // "Y" and "x" lead as folders; "B" stays ahead of "b" because it was added first.
    EXPECT_EQ(names(list), (std::vector<std::string>{"Y", "x", "c", "B", "b", "a"})) << "names equal but for case keep their order";
}

}  // namespace
}  // namespace qv
