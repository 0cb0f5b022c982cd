// The offline command store and job model: stored names, keys below a folder, differently
// escaped keys, replacements and the map read back; the change lists' parents, the intake of
// requests and what clearing a job keeps.
#include "storage/offline/JobObject.h"
#include "storage/offline/OffLineCMDConfig.h"
#include "storage/offline/OffLineData.h"
#include "support/SandboxTest.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"

#include <regex>

namespace qv {
namespace {

// The path is also written into the input, since pathOfListing reads it back to tell which listing
// a lookup returned. The row list is empty but present.
std::shared_ptr<CloudServiceCommand> listing(const std::string& path) {
    auto command = CommandFactory::makeGetCommand({}, path, nullptr);
    command->input().pathName = path;
    command->output().fileInfo = std::make_shared<FileInfoList>();
    return command;
}

std::string pathOfListing(const std::shared_ptr<CloudServiceCommand>& command) {
    return command && command->inputParameter ? command->inputParameter->pathName : "<none>";
}

class OfflineCommandStoreTest : public qvtest::SandboxTest {};

TEST_F(OfflineCommandStoreTest, StoredNamesAreTenCharactersOfTheAlphabetAndNeverShared) {
    // The alphabet has 10 + 26 + 26 + 2 = 64 characters, so ten places allow 64^10 = 2^60 names.
    // The set below drops repeats, so a size of 20 means that no two keys share a file.
    const std::regex form("^/CMDFolder/[0-9a-zA-Z!?]{10}$");
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(std::regex_match(OffLineCMDConfig::getRandomString(), form));
    OffLineCMDConfig store;
    for (int i = 0; i < 20; ++i) store.saveCMDToLocal(listing("/FOLDER/f" + std::to_string(i)), "/FOLDER/f" + std::to_string(i));
    std::set<std::string> names;
    for (const auto& [key, name] : store.cmdDict()) names.insert(name);
    EXPECT_EQ(names.size(), 20u);
}

TEST_F(OfflineCommandStoreTest, DeletingAFolderTakesItsSubfoldersAndNotASiblingOfTheSamePrefix) {
    OffLineCMDConfig store;
    // /FOLDER/Plans2 begins with the text of the deleted key but is not below it, so the match has
    // to end at a slash or at the end of the key.
    for (const char* key : {"/FOLDER/Plans", "/FOLDER/Plans/sub", "/FOLDER/Plans/sub/deep", "/FOLDER/Plans2"}) {
        store.saveCMDToLocal(listing(key), key);
    }
    // The stored name has to be read before the deletion, because the map entry that leads to the
    // file goes with it.
    const std::string deepName = store.cmdDict().at("/FOLDER/Plans/sub/deep");
    store.deleteCMDFromLocal("/FOLDER/Plans");
    std::vector<std::string> keys;
    for (const auto& [key, name] : store.cmdDict()) keys.push_back(key);
    EXPECT_EQ(keys, std::vector<std::string>{"/FOLDER/Plans2"});
    EXPECT_FALSE(pf::FileUtil::exists(*Path::getOffLineLocalPath(deepName, "cmd")));
    EXPECT_EQ(pathOfListing(store.getCMDFromLocal("/FOLDER/Plans2")), "/FOLDER/Plans2");
}

TEST_F(OfflineCommandStoreTest, AKeyStoredEscapedIsFoundByItsPlainForm) {
    OffLineCMDConfig store;
    // The lookup treats %3A and a colon as one character, while the command comes back with its
    // path as it was stored. Another character in that place, as in a-b, finds nothing, and
    // neither does an empty key.
    store.saveCMDToLocal(listing("/FOLDER/a%3Ab"), "/FOLDER/a%3Ab");
    EXPECT_EQ(pathOfListing(store.getCMDFromLocal("/FOLDER/a:b")), "/FOLDER/a%3Ab");
    EXPECT_EQ(store.getCMDFromLocal("/FOLDER/a-b"), nullptr);
    EXPECT_EQ(store.getCMDFromLocal(""), nullptr);
}

TEST_F(OfflineCommandStoreTest, AReplacementOrMoveDeletesTheOldFilesAndTheMapIsReadBack) {
    {
        // The inner block ends this store's life before the next one is made, so what the second
        // store finds must have been read from disk.
        OffLineCMDConfig store;
        store.saveCMDToLocal(listing("/FOLDER/A"), "/FOLDER/A");
        const std::string first = store.cmdDict().at("/FOLDER/A");
        // The key stays the same and the listing's own path differs, which shows that the second
        // listing replaced the first. The old file name is taken beforehand, as the map then holds
        // another.
        store.saveCMDToLocal(listing("/FOLDER/A-2"), "/FOLDER/A");
        EXPECT_FALSE(pf::FileUtil::exists(*Path::getOffLineLocalPath(first, "cmd")));
        EXPECT_EQ(pathOfListing(store.getCMDFromLocal("/FOLDER/A")), "/FOLDER/A-2");

        const std::string second = store.cmdDict().at("/FOLDER/A");
        // A move takes the old key and the new one: the entry under /FOLDER/A and its file go, and
        // the listing is found under /FOLDER/B.
        store.updateCMDToLocal(listing("/FOLDER/B"), "/FOLDER/A", "/FOLDER/B");
        EXPECT_FALSE(pf::FileUtil::exists(*Path::getOffLineLocalPath(second, "cmd")));
        EXPECT_EQ(store.getCMDFromLocal("/FOLDER/A"), nullptr);
    }
    OffLineCMDConfig reread;
    EXPECT_EQ(pathOfListing(reread.getCMDFromLocal("/FOLDER/B")), "/FOLDER/B");
    reread.clearALLData();
    EXPECT_EQ(reread.getCMDFromLocal("/FOLDER/B"), nullptr);
    EXPECT_FALSE(pf::FileUtil::exists(*OffLineCMDConfig::mapFilePath()));
    EXPECT_TRUE(OffLineCMDConfig().cmdDict().empty());
}

TEST_F(OfflineCommandStoreTest, ADamagedMapNeverLeadsOutsideTheCommandFolder) {
    // A file beside the offline store that a name of the map file could point at.
    const std::string outside = pf::FileUtil::join(Path::documentDirectory(), "keep.cmd");
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(outside, std::string("kept")));
    const std::string good = OffLineCMDConfig::getRandomString();
    // Each of the first four entries breaks one rule: a name that climbs out of the folder, a name
    // of eleven characters instead of ten, a value that is no string, and an empty key. The store
    // has to drop these on reading and keep /FOLDER/Good, whose name has the right form.
    const pf::Value damaged(pf::Value::Dictionary{{"/FOLDER/Escape", pf::Value("/../keep")},
                                                  {"/FOLDER/Long", pf::Value(good + "x")},
                                                  {"/FOLDER/Number", pf::Value(int64_t{7})},
                                                  {"", pf::Value(good)},
                                                  {"/FOLDER/Good", pf::Value(good)}});
    // No store has been opened in this test yet, so the folder of the map file is made here before
    // the map is written.
    ASSERT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(*OffLineCMDConfig::mapFilePath())));
    ASSERT_TRUE(pf::PropertyList::writeFile(*OffLineCMDConfig::mapFilePath(), damaged, pf::PropertyList::Format::Xml,
                                            pf::FileUtil::Durability::crashSafe));
    OffLineCMDConfig store;
    EXPECT_EQ(store.cmdDict(), (std::map<std::string, std::string>{{"/FOLDER/Good", good}}));
    // Deleting /FOLDER takes every entry below it. Had /FOLDER/Escape been kept, its file would be
    // deleted too, which the check on the outside file would show.
    store.deleteCMDFromLocal("/FOLDER");
    EXPECT_TRUE(pf::FileUtil::exists(outside));
}

