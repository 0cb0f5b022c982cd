// Object lookups against quorvane-server, the keys of offline copies, and the small name
// operations of the storage facade.
#include "support/FacadeEmulatorTest.h"

#include "AccountSandboxTest.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "storage/files/FvrtFileInfo.h"

#include "platform/foundation/FileUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {
namespace {

using Strings = std::vector<std::string>;

class ObjectLookupTest : public test::FacadeEmulatorTest {};

TEST_F(ObjectLookupTest, FileAndFolderLookupsAskForTheObjectWithTheirRequestType) {
    const auto docs = folder("", "Q1 docs");
    const auto report = file(docs.id, "report.pdf");
    // A file key names its object by id, while the folder key further down names it by path; the
    // two request types checked here, "resource" and "path", follow that difference.
    const std::string key = "/FILE/" + report.id + "/report.pdf";
    std::shared_ptr<fileInformation> found;
    EXPECT_EQ(StorageServiceLogic::getObjectRealFile(key, found), 1);
    ASSERT_TRUE(found);
    EXPECT_EQ(fileInformation::textOf(found->displayName), "report.pdf");
    EXPECT_EQ(found->fileExt, 8);
    EXPECT_EQ(targets(), (Strings{"GET /OBJECT/" + report.id + "/report.pdf"}));
    EXPECT_EQ(header("/OBJECT/", "x-xqs-request-type"), "resource");

    // Without this the file request would still be in the recorder and the exact list of targets
    // below would not match.
    server->recorder().clear();
    std::shared_ptr<fileInformation> folderFound;
    EXPECT_EQ(StorageServiceLogic::getObjectRealFolder("/FOLDER/Q1%20docs", folderFound), 1);
    ASSERT_TRUE(folderFound);
    EXPECT_TRUE(folderFound->isFolder());
    EXPECT_EQ(folderFound->fileExt, 15);
    // The escaped space goes out as it came in. Encoding the key a second time would give
    // Q1%2520docs.
    EXPECT_EQ(targets(), (Strings{"GET /OBJECT/Q1%20docs"}));
    EXPECT_EQ(header("/OBJECT/", "x-xqs-request-type"), "path");
    EXPECT_EQ(alertText(), "(none)");
}

TEST_F(ObjectLookupTest, EveryRootWordIsReplacedAndAFailureLeavesThePlace) {
    const auto kept = std::make_shared<fileInformation>();
    struct Case {
        bool isFile;
        std::string key;
        std::string target;
        int64_t result;
    };
    // The word is replaced wherever it stands, also inside a longer one: SHAREFILE becomes
    // SHAREOBJECT, and /FILE/a/FILE/b.pdf changes in two places, even though the second FILE is a
    // folder name in the path.
    const Case cases[] = {
        {true, "/SHAREFILE/abc/report.pdf", "GET /SHAREOBJECT/abc/report.pdf", 22},  // no such share folder
        {true, "/FILE/a/FILE/b.pdf", "GET /OBJECT/a/OBJECT/b.pdf", 9},
        {false, "/SHAREFOLDER/Team/FOLDER/x", "GET /SHAREOBJECT/Team/OBJECT/x", 9},
    };
    for (const Case& c : cases) {
        server->recorder().clear();
        // The place starts out holding a record, so the pointer comparison below shows that a
        // failed lookup neither clears nor replaces it.
        std::shared_ptr<fileInformation> place = kept;
        const int64_t result = c.isFile ? StorageServiceLogic::getObjectRealFile(c.key, place)
                                        : StorageServiceLogic::getObjectRealFolder(c.key, place);
        EXPECT_EQ(result, c.result) << c.key;
        EXPECT_EQ(place, kept) << c.key;
        EXPECT_EQ(targets(), (Strings{c.target}));
    }
    EXPECT_EQ(alertText(), "(none)");
}

TEST_F(ObjectLookupTest, AnAnswerHoldingOnlyTheSyncControlEntryWritesNothing) {
    file(folder("", "BackupFolder").id, ".SyncCtrl");
    std::shared_ptr<fileInformation> place;
    // The result is 1 although no record is handed out, so a caller has to test the pointer as
    // well as the result before using it.
    EXPECT_EQ(StorageServiceLogic::getObjectRealFile("/FILE/BackupFolder/.SyncCtrl", place), 1);
    EXPECT_EQ(place, nullptr);
}

TEST_F(ObjectLookupTest, NewLocalNamesAvoidTheLocalFileMap) {
    service->setDicLocalFileUK1Value("/tmp/a/0123456789abcdef.pdf", "/FILE/a");
    const std::string name = StorageServiceLogic::createNewPathUKValue();
    EXPECT_EQ(name.size(), 32U);
    // The new name is looked for in the values of the map, which are local paths, and not in its
    // keys. A match anywhere within a path counts.
    for (const auto& [key, value] : service->dicLocalFileUK1()) EXPECT_EQ(value.find(name), std::string::npos);
    EXPECT_NE(StorageServiceLogic::createNewPathUKValue(), name);
}

class OffLineKeysTest : public test::AccountSandboxTest {};

TEST_F(OffLineKeysTest, FileMapLookupsByKeyPrefix) {
    // Every call makes a separate object, so comparing the pointers later tells which entry of the
    // map was found.
    const auto stored = [] { return std::make_shared<CloudServiceCommand>(); };
    const auto mine = stored(), mineLater = stored(), exact = stored(), shareLong = stored(), shareShort = stored();
    // The zzzz entry is written before the aaaa one, yet a key that fits both by prefix must find
    // aaaa: the order of the keys decides, not the order of this list.
    const ObjectLookup::FileMap map = {
        {"/FILE/00000000000000012zzzz/old name.pdf", mineLater},
        {"/FILE/00000000000000012aaaa/old name.pdf", mine},
        {"/FILE/short", exact},
        {"/SHAREFILE/00000000000000034ffff/x", shareLong},
        {"/SHAREFILE/0000000000000003", shareShort},
    };
    struct Case {
        std::optional<std::string> key;
        std::shared_ptr<CloudServiceCommand> entry;
    };
    // The prefix is the key's leading word plus 17 characters of the id: 6 + 17 = 23 for /FILE/
    // and 11 + 17 = 28 for /SHAREFILE/. A key too short for that has to match exactly. So
    // /FILE/shorter does not find /FILE/short, and /SHAREFILE/000000000000000 finds nothing
    // although both share entries begin with it.
    const Case cases[] = {
        {std::nullopt, nullptr},
        {"/FILE/00000000000000012bbbb/new name.pdf", mine},  // first 23 shared: the smallest match
        {"/FILE/00000000000000012zzzz/old name.pdf", mineLater},  // the exact key first
        {"/FILE/00000000000000099bbbb/x.pdf", nullptr},
        {"/FILE/short", exact},
        {"/FILE/shorter", nullptr},
        {"/SHAREFILE/00000000000000034eeee/y", shareLong},
        {"/SHAREFILE/0000000000000003", shareShort},  // 27 characters: exact only
        {"/SHAREFILE/000000000000000", nullptr},
        {"/FOLDER/short", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StorageServiceLogic::getObjectForKeyOffline(map, c.key), c.entry) << c.key.value_or("(none)");
    }
}

TEST_F(OffLineKeysTest, ObjectKeys) {
    const std::string file40 = "/FILE/0123456789abcdef0123456789abcdef0a";
    const std::string share40 = "/SHAREFILE/0123456789abcdef0123456789abcdef";
    // The cut keeps 23 characters after the leading word: 6 + 23 = 29 for /FILE/ and 11 + 23 = 34
    // for /SHAREFILE/. Keys one shorter, 28 and 33, come back whole, and a /FOLDER/ key is not cut
    // at any length tried here. This is longer than the prefix used by getObjectForKeyOffline
    // above, so the two lengths must not be mixed up.
    const std::pair<std::string, std::string> cases[] = {
        {"/FILE/0123456789abcdef012345", "/FILE/0123456789abcdef012345"},  // 28: unchanged
        {file40, file40.substr(0, 29)},
        {share40, share40.substr(0, 34)},
        {share40.substr(0, 33), share40.substr(0, 33)},
        {"/FOLDER/0123456789abcdef0123456789abcdef", "/FOLDER/0123456789abcdef0123456789abcdef"},
        {"", ""},
    };
    for (const auto& [key, objectKey] : cases) EXPECT_EQ(StorageServiceLogic::offlineGetObject(key), objectKey) << key;
}

TEST_F(OffLineKeysTest, LocalPathsOfOffLineCopies) {
    // Asking for the path has a side effect: the folders above the file are created, so a writer
    // can open the path straight away.
    const auto local = StorageServiceLogic::getDocumentNameForOffLine("/FILE/Docs/Q1/a.pdf");
    ASSERT_TRUE(local);
    EXPECT_EQ(*local, documents() + "/OffLineData/FILE/Docs/Q1/a.pdf");
    EXPECT_TRUE(pf::FileUtil::isDirectory(documents() + "/OffLineData/FILE/Docs/Q1"));
    EXPECT_FALSE(pf::FileUtil::exists(*local)) << "the file itself is not made";

    // Taken literally, the two steps up from OffLineData/FILE would end in the documents folder
    // itself. The key is refused before any folder is made, so both the literal target and one
    // inside OffLineData are checked for absence.
    EXPECT_EQ(StorageServiceLogic::getDocumentNameForOffLine("/FILE/../../escape/a.pdf"), std::nullopt);
    EXPECT_FALSE(pf::FileUtil::exists(documents() + "/escape"));
    EXPECT_FALSE(pf::FileUtil::exists(documents() + "/OffLineData/escape"));
    EXPECT_EQ(StorageServiceLogic::getDocumentNameForOffLine(""), std::nullopt);

    // A plain file where a folder must be made: nothing.
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(documents() + "/OffLineData/FILE/Blocked", pf::Bytes{'x'}));
    // The folder sub cannot be made below a plain file, and that failure comes back as no path
    // rather than as a path that cannot be written.
    EXPECT_EQ(StorageServiceLogic::getDocumentNameForOffLine("/FILE/Blocked/sub/b.pdf"), std::nullopt);
}

