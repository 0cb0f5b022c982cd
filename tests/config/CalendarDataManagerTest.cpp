/*
 * Tests the session hub, which builds the server connection from stored settings, tracks the login
 * status and routes finished commands. The first group feeds it hand-made finished commands and
 * reads back its stored records, while the second downloads real thumbnails from a server run by
 * the test. Settings must be in place before the hub is made, because it reads them while being
 * built. A command must be on the hub's pending list before it finishes, or its answer is ignored.
 * Row redraws arrive through the main queue, so a test turns the main loop before looking for
 * them.
 */
#include "config/CalendarDataManager.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CloudServiceDelegate.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "browser/DirectoryBaseViewController.h"
#include "config/KeyChainSave.h"
#include "offline/OffLineLog.h"
#include "offline/OfflineConnections.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "CloudServiceSDK/CloudService/DownloadOperation.h"
#include "platform/time/ClockCondition.h"
#include "server/FaultInjector.h"
#include "server/ObjectStore.h"
#include "server/WirePaths.h"
#include "storage/offline/OffLineBatchThread.h"
#include "support/EmulatorSessionSupport.h"
#include "support/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

namespace {

using qv::CalendarDataManager;

class SessionHub : public qv::test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        qv::OfflineConnections::install();
        // Counting begins before any hub exists, so a count of zero after makeHub shows that
        // building one posts nothing.
        countPosts(std::string(CalendarDataManager::kLoginStatusChanged));
    }
    int statusPosts() const { return count(std::string(CalendarDataManager::kLoginStatusChanged)); }

    static void setDefault(const std::string& key, pf::Value value) {
        pf::UserDefaults::standard().setObject(std::move(value), key);
    }
};

TEST_F(SessionHub, BuildsTheConnectionFromTheSettingsAndPostsNothing) {
    pf::Locale::setPreferredLanguages({"ja-JP"});
    setDefault("ServerIP_key", pf::Value("127.0.0.1"));
    setDefault("ServerPort_key", pf::Value("8443"));
    setDefault("LoginServerIP_key", pf::Value("login.example"));
    setDefault("LoginServerPort_key", pf::Value("443"));
    const auto hub = makeHub();
    // The language list is global, so it is put back as soon as the hub is built. The hub still
    // reports "ja-JP" below because it took the value during construction.
    pf::Locale::setPreferredLanguages({});

    EXPECT_EQ(statusPosts(), 0);
    EXPECT_EQ(hub->loginStatus(), 0);
    EXPECT_EQ(hub->storageConfig->connectUrl.get(), "https://127.0.0.1:8443");
    EXPECT_EQ(hub->storageConfig->loginIP.get(), "login.example");
    EXPECT_EQ(hub->storageConfig->osLanguage.get(), "ja-JP");
    EXPECT_EQ(hub->storageConfig->maxUploadSize.load(), 1048576U);
    EXPECT_TRUE(hub->storageConfig->sslValidate.load());
    EXPECT_FALSE(hub->storageConfig->useProxy.load());
    EXPECT_EQ(hub->useNewMemoUIFlag.load(), 400);
    EXPECT_EQ(hub->faceNameArray.size(), 6U);
    ASSERT_NE(hub->offlineThread.get(), nullptr);  // the standard edition keeps the offline engine
    // The offline engine exists from the start but stays idle: building the hub does not begin
    // polling.
    EXPECT_FALSE(hub->offlineThread.get()->isPolling());
    ASSERT_NE(hub->offlineLog, nullptr);
}

TEST_F(SessionHub, FirstStartStoresTheEditionsMenuStyle) {
    makeHub();
    // With no style stored, the edition's own is used and written to the record. The second hub
    // finds a stored choice, and that one wins.
    EXPECT_EQ(config->mainMenuStyle.load(), qv::AppConfig::kMenuStyleCube);
    EXPECT_EQ(reloadedRecord()->mainMenuStyleLocal.load(), qv::AppConfig::kMenuStyleCube);

    record->mainMenuStyleLocal = qv::AppConfig::kMenuStyleList;
    ASSERT_TRUE(record->save());
    makeHub();
    EXPECT_EQ(config->mainMenuStyle.load(), qv::AppConfig::kMenuStyleList);
}