class OfflineJobModelTest : public qvtest::SandboxTest {
protected:
    // The key for the name varies by event: the posts below use "filename" for the on and off
    // requests and "filepath" for a start.
    static pf::Value info(const std::string& nameKey, const std::string& name, const std::string& uk) {
        return pf::Value(pf::Value::Dictionary{{nameKey, pf::Value(name)}, {"uk", pf::Value(uk)}});
    }
    static void post(std::string_view event, pf::Value userInfo = {}) {
        pf::NotificationCenter::defaultCenter().post(std::string(event), nullptr, std::move(userInfo));
    }
    // Event 0 means that the queue is empty and ends the loop, so the codes come out in the order
    // in which they were queued.
    static std::vector<int32_t> drain(JobObject& job) {
        std::vector<int32_t> codes;
        for (auto next = job.getNextEvent(); next.event != 0; next = job.getNextEvent()) codes.push_back(next.event);
        return codes;
    }
};

TEST_F(OfflineJobModelTest, AFolderPathAddsItsParentsAndAFileKeyOnlyItself) {
    // The list already holds the path that is added first, so that path is not repeated and just
    // its parents follow, nearest first, up to /FOLDER.
    std::vector<std::string> list{"/FOLDER/A/B"};
    OffLineData::addUpdateOrDeleteFiles(list, "/FOLDER/A/B");
    OffLineData::addUpdateOrDeleteFiles(list, "/FILE/x/a.pdf");
    EXPECT_EQ(list, (std::vector<std::string>{"/FOLDER/A/B", "/FOLDER/A", "/FOLDER", "/FILE/x/a.pdf"}));
}

