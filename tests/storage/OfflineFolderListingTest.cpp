// The folders kept on the device listed without a request: one table over the offline
// switches and the addresses (paths and record keys) of the offline root, the two roots, deep
// folders, favourites and the briefcase, on the offline engine's stored data.
#include "storage/offline/JobObject.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/offline/OfflineFolderListing.h"
#include "storage/offline/OfflineShortcutStore.h"
#include "support/FacadeEmulatorTest.h"

#include "CloudServiceSDK/CloudService/BriefCaseCopies.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qv {
namespace {

// The serial is padded with zeros to 17 digits, so "10" becomes 15 zeros and "10". "/FILE/" and
// those digits make 23 characters, which two keys of one serial share whatever name follows. A
// serial must not exceed 17 characters, because the number of zeros is an unsigned subtraction.
std::string fileKey(const std::string& serial, const std::string& name) {
    return "/FILE/" + std::string(17 - serial.size(), '0') + serial + "abcdef/" + name;
}

std::shared_ptr<fileInformation> row(const std::string& name, const std::string& key, bool isFolder) {
    auto made = std::make_shared<fileInformation>();
    made->displayName = name;
    made->uk = key;
    made->fullPath = key;
    made->fileType = isFolder ? 1 : 0;
    return made;
}

std::shared_ptr<CloudServiceCommand> stored(const std::string& path, FileInfoList rows) {
    auto command = CommandFactory::makeLsCommand(path);
    command->output().fileInfo = std::make_shared<FileInfoList>(std::move(rows));
    command->commandRes = 1;
    return command;
}

std::shared_ptr<JobObject> job(const std::string& name, int64_t type, bool switchedOff) {
    auto made = std::make_shared<JobObject>();
    made->folderName = name;
    made->folderType = type;
    made->isDel = switchedOff;
    return made;
}

// A failed ASSERT leaves this helper but not the SetUp that called it, so the test is marked as
// failed and still goes on. The path is checked first because the next line dereferences the
// optional.
void writeCopy(const std::optional<std::string>& path) {
    ASSERT_TRUE(path);
    ASSERT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(*path)));
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(*path, pf::Bytes(120, 'x')));
}

class OfflineFolderListingTest : public test::FacadeEmulatorTest {
protected:
    void SetUp() override {
        FacadeEmulatorTest::SetUp();
        engine = hub->offlineThread.get();
        ASSERT_TRUE(engine);
        const std::string top = fileKey("1", "top.txt");
        writeCopy(Path::getOffLineLocalPath(top));
        // top.txt has a copy on disk and gone.txt has none; Docs has a job that is on and Old one
        // that is off. The root must therefore list just Docs and top.txt, with the folder first
        // although the file is stored first.
        engine->cmdMyFolder = stored("/FOLDER", {row("top.txt", top, false), row("Docs", "/FOLDER/Docs", true),
                                                 row("gone.txt", fileKey("2", "gone.txt"), false),
                                                 row("Old", "/FOLDER/Old", true)});
        engine->cmdShareFolder = stored("/SHAREFOLDER", {row("Team", "/SHAREFOLDER/Team", true)});

        auto docs = job("Docs", 0, false);
        const std::string x = fileKey("3", "x.txt");
        const std::string z = fileKey("5", "z.txt");
        // y.txt has a row here but no entry of its own in the map, so listing Docs gives Deep and
        // x.txt without it.
        docs->data->fileMapData["/FOLDER/Docs"] =
            stored("/FOLDER/Docs", {row("y.txt", fileKey("4", "y.txt"), false), row("x.txt", x, false),
                                    row("Deep", "/FOLDER/Docs/Deep", true)});
        docs->data->fileMapData["/FOLDER/Docs/Deep"] = stored("/FOLDER/Docs/Deep", {row("z.txt", z, false)});
        // A copy's entry is found by the first 23 characters of its key, whatever its name.
        docs->data->fileMapData[x] = stored(x, {});
        docs->data->fileMapData[fileKey("5", "z renamed.txt")] = stored(z, {});
        // Team is switched off and so missing from the Share Folder root, yet its stored listing
        // still answers when an address names Team itself. Old is switched off too but has no
        // stored listing, and its address lists nothing.
        auto team = job("Team", 1, true);
        const std::string t = "/SHAREFILE/" + std::string(16, '0') + "7abcdef/t.txt";
        team->data->fileMapData["/SHAREFOLDER/Team"] = stored("/SHAREFOLDER/Team", {row("t.txt", t, false)});
        team->data->fileMapData[t] = stored(t, {});
        engine->targetList = {docs, job("Old", 0, true), team};
        engine->fvrtFolderInfos = {row("fav.fvrt", "/FILE/.Favorite./fav.fvrt", false)};

        // The three rows differ in mark and copy: a.txt has both, b.txt neither, and c.txt the
        // mark without a copy. The briefcase lists a.txt alone, so the mark by itself is not
        // enough.
        auto kept = row("a.txt", fileKey("8", "a.txt"), false);
        kept->isBriefCaseFileDownloaded = true;
        writeCopy(BriefCaseCopies::copyPath(fileKey("8", "a.txt")));
        auto pending = row("b.txt", fileKey("9", "b.txt"), false);
        auto lost = row("c.txt", fileKey("10", "c.txt"), false);
        lost->isBriefCaseFileDownloaded = true;
        engine->arrayBriefCase = {kept, pending, lost};

        pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    }