TEST_F(SessionHub, UploadFoldersOfSwitchedOffFunctionsAreCleared) {
    record->disableAlbum = 1;
    record->disableMemo = 1;
    record->uploadFolderOfAlbum.set("/FOLDER/a");
    record->uploadFolderOfMemo.set("/FOLDER/m");
    record->uploadFolderOfRecorder.set("/FOLDER/r");  // the recorder is on: its folder stays
    ASSERT_TRUE(record->save());
    makeHub();
    // Reading the record back shows that the clearing was saved and not just made in memory.
    const auto stored = reloadedRecord();
    EXPECT_EQ(stored->uploadFolderOfAlbum.get(), "");
    EXPECT_EQ(stored->uploadFolderOfMemo.get(), "");
    EXPECT_EQ(stored->uploadFolderOfRecorder.get(), "/FOLDER/r");
}

TEST_F(SessionHub, LoginStatusChangesArePostedAndNoted) {
    const auto hub = makeHub();
    struct Step {
        int64_t status;
        int posts;
        bool lastSessionSignOut;
        int64_t isUserLogining;
    };
    // The posts column is a running total. Status 0 equals the initial one and posts nothing, and
    // neither does the repeated 1. Status 1 sets isUserLogining and status 2 sets
    // lastSessionSignOut; the later steps leave both set.
    const Step steps[] = {{0, 0, false, 0}, {1, 1, false, 1}, {1, 1, false, 1}, {2, 2, true, 1}, {0, 3, true, 1}};
    for (const Step& step : steps) {
        hub->setLoginStatus(step.status);
        EXPECT_EQ(statusPosts(), step.posts) << step.status;
        const auto stored = reloadedRecord();
        EXPECT_EQ(stored->lastSessionSignOut.load(), step.lastSessionSignOut) << step.status;
        EXPECT_EQ(stored->isUserLogining.load(), step.isUserLogining) << step.status;
    }
    EXPECT_FALSE(qv::commonAppDelegate::isLoginViewStatus());  // a session is marked signed in
}

TEST_F(SessionHub, ProxyPasswordLivesInTheKeychainOnly) {
    setDefault("UseProxy_key", pf::Value(true));
    setDefault("ProxyIP_key", pf::Value("proxy.example"));
    setDefault("ProxyPort_key", pf::Value("eighty"));
    // The password starts out in the user defaults. Building the hub moves it: it is used for the
    // connection, kept in the keychain and removed from the defaults.
    setDefault("ProxyPass_key", pf::Value("pr0xy secret"));
    const auto hub = makeHub();
    EXPECT_EQ(hub->storageConfig->proxyPass.get(), "pr0xy secret");
    EXPECT_EQ(hub->storageConfig->proxyPort.load(), 0);  // not a number
    EXPECT_FALSE(pf::UserDefaults::standard().stringForKey("ProxyPass_key"));
    // Checked again after a reload, so the removal must have reached the stored defaults too.
    pf::UserDefaults::standard().reload();
    EXPECT_FALSE(pf::UserDefaults::standard().stringForKey("ProxyPass_key"));
    const auto kept = qv::KeyChainSave::readKey("ProxyPass_key");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->toString(), "pr0xy secret");

    EXPECT_EQ(makeHub()->storageConfig->proxyPass.get(), "pr0xy secret");  // from the keychain next time
}

TEST_F(SessionHub, CalendarSwitchedOffAnswers17) {
    const auto hub = makeHub();
    hub->configDefine->disableCalendar = 1;
    // A mark set by hand: a refresh that went ahead could overwrite it, so its survival shows that
    // the call returned early.
    hub->isHaveMorningEvent[3] = true;
    EXPECT_EQ(hub->refreshEventSummary(), 17);
    EXPECT_TRUE(hub->isHaveMorningEvent[3]);  // nothing was read
}

