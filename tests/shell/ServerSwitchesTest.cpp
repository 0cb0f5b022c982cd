// The server's feature switches, one table over the emulator's policy headers: each header's
// value lands where the rest of the system reads it, and receiving it again posts nothing new.

#include "ShellSessionTest.h"

#include "app/shell/OfflineDataReset.h"
#include "app/shell/ServerSwitches.h"

#include "CloudServiceSDK/CloudService/CmdCache.h"
#include "CloudServiceSDK/CloudService/HistoryBuffer.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/FileUtil.h"
#include "storage/offline/JobObject.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/facade/StorageServiceLogic.h"

#include <functional>

namespace qv::test {
namespace {

// What a switch may have changed, read after each answer.
struct SwitchState {
    // hub and engine lead to the live objects, stored is a freshly loaded copy of the record, and
    // the posts and counters below are values copied when state() runs.
    std::shared_ptr<CalendarDataManager> hub;
    std::shared_ptr<ConfigInfo> stored;  // the record as saved
    std::shared_ptr<OffLineBatchThread> engine;
    std::vector<std::string> oeOff;  // "filename uk" of each "OEOFF_BUTTON"
    // Counted since SetUp, not since the last answer, so a value of 1 after the repeat means that
    // the second answer posted nothing.
    int uploadFolderResets = 0;
    int activations = 0;  // the application's activation time set to now

    // The index follows the order in prepareSessionData: 0 is Docs, 1 is Old, 2 is Team. at()
    // throws on a list that has been emptied, so this suits only rows that leave the jobs in
    // place.
    bool jobDeleted(size_t index) const { return engine->targetList.at(index)->isDel; }
    static std::string storedDefault(const std::string& key) {
        // "(none)" separates a key that was never written from a stored "0".
        return pf::UserDefaults::standard().objectForKey(key).toString("(none)");
    }
    static std::string thumbnailOf(const std::string& area) {
        // prepareSessionData writes the thumbnails through this same function, so the files
        // created and the files checked cannot drift apart.
        return Path::fullPathOfTempFile(StorageServiceLogic::offlineThumbnailPath("/" + area + "/a.txt", 50), "image");
    }
};

struct SwitchCase {
    const char* name;
    const char* header;
    const char* value;
    bool offlineRow;  // counted only on a sign-in from the login button
    // Runs twice, after the first answer and after the identical second one, so its expectations
    // have to hold both times.
    std::function<void(const SwitchState&)> check;
};

class ServerSwitchesTest : public ShellSessionTest, public ::testing::WithParamInterface<SwitchCase> {
protected:
    void SetUp() override {
        ShellSessionTest::SetUp();
        // The callback counts how often the activation time would be restarted, in place of an
        // application that keeps one.
        switches = ServerSwitches::create(MutedDefaultsWriter(), [this] { ++activations; });
        countPosts(std::string(StorageServiceLogic::kUploadSetClearBtnReset));
        countPosts(std::string(ServerSwitches::kOEOffButton));
        // The list is shared with the observer's callback, which keeps its own pointer and so does
        // not depend on the fixture. state() copies the contents, leaving earlier snapshots
        // unaffected by later posts.
        oeOffNames = std::make_shared<std::vector<std::string>>();
        auto& center = pf::NotificationCenter::defaultCenter();
        oeOffObserver = pf::ScopedObserver(
            center, center.addObserver(std::string(ServerSwitches::kOEOffButton), [names = oeOffNames](const pf::Notification& n) {
                names->push_back(n.userInfo.get("filename").toString() + " " + n.userInfo.get("uk").toString());
            }));
    }

    void TearDown() override {
        // The subscription ends before the switches and the session it listens to are taken down.
        oeOffObserver.reset();
        switches.reset();
        ShellSessionTest::TearDown();
    }