    static std::vector<std::string> names(const FileInfoList& list) {
        std::vector<std::string> out;
        for (const auto& entry : list) out.push_back(fileInformation::textOf(entry->displayName) + (entry->isFolder() ? "/" : ""));
        return out;
    }

    std::shared_ptr<OffLineBatchThread> engine;
};

TEST_F(OfflineFolderListingTest, EachAddressListsItsRowsFromTheDevice) {
    // These are second spellings of known addresses: the first lists the same rows as
    // /OFFLINEFOLDER/FOLDER, and the second reaches Team just as /OFFLINEFOLDER/SHAREFOLDER does.
    const std::string my = "/OFFLINEFOLDER/%E3%83%9E%E3%82%A4%E3%83%95%E3%82%A9%E3%83%AB%E3%83%80";
    const std::string share = "/OFFLINEFOLDER/%E5%85%B1%E6%9C%89%E3%83%95%E3%82%A9%E3%83%AB%E3%83%80";
    struct Case {
        // This value goes unchanged into disableOfflineMyFolder. Despite that name, the table
        // expects the folder in the offline root at 1 and not at 0, and the Share Folder's switch
        // works the same way.
        int64_t myAllowed;
        int64_t shareAllowed;
        bool briefcase;
        std::string address;  // a path, or "key:" and a record key
        int64_t result;
        std::vector<std::string> rows;
    };
    const std::vector<std::string> myRoot{"Docs/", "top.txt"};
    // An address that cannot be listed gives 0 when it is a path and 2 when it is a record key, as
    // the two rows for Old show. The offline root also differs by form: its path shows the
    // briefcase even with the briefcase off, its key does not. An empty but valid listing still
    // gives 1.
    const std::vector<Case> cases{
        {0, 0, false, "/OFFLINEFOLDER", 1, {"folder_name_briefcase/"}},
        {0, 0, false, "key:UK_OFFLINEFOLDER", 1, {}},
        {0, 0, true, "key:UK_OFFLINEFOLDER", 1, {"folder_name_briefcase/"}},
        {0, 1, false, "/OFFLINEFOLDER", 1,
         {"folder_name_briefcase/", "folder_name_sharefolder2/", "folder_name_favoritefolder2/"}},
        {1, 1, true, "key:UK_OFFLINEFOLDER", 1,
         {"folder_name_briefcase/", "folder_name_myfolder2/", "folder_name_sharefolder2/",
          "folder_name_favoritefolder2/"}},
        {1, 1, false, "/OFFLINEFOLDER/FOLDER", 1, myRoot},
        {1, 1, false, my, 1, myRoot},
        {1, 1, false, "key:UK_OFFLINE_MYFOLDER", 1, myRoot},
        {1, 1, false, "/OFFLINEFOLDER/SHAREFOLDER", 1, {}},  // its one job is switched off
        {1, 1, false, "/OFFLINEFOLDER/FOLDER/Docs", 1, {"Deep/", "x.txt"}},
        {1, 1, false, my + "/Docs", 1, {"Deep/", "x.txt"}},
        {1, 1, false, "key:/FOLDER/Docs", 1, {"Deep/", "x.txt"}},
        {1, 1, false, "/OFFLINEFOLDER/FOLDER/Docs/Deep", 1, {"z.txt"}},
        {1, 1, false, "/OFFLINEFOLDER/FOLDER/Old", 0, {}},
        {1, 1, false, "key:/FOLDER/Old", 2, {}},
        {1, 1, false, "/OFFLINEFOLDER/FOLDER/Nothing", 0, {}},
        {1, 1, false, "/OFFLINEFOLDER/SHAREFOLDER/Team", 1, {"t.txt"}},
        {1, 1, false, share + "/Team", 1, {"t.txt"}},
        {1, 1, false, "key:/SHAREFOLDER/Team", 1, {"t.txt"}},
        {1, 1, false, "/OFFLINEFOLDER/.Favorite.", 1, {"fav.fvrt"}},
        {1, 1, false, "key:UK_OFFLINE_FVRTFOLDER", 1, {"fav.fvrt"}},
        {1, 1, true, "key:UK_OFFLINE_BRIEFCASEFOLDER", 1, {"a.txt"}},
        {1, 1, true, "/OFFLINEFOLDER/BRIEFCASEFOLDER", 0, {}},
        {1, 1, false, "/OFFLINEFOLDERX", 0, {}},
    };
    for (const Case& c : cases) {
        hub->storageConfig->disableOfflineMyFolder = c.myAllowed;
        hub->storageConfig->disableOfflineShareFolder = c.shareAllowed;
        record->disableOfflineBriefCase = !c.briefcase;
        record->enableOfflineBriefCase = c.briefcase;
        // The list starts with one row to show that a listing appends to what the caller passes.
        // The row must also survive the addresses that give 0 or 2, with nothing added after it.
        FileInfoList listed{row("kept", "/FOLDER/kept", false)};
        int64_t result = 0;
        if (c.address.rfind("key:", 0) == 0) {
            auto folder = row("f", c.address.substr(4), true);
            folder->isOffLineMode = true;
            result = StorageServiceLogic::getFolderInfo(folder.get(), listed);
        } else {
            result = StorageServiceLogic::getFolderInfo(c.address, listed, false, nullptr);
        }
        EXPECT_EQ(result, c.result) << c.address;
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
        EXPECT_EQ(names(listed), expected) << c.address;
    }
    // Checked once after the whole table: no address, listed or refused, sent a request or raised
    // an alert.
    EXPECT_TRUE(targets().empty());
    EXPECT_EQ(alertText(), "(none)");
}