// A folder screen that records the rows it was asked to redraw.
class RecordingFolderScreen : public qv::DirectoryBaseViewController {
public:
    void refreshLayoutAndData(const pf::Value& data) override {
        redrawn.push_back(data.get(std::string(kIndexThumbnailKey)).toInteger());
        // Once a redraw comes from another thread this stays false, whatever follows.
        onMainThread = onMainThread && pf::RunLoop::isMainThread();
    }
    std::vector<int64_t> redrawn;
    bool onMainThread = true;
};

// The tests use a fileExt of 2 for a picture; the hub puts thumbnails in such rows only.
std::shared_ptr<qv::fileInformation> row(const std::string& uk, int64_t fileExt) {
    auto record = std::make_shared<qv::fileInformation>();
    record->uk = uk;
    record->fileExt = fileExt;
    return record;
}

// Builds a command in the state it has when the service reports it. The kind in userInfo decides
// how the hub treats it, a result of 1 means success, and the data takes the place of the
// downloaded body.
std::shared_ptr<qv::CloudServiceCommand> finishedCommand(int64_t kind, int64_t result, const std::string& remote,
                                                         const pf::Bytes& data = {}) {
    auto command = std::make_shared<qv::CloudServiceCommand>();
    command->userInfo = kind;
    command->commandRes = result;
    command->inputParameter = std::make_shared<qv::CommandParameter>();
    command->inputParameter->remoteFileName = remote;
    command->outputParameter = std::make_shared<qv::CommandParameter>();
    command->outputParameter->memoryData = std::make_shared<pf::Bytes>(data);
    return command;
}

TEST_F(SessionHub, ThumbnailGoesScaledToThePictureRowItsCommandAskedFor) {
    const auto hub = makeHub();
    auto screen = std::make_shared<RecordingFolderScreen>();
    // A non-picture row of the same key, and a picture whose key is the start of the one asked.
    screen->dataArray = {row("/FILE/a/b.jpg", 0), row("/FILE/a/b", 2), row("/FILE/a/b.jpg", 2)};
    hub->albumView.set(screen);
    // The hub has to drop the "?thumbnail=50x50" part and compare the whole remaining name, which
    // leaves row 2 as the only match.
    const auto command = finishedCommand(4, 1, "/FILE/a/b.jpg?thumbnail=50x50", pf::Image::blank(200, 100).pngData());
    hub->addToDoCommand(command);

    hub->requestFinished(command);
    // The command leaves the pending list within the call itself; only the redraw waits for the
    // main loop.
    EXPECT_EQ(hub->toDoCount(), 0U);
    EXPECT_TRUE(screen->redrawn.empty());  // the redraw is queued to the main queue
    ASSERT_TRUE(runUntil([&] { return !screen->redrawn.empty(); }));
    EXPECT_EQ(screen->redrawn, (std::vector<int64_t>{2}));
    const auto& thumbnails = screen->dataArray[2]->imgThumnails();
    ASSERT_TRUE(thumbnails.contains("50"));
    // The longer side of 200 is brought to 50, a factor of a quarter, so the height goes from 100
    // to 25. The entry is filed under "50".
    EXPECT_EQ(std::get<std::shared_ptr<pf::Image>>(thumbnails.at("50"))->size().width, 50);
    EXPECT_EQ(std::get<std::shared_ptr<pf::Image>>(thumbnails.at("50"))->size().height, 25);
    EXPECT_TRUE(screen->dataArray[0]->imgThumnails().empty());
    EXPECT_TRUE(screen->dataArray[1]->imgThumnails().empty());
}