    // Two My Folder jobs (one already switched off), one Share Folder job, offline files with
    // their thumbnails, a cached download and temporary files.
    void prepareSessionData() {
        engine = std::make_shared<OffLineBatchThread>();
        // The first element fixes the type as std::tuple, which the plain braces after it are
        // converted to. Old is deleted from the start and so must never be announced.
        for (auto [name, type, deleted] : {std::tuple{"Docs", 0, false}, {"Old", 0, true}, {"Team", 1, false}}) {
            auto job = std::make_shared<JobObject>();
            job->folderName = name;
            job->folderType = type;
            job->isDel = deleted;
            engine->targetList.push_back(job);
        }
        hub->offlineThread.set(engine);
        // Both areas get an offline file and a thumbnail, so a row that switches off one folder
        // type can show that the other area's thumbnail stays.
        for (const char* area : {"FILE", "SHAREFILE"}) {
            const std::string file = OfflineDataReset::offLineDataFolder() + "/" + area + "/a.txt";
            ASSERT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(file)));
            ASSERT_TRUE(pf::FileUtil::writeCrashSafe(file, std::string("x")));
            ASSERT_TRUE(pf::FileUtil::writeCrashSafe(SwitchState::thumbnailOf(area), std::string("jpg")));
        }
        auto cached = std::make_shared<CmdCache>();
        cached->url = "/FILE/h.txt";
        // Three kinds of cached data are set up for the CacheOff row: this entry in the history
        // buffer, t.bin in the ordinary cache category and k.bin in a keep category. The first two
        // must go and the third must stay.
        hub->cloudSrv->historyBuffer().addCmdCache(cached);
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(Path::fullPathOfTempFile("t.bin", "CacheFile"), std::string("t")));
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(Path::fullPathOfTempFile("k.bin", Path::keepCategory("kept")),
                                                  std::string("k")));
        // All three folders start with a value, so that an empty one afterwards is the work of the
        // switch and not the default.
        record->uploadFolderOfAlbum.set("/FOLDER/Mine");
        record->uploadFolderOfMemo.set("/FOLDER/Mine");
        record->uploadFolderOfRecorder.set("/FOLDER/Mine");
        // Starting from 1 makes the header's 0 a real change.
        hub->storageConfig->useCache = 1;
    }

    void receive(const SwitchCase& row) {
        server->policy().set(row.header, row.value);
        // Offline headers count only on a sign-in from the login button, so those rows sign in
        // again; for the others a plain request to the storage server is enough to bring the
        // header back.
        if (row.offlineRow) {
            ASSERT_EQ(signInFromTheButton(), 1);
        } else {
            ASSERT_EQ(askStorageServer(), 1);
        }
    }

    SwitchState state() const {
        // The record is loaded again from storage, so a switch that changed only the copy in
        // memory would fail its check.
        return {hub, reloadedRecord(), engine, *oeOffNames, count(std::string(StorageServiceLogic::kUploadSetClearBtnReset)),
                activations};
    }

    std::shared_ptr<ServerSwitches> switches;
    std::shared_ptr<OffLineBatchThread> engine;
    std::shared_ptr<std::vector<std::string>> oeOffNames;
    pf::ScopedObserver oeOffObserver;
    int activations = 0;
};

void expectUploadFolderCleared(const SwitchState& t, AtomicField<std::string> ConfigInfo::*field) {
    // The pointer to member lets the album, memo and recorder rows share one check, each naming
    // the field that its own header must clear. The reset count stays at 1 after the repeat
    // because the folder is already empty by then.
    EXPECT_EQ((t.stored.get()->*field).get(), "");
    EXPECT_EQ(t.uploadFolderResets, 1);
}