TEST_F(OfflineFolderListingTest, RecordsThatAreNotKeptFoldersAreRefused) {
    FileInfoList listed;
    auto online = row("Docs", "/FOLDER/Docs", true);
    EXPECT_EQ(StorageServiceLogic::getFolderInfoWhenOffLine(online.get(), listed), 2);
    auto file = row("x.txt", fileKey("3", "x.txt"), false);
    file->isOffLineMode = true;
    EXPECT_EQ(StorageServiceLogic::getFolderInfoWhenOffLine(file.get(), listed), 2);
    EXPECT_EQ(StorageServiceLogic::getFolderInfoWhenOffLine(nullptr, listed), 2);
    auto offlineRoot = row("root", "UK_OFFLINEFOLDER", true);
    offlineRoot->isOffLineMode = true;
    // The function is switched off for this last record alone, so the refusals above come from the
    // records themselves. With it on, the same root key is listed with result 1 in the table test.
    config->enableNewOfflineFunction = false;
    EXPECT_EQ(StorageServiceLogic::getFolderInfoWhenOffLine(offlineRoot.get(), listed), 2);
    EXPECT_TRUE(listed.empty());
}

TEST_F(OfflineFolderListingTest, FavouritesAreTheShortcutFilesOfTheDeviceOnly) {
    const std::string folder = OfflineShortcutStore::folder();
    ASSERT_TRUE(pf::FileUtil::createDirectories(folder + "/sub.fvrt")) << "a folder is no shortcut";
    // Plan.fvrt.bak shows that the extension has to stand at the end of the name, and
    // Team.folder.fvrt that an earlier dot does no harm. notes.txt has another extension
    // altogether.
    for (const char* name : {"Plan.fvrt", "notes.txt", "Plan.fvrt.bak", "Team.folder.fvrt"}) {
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(folder + "/" + name, pf::Bytes(3, 'x')));
    }
    // The refresh rebuilds the list from the folder: the fav.fvrt row that SetUp put into the
    // engine has no file there and is gone afterwards.
    engine->refreshFvrtFolderInfos();
    std::vector<std::string> listed;
    for (const auto& entry : engine->fvrtFolderInfos) listed.push_back(fileInformation::textOf(entry->displayName));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Plan.fvrt", "Team.folder.fvrt"}));
}

}  // namespace
}  // namespace qv