TEST_F(SessionHub, PendingCommandsLeaveByKindAndResult) {
    const auto hub = makeHub();
    struct Case {
        int64_t kind, result;
        bool stays;
    };
    const Case cases[] = {
        {1, 1, false}, {2, 1, false}, {9, 1, false}, {1, 2, true}, {7, 4, true},  // uploads leave on success
        {0, 1, true},  {6, 1, true},  {10, 1, true}, {-1, 1, true},               // other kinds stay
        {4, 2, false}, {4, 1, false},                                             // thumbnails always leave
    };
    for (const Case& c : cases) {
        const auto command = finishedCommand(c.kind, c.result, "/FILE/x.jpg", pf::Bytes{'x'});
        hub->addToDoCommand(command);
        hub->requestFinished(command);
        // Commands that stay pile up over the loop, so each one is looked for by identity and not
        // by the size of the list.
        const auto pending = hub->toDoArray();
        EXPECT_EQ(std::find(pending.begin(), pending.end(), command) != pending.end(), c.stays)
            << c.kind << "/" << c.result;
    }

    // A command the hub did not start (a queued upload) is ignored.
    const size_t before = hub->toDoCount();
    // Six commands are still pending from the table. A kind 4 command would leave if the hub knew
    // it, so the unchanged count shows that a stranger takes none of the others with it.
    hub->requestFinished(finishedCommand(4, 1, "/FILE/x.jpg"));
    EXPECT_EQ(hub->toDoCount(), before);
}

TEST_F(SessionHub, TimeTextsAndImages) {
    // Tokyo is nine hours ahead of GMT, so 23:49:37 on the 6th becomes 08:49:37 on the 7th. The
    // padding comes from the table's formats: %02d gives 08, %d gives 8.
    ASSERT_TRUE(pf::TimeZone::setDefault("Asia/Tokyo"));
    pf::Localization::setTable({{"timestamp_calendar_log", "%02d:%02d:%02d"},
                                {"custom_year_month_day3", "%d/%d/%d %d:%d:%d"}});
    EXPECT_EQ(CalendarDataManager::gmtToHHMMSS("Sun, 06 Nov 1994 23:49:37 GMT"), "08:49:37");
    EXPECT_EQ(CalendarDataManager::gmtToLongTime("Sun, 06 Nov 1994 23:49:37 GMT"), "1994/11/7 8:49:37");
    // Text that is not a full GMT date comes back as it was, not as an empty string.
    EXPECT_EQ(CalendarDataManager::gmtToHHMMSS("12:00:00"), "12:00:00");
    EXPECT_EQ(CalendarDataManager::gmtToHHMMSS("not a GMT date"), "not a GMT date");
    pf::TimeZone::resetDefault();

    // Below 1024 the size is given in bytes; 1073741824 is 1024 cubed, exactly one gigabyte.
    EXPECT_EQ(CalendarDataManager::formatFileSize(1023), "1023 B");
    EXPECT_EQ(CalendarDataManager::formatFileSize(1073741824), "1.0 GB");

    // Upright at the pixel size, never scaled: a marker at the stored top-left of an image
    // shown turned clockwise ends at the top-right.
    std::vector<uint8_t> pixels(40 * 20 * 4, 0);
    pixels[0] = 0xFF, pixels[3] = 0xFF;  // blue, opaque (ARGB32, little endian)
    const pf::Image turned = pf::Image::fromARGB32(40, 20, 40 * 4, pixels.data(), 2).withOrientation(
        pf::ImageOrientation::Right);
    // The turn swaps the sides, 40 x 20 becoming 20 x 40, and the scale drops from 2 to 1 while
    // the pixel count stays. The marker at (0, 0) moves to the last column of the first row, (19,
    // 0).
    const pf::Image upright = CalendarDataManager::scaleAndRotateImage(turned);
    EXPECT_EQ(upright.orientation(), pf::ImageOrientation::Up);
    EXPECT_EQ(upright.pixelWidth(), 20);
    EXPECT_EQ(upright.pixelHeight(), 40);
    EXPECT_EQ(upright.scale(), 1);
    EXPECT_EQ(upright.pixelAt(19, 0).b, 0xFF);
    EXPECT_TRUE(CalendarDataManager::scaleAndRotateImage(pf::Image()).isNull());
}