TEST_F(OfflineJobModelTest, RequestsAreTakenByNameAndRootInOrderWithOneStartWaiting) {
    JobObject job;
    job.folderName = "Plans";
    job.folderType = 0;
    job.startObserving();
    // This job has the same name under the other root. Name and root together choose the receiver,
    // so the one post with a /SHAREFOLDER key reaches this job and the others do not.
    JobObject shared;
    shared.folderName = "Plans";
    shared.folderType = 1;
    shared.startObserving();

    // For the first job the posts come to 1 for on, 3 for the first start, nothing for the second,
    // and 2 for each off, hence 1, 3, 2, 2. The last four posts give it nothing: another root, a
    // longer name, an empty key, and no user information at all.
    post(JobObject::kOEOnButton, info("filename", "Plans", "/FOLDER/Plans"));
    post(JobObject::kOEStartDownloadButton, info("filepath", "Plans", "/FOLDER/Plans"));
    post(JobObject::kOEStartDownloadButton, info("filepath", "Plans", "/FOLDER/Plans"));  // dropped: one waits
    post(JobObject::kOEOffButton, info("filename", "Plans", "/FOLDER/Plans"));
    post(JobObject::kOEOffButton, info("filename", "Plans", "/FOLDER/Plans"));  // queued again
    post(JobObject::kOEOnButton, info("filename", "Plans", "/SHAREFOLDER/Plans"));  // the other root
    post(JobObject::kOEOnButton, info("filename", "Plans2", "/FOLDER/Plans2"));
    post(JobObject::kOEOnButton, info("filename", "Plans", ""));
    post(JobObject::kOEOnButton);
    EXPECT_EQ(drain(job), (std::vector<int32_t>{1, 3, 2, 2}));
    EXPECT_EQ(drain(shared), (std::vector<int32_t>{1}));

    post(JobObject::kUpdatePasteButton);  // names no folder, yet keeps a start out
    post(JobObject::kOEStartDownloadButton, info("filepath", "Plans", "/FOLDER/Plans"));
    // A paste is queued under the same code 3 as a start, which is why the start after it is
    // dropped. Its empty user information shows that the paste, not the start, was the one kept.
    const auto paste = job.getNextEvent();
    EXPECT_EQ(paste.event, 3);
    EXPECT_TRUE(paste.userInfo.isNull());
    EXPECT_EQ(job.getNextEvent().event, 0);

    job.stopObserving();
    post(JobObject::kOEOnButton, info("filename", "Plans", "/FOLDER/Plans"));
    EXPECT_EQ(job.queuedEvents(), 0u);
}

TEST_F(OfflineJobModelTest, ClearingAJobDeletesItsCopiesAndListingsAndKeepsWhatNamesIt) {
    OffLineCMDConfig store;
    store.saveCMDToLocal(listing("/FOLDER/Plans"), "/FOLDER/Plans");
    // This key begins with the text /FOLDER/Plans but names another folder, so clearing the job
    // must leave its listing in the store.
    store.saveCMDToLocal(listing("/FOLDER/Plans%202"), "/FOLDER/Plans%202");
    JobObject job;
    job.folderName = "Plans";
    job.folderType = 0;
    job.isDel = true;
    job.status = 3;
    job.infoJobMyFolder = std::make_shared<fileInformation>();
    const std::string key = "/FILE/0123456789abcdef01234/a.pdf";
    const auto copy = Path::getOffLineLocalPath(key);
    ASSERT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(*copy)));
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(*copy, pf::Bytes{'x'}));
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(*Path::getOffLineLocalPath(key, "cmd"), pf::Bytes{'c'}));
    job.data->fileMapData[key] = listing(key);
    job.data->fileMapData["/FOLDER/Plans"] = listing("/FOLDER/Plans");
    job.data->downloadIndex = 4;
    job.data->downloadCount = 9;
    job.data->updateFiles = {"/FOLDER/Plans"};
    // The handler is called directly, without observing, to leave one request waiting. Without it
    // the check for an empty queue would pass even if clearing did not touch the queue.
    job.exeOEOnButton(pf::Notification{"", nullptr, info("filename", "Plans", "/FOLDER/Plans")});

    job.clearData(&store);
    EXPECT_EQ(job.status.load(), 0);
    EXPECT_TRUE(job.isDel);
    EXPECT_EQ(job.folderName, "Plans");
    EXPECT_EQ(job.folderType, 0);
    EXPECT_TRUE(job.infoJobMyFolder);
    EXPECT_TRUE(job.data->fileMapData.empty());
    EXPECT_EQ(job.data->downloadIndex + job.data->downloadCount, 0);
    EXPECT_EQ(job.data->updateFiles, std::vector<std::string>{"/FOLDER/Plans"}) << "the change lists stay";
    EXPECT_EQ(job.queuedEvents(), 0u);
    EXPECT_FALSE(pf::FileUtil::exists(*copy));
    EXPECT_FALSE(pf::FileUtil::exists(*Path::getOffLineLocalPath(key, "cmd")));
    EXPECT_EQ(store.getCMDFromLocal("/FOLDER/Plans"), nullptr);
    EXPECT_NE(store.getCMDFromLocal("/FOLDER/Plans%202"), nullptr);
}

}  // namespace
}  // namespace qv