const SwitchCase kCases[] = {
    {"CacheOff", "X-Xqs-Usecache", "0", false,
     [](const SwitchState& t) {
         EXPECT_EQ(t.hub->storageConfig->useCache.load(), 0);
         EXPECT_EQ(t.stored->cacheOn.load(), 0);
         EXPECT_TRUE(t.hub->cloudSrv->historyBuffer().cmdCacheArray().empty());
         EXPECT_FALSE(pf::FileUtil::exists(Path::fullPathOfTempFile("t.bin", "CacheFile", false)));
         // Switching the cache off empties the ordinary cache only; files in a keep category
         // outlive it.
         EXPECT_TRUE(pf::FileUtil::exists(Path::fullPathOfTempFile("k.bin", Path::keepCategory("kept"), false)));
         EXPECT_TRUE(pf::FileUtil::exists(t.thumbnailOf("FILE"))) << "\"image\" stays";
     }},
    {"CalendarOff", "X-Xqs-Disablecalendar", "1", false,
     [](const SwitchState& t) { EXPECT_EQ(t.stored->disableCalendar.load(), 1); }},
    {"PhoneBookOff", "X-Xqs-Disablephonebookandgroup", "1", false,
     [](const SwitchState& t) { EXPECT_EQ(t.stored->disablePhoneBookAndGroup.load(), 1); }},
    {"TvOutOff", "X-Xqs-Disabletvout", "1", false,
     [](const SwitchState& t) { EXPECT_EQ(t.stored->disableTvOut.load(), 1); }},
    {"AlbumOff", "X-Xqs-Disablealbum", "1", false,
     [](const SwitchState& t) { expectUploadFolderCleared(t, &ConfigInfo::uploadFolderOfAlbum); }},
    {"MemoOff", "X-Xqs-Disablememo", "1", false,
     [](const SwitchState& t) { expectUploadFolderCleared(t, &ConfigInfo::uploadFolderOfMemo); }},
    {"RecorderOff", "X-Xqs-Disablerecord", "1", false,
     [](const SwitchState& t) { expectUploadFolderCleared(t, &ConfigInfo::uploadFolderOfRecorder); }},
    {"OfflineOff", "X-Xqs-Disableoffline", "1", true,
     [](const SwitchState& t) {
         EXPECT_EQ(t.hub->storageConfig->disableOffline.load(), 1);
         EXPECT_EQ(t.storedDefault("disableOffLine"), "1");
         EXPECT_FALSE(pf::FileUtil::exists(OfflineDataReset::offLineDataFolder()));
         EXPECT_FALSE(pf::FileUtil::exists(t.thumbnailOf("FILE")));
         EXPECT_FALSE(pf::FileUtil::exists(t.thumbnailOf("SHAREFILE")));
         EXPECT_EQ(t.hub->offlineThread.get(), t.engine) << "the engine keeps running";
         // The job list is emptied inside the same engine object, so code holding a pointer to the
         // engine sees the change too.
         EXPECT_TRUE(t.engine->targetList.empty());
         // A lower bound, because the repeated answer restarts the time again and the count goes
         // on growing.
         EXPECT_GE(t.activations, 1) << "each answer that switches it off restarts the activation time";
         EXPECT_TRUE(t.stored->offlineNotifyDifference.load());
     }},
    {"OfflineMyFolderOff", "X-Xqs-Use-Offline-Myfolder", "0", true,
     [](const SwitchState& t) {
         // The header's value is stored as it came, so 0 means that offline use of My Folder is
         // off, the reverse of what the field's name suggests. OfflineMyFolderOn shows the other
         // side: "1" is stored and the jobs stay.
         EXPECT_EQ(t.hub->storageConfig->disableOfflineMyFolder.load(), 0);
         EXPECT_EQ(t.storedDefault("disableOffLineMyFolder"), "0");
         // Docs is announced once over both answers: the first marks its job deleted, and the
         // second then skips it just as Old was skipped from the beginning. The uk is the folder
         // name behind "/FOLDER/".
         EXPECT_EQ(t.oeOff, std::vector<std::string>{"Docs /FOLDER/Docs"}) << "one post per live job";
         EXPECT_TRUE(t.jobDeleted(0));
         EXPECT_FALSE(t.jobDeleted(2)) << "Share Folder jobs stay";
         EXPECT_FALSE(pf::FileUtil::exists(t.thumbnailOf("FILE")));
         EXPECT_TRUE(pf::FileUtil::exists(t.thumbnailOf("SHAREFILE")));
         // Unlike the full offline switch, switching off one folder type leaves the offline data
         // folder standing.
         EXPECT_TRUE(pf::FileUtil::exists(OfflineDataReset::offLineDataFolder()));
     }},
    {"OfflineShareFolderOff", "X-Xqs-Use-Offline-Sharefolder", "0", true,
     [](const SwitchState& t) {
         EXPECT_EQ(t.hub->storageConfig->disableOfflineShareFolder.load(), 0);
         // The mirror image of the row above: only the job of type 1 is announced, with
         // "/SHAREFOLDER/" before its name, and the thumbnails of the FILE area stay.
         EXPECT_EQ(t.oeOff, std::vector<std::string>{"Team /SHAREFOLDER/Team"});
         EXPECT_FALSE(t.jobDeleted(0));
         EXPECT_TRUE(pf::FileUtil::exists(t.thumbnailOf("FILE")));
         EXPECT_FALSE(pf::FileUtil::exists(t.thumbnailOf("SHAREFILE")));
     }},
    {"OfflineMyFolderOn", "X-Xqs-Use-Offline-Myfolder", "1", true,
     [](const SwitchState& t) {
         EXPECT_EQ(t.storedDefault("disableOffLineMyFolder"), "1");
         EXPECT_TRUE(t.oeOff.empty());
         EXPECT_FALSE(t.jobDeleted(0));
     }},
    {"CacheExpiry", "X-Xqs-Usecache-Expire", "5", true,
     [](const SwitchState& t) {
         // The same number is kept in two forms, as the integer 5 in the storage settings and as
         // the text "5" in the user defaults.
         EXPECT_EQ(t.hub->storageConfig->disableUsecacheExpire.load(), 5);
         EXPECT_EQ(t.storedDefault("disableUsecacheExpire"), "5");
     }},
};

TEST_P(ServerSwitchesTest, TheValueLandsWhereItIsReadAndARepeatPostsNothingNew) {
    // The sign-in comes first because the session data is put into the hub's cloud service, and
    // because this first answer does not yet carry the row's header and so cannot consume the
    // data.
    ASSERT_EQ(signIn(), 1);
    prepareSessionData();
    const SwitchCase& row = GetParam();
    receive(row);
    row.check(state());
    // The header is still in the emulator's policy, so the second answer repeats the value. A
    // switch that posted on receipt and not on change would raise the totals and fail here.
    receive(row);
    row.check(state());
}

// The row's name becomes the suffix of the test's name, so it may contain only letters, digits and
// underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(Headers, ServerSwitchesTest, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qv::test