// ---- thumbnails downloaded from quorvane-server

// Stands between the command service and the hub: notes on the main thread each command the
// service reports finished, then hands it on. A command noted here was written by its worker
// before the report, so the main thread may read it.
class FinishWitness : public qv::CloudServiceDelegate {
public:
    explicit FinishWitness(std::shared_ptr<qv::CloudServiceDelegate> hub) : hub_(std::move(hub)) {}
    void requestFinished(const std::shared_ptr<qv::CloudServiceCommand>& command) override {
        // Noted before it is handed on, so whatever the hub does in response, the command is
        // already on the list.
        finished.push_back(command.get());
        hub_->requestFinished(command);
    }
    bool saw(const std::shared_ptr<qv::CloudServiceCommand>& command) const {
        return std::find(finished.begin(), finished.end(), command.get()) != finished.end();
    }
    // The pointers are only compared, never followed. A test holds its own reference to a command
    // it asks about, so the address cannot pass to another command meanwhile.
    std::vector<const qv::CloudServiceCommand*> finished;

private:
    std::shared_ptr<qv::CloudServiceDelegate> hub_;
};

class HubOnEmulator : public qv::test::EmulatorSessionTest {
protected:
    // A picture in ann's My Folder whose stored thumbnail is a 200 x 100 image.
    void putPicture(const std::string& name) {
        const std::string source = pf::Sandbox::tmp() + "/server-" + name;
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(source, pf::Image::blank(400, 200).jpegData(0.8)));
        auto& store = server->store();
        qvserver::StoredObject meta;
        meta.owner = meta.author = "ann";
        const auto stored =
            store.putFile(qvserver::WirePaths::myRootOf(store, "K100", "ann").id, name, source, meta);
        // Writes over the stored thumbnail with an image of known size, so the 50 x 25 expected
        // later follows from 200 x 100 and not from how the server makes thumbnails.
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(store.thumbnailPath(stored.id).string(),
                                                  pf::Image::blank(200, 100).pngData()));
    }
    // A thumbnail download of the file, run on the command service's queue.
    std::shared_ptr<qv::CloudServiceCommand> downloadThumbnail(const std::string& path, bool startedByTheHub) {
        auto command = qv::CommandFactory::makeGetCommand("", path + "?thumbnail=50x50", std::make_shared<pf::Bytes>());
        command->applicationType = "file";
        // The tests depend on the request reaching the server, where it can be answered or cut
        // off; a cached answer would get round that.
        command->isCanUseCache = false;
        command->userInfo = CalendarDataManager::kThumbnailCommand;
        // Must come before the command is queued: it runs on another thread and could finish
        // first, and the hub would then ignore it as unknown.
        if (startedByTheHub) hub->addToDoCommand(command);
        hub->cloudSrv->doCommand(qv::CloudService::kRunQueued, command);
        return command;
    }
};

TEST_F(HubOnEmulator, IsBuiltOnTheUserDefaultsWithoutAskingTheServer) {
    EXPECT_EQ(hub->storageConfig->connectUrl.get(), "http://127.0.0.1:" + std::to_string(server->port()));
    EXPECT_EQ(hub->loginStatus(), 0);
    EXPECT_TRUE(server->recorder().requests().empty());
    ASSERT_EQ(signIn(), 1);
    // The recorder does note requests once there are some, which gives the empty list above its
    // meaning.
    EXPECT_FALSE(server->recorder().requests().empty());
}