TEST_F(OffLineKeysTest, RecordsAndNamesFromShortcutsKeysAndMemoNames) {
    EXPECT_EQ(StorageServiceLogic::createOffLineFileInfoFromFvrtInfo(nullptr), nullptr);
    // The first text becomes fullPath and the second uk. Nothing is carried into displayName or
    // owner, which stay unset.
    const FvrtFileInfo shortcut{"/FOLDER/Docs/a.pdf", "/FILE/0123/a.pdf", "ben", 3};
    const auto made = StorageServiceLogic::createOffLineFileInfoFromFvrtInfo(&shortcut);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->fullPath, "/FOLDER/Docs/a.pdf");
    EXPECT_EQ(made->uk, "/FILE/0123/a.pdf");
    EXPECT_EQ(made->displayName, std::nullopt);
    EXPECT_EQ(made->owner, std::nullopt);

    const std::string marker = "mem0123456789ABCDEF0123456789ABCDEF";
    ASSERT_EQ(marker.size(), 35U);
    // A name of 35 characters or more loses its first 35, and the rest is percent-decoded as
    // UTF-8. At 34 characters the name is returned whole; at exactly 35 nothing is left and the
    // result is empty.
    const std::pair<std::string, std::string> names[] = {
        {marker + "Shopping%20list.txt", "Shopping list.txt"},
        {marker + "%E8%B2%B7%E3%81%84%E7%89%A9", "買い物"},
        {marker.substr(0, 34), marker.substr(0, 34)},
        {marker, ""},
        {marker + "100%", "100%"},  // not an escape: shown as it is
    };
    for (const auto& [name, shown] : names) EXPECT_EQ(StorageServiceLogic::getCustomDisplayName(name), shown) << name;
}

TEST_F(OffLineKeysTest, TodayFoldersJumpToTheUsersOwnChoice) {
    record->uploadFolderOfAlbum.set("/SHAREFOLDER/Team/Photos");
    // An empty choice counts as no choice, so the memo row below does not jump.
    record->uploadFolderOfMemo.set("");
    struct Case {
        std::string key;
        bool jumps;
        std::string path;
    };
    const Case cases[] = {
        {"UK_TODAYALBUM", true, "/SHAREFOLDER/Team/Photos"},
        {"UK_TODAYMEMO", false, "untouched"},
        {"UK_TODAYRECORDER", false, "untouched"},
        {"UK_FVRTFOLDER", false, "untouched"},
        {"/FOLDER/Photos", false, "untouched"},
    };
    for (const Case& c : cases) {
        fileInformation row;
        row.uk = c.key;
        // The marker text shows that the path is written on a jump and otherwise left alone, so
        // callers must go by the returned flag.
        std::string path = "untouched";
        EXPECT_EQ(StorageServiceLogic::isJumpToShareFolder(row, path), c.jumps) << c.key;
        EXPECT_EQ(path, c.path) << c.key;
    }
}

}  // namespace
}  // namespace qv