TEST_F(HubOnEmulator, AQueuedThumbnailLandsScaledInItsRowOnTheMainThread) {
    ASSERT_EQ(signIn(), 1);
    putPicture("sea.jpg");
    putPicture("hill.jpg");
    auto screen = std::make_shared<RecordingFolderScreen>();
    screen->dataArray = {row("/FILE/sea.jpg", 2), row("/FILE/hill.jpg", 2)};
    hub->albumView.set(screen);

    // An ignored command leaves no trace in the hub, so the witness is how the test learns that it
    // has finished.
    const auto witness = std::make_shared<FinishWitness>(hub);
    hub->cloudSrv->setDelegate(witness);

    // Not started by the hub: its answer is ignored.
    const auto stranger = downloadThumbnail("/FILE/hill.jpg", false);
    ASSERT_TRUE(runUntil([&] { return witness->saw(stranger); }));
    const auto command = downloadThumbnail("/FILE/sea.jpg", true);
    EXPECT_TRUE(screen->dataArray[0]->imgThumnails().empty()) << "nothing before the main loop turns";
    ASSERT_TRUE(runUntil([&] { return !screen->redrawn.empty(); }));
    EXPECT_EQ(command->commandRes, 1);
    // The stranger's download succeeded as well, so its row stays empty because the hub ignored it
    // and not for lack of data.
    EXPECT_EQ(stranger->commandRes, 1);
    EXPECT_EQ(screen->redrawn, (std::vector<int64_t>{0}));
    // The downloads run on worker threads, but the screen must be touched on the main thread
    // alone.
    EXPECT_TRUE(screen->onMainThread);
    EXPECT_EQ(hub->toDoCount(), 0U);
    const auto& thumbnails = screen->dataArray[0]->imgThumnails();
    ASSERT_TRUE(thumbnails.contains("50"));
    EXPECT_EQ(std::get<std::shared_ptr<pf::Image>>(thumbnails.at("50"))->size().width, 50);
    EXPECT_EQ(std::get<std::shared_ptr<pf::Image>>(thumbnails.at("50"))->size().height, 25);
    EXPECT_TRUE(screen->dataArray[1]->imgThumnails().empty());
}


// The hub's end waits for the commands queued on its service: one waiting to retry (its
// connection cut, and nobody moves the clock any more) ends its wait with its last result, so
// the end does not hang. Ended on a thread of its own so that a hang fails the test instead.
TEST_F(HubOnEmulator, ItsEndEndsTheRetryWaitOfAQueuedCommand) {
    ASSERT_EQ(signIn(), 1);
    putPicture("sea.jpg");
    qvserver::FaultRule cut;
    cut.method = "GET";
    cut.pathPattern = "/FILE/*";
    cut.dropConnection = true;
    server->faults().add(cut);
    // Other threads may be asleep on the clock already, so the retry wait is recognised as one
    // sleeper more than before.
    const std::size_t sleepingBefore = pf::ClockCondition::sleepingThreadCount();
    const auto command = downloadThumbnail("/FILE/sea.jpg", true);
    ASSERT_TRUE(clock->waitForSleepers(sleepingBefore + 1)) << "the download waits to retry";

    // The application delegate's references go first, so that the thread below, which takes over
    // the fixture's own, can bring about the hub's end by its reset.
    qv::commonAppDelegate::setCalDataManger(nullptr);
    qv::commonAppDelegate::setCloudSrv(nullptr);
    std::promise<void> ended;
    auto hasEnded = ended.get_future();
    // The promise is borrowed by reference; that holds because the thread is joined before this
    // function returns.
    std::thread ending([last = std::move(hub), &ended]() mutable {
        last.reset();
        ended.set_value();
    });
    // These ten seconds are real time, not the test's clock, which must stand still here.
    const bool endedWithoutTheClock = hasEnded.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!endedWithoutTheClock) {
        // A hub still waiting is let go: the connection mends and the retry pause passes.
        server->faults().clear();
        // Repeated because the thread may not be asleep yet when the clock first moves. It has to
        // finish before the join below, or the test itself would hang.
        while (hasEnded.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            clock->advance(qv::DownloadOperation::kRetryWaitSeconds);
        }
    }
    ending.join();
    EXPECT_TRUE(endedWithoutTheClock) << "the hub's end waited for a retry pause on a clock nobody moves";
    // The connection was cut, so the result the command ends with must not be success. The local
    // reference keeps the command readable after the hub has gone.
    EXPECT_NE(command->commandRes, 1);
}

}  // namespace
