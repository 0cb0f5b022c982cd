// The forced logout on the emulator: a refused device and an automatic sign-out end the
// session once, leave the device clean and return to the login screen.

#include "ShellSessionTest.h"

#include "app/shell/ForcedLogout.h"
#include "app/shell/OfflineDataReset.h"
#include "app/shell/ReceivedDocuments.h"

#include "CloudServiceSDK/CloudService/CmdCache.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/HistoryBuffer.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ShareFolderMaps.h"
#include "config/AutoSignOutTimer.h"
#include "media/AlbumViewController.h"
#include "media/VeskImagePickerController.h"
#include "platform/foundation/FileUtil.h"
#include "server/FaultInjector.h"
#include "storage/offline/JobObject.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/facade/StorageServiceLogic.h"

namespace qv::test {
namespace {

// Fills a signed-in session with data, ends it by a refused device, an automatic sign-out, a
// disabled user or a direct call, and checks what is left. The seeding helper and the clean-device
// check mirror each other, so a new kind of session data belongs in both. Notifications reach the
// logout object through observers set up by the fixture, while a direct call skips them and leaves
// the screens alone. Teardowns and posted notifications are counted, because several triggers may
// arrive for one session and must end it once.
constexpr const char* kForcedLogoutToken = "00aa11bb22cc33dd";
// The body sent with status 401; the listing test relies on this refusal being taken as one of the
// device.
constexpr const char* kDeviceRefusal =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>Device not authorized</Code>"
    "<Message>This device is not registered for the user</Message></Error>";

class ForcedLogoutTest : public ShellSessionTest {
protected:
    void SetUp() override {
        ShellSessionTest::SetUp();
        received = ReceivedDocuments::create(this);
        // The logout object reaches the screens, the imported files and the activation time
        // through these hooks. They capture the fixture by plain pointer, so they must not be
        // called once it is gone.
        ForcedLogout::Hooks hooks;
        // Reads the navigation member at the time of the call, not at set-up.
        hooks.rootNavigation = [this] { return std::static_pointer_cast<pf::NavigationController>(navigation); };
        hooks.deleteImportedFiles = [this] { received->deleteImportedFiles(); };
        hooks.markActivation = [this] { ++activations; };
        logout = ForcedLogout::create(std::move(hooks));
        // The observer holds a weak pointer, so it does not keep the logout object alive, and a
        // notification that comes after its release does nothing.
        const std::weak_ptr<ForcedLogout> weak = logout;
        ForcedLogout::observeLogoutEvents(observers, [weak](const pf::Notification& notification) {
            // Handing over the notification is what sets this path apart from a bare forceLogout
            // call: the handler can see the cause and returns to the login screen.
            if (const auto hop = weak.lock()) hop->forceLogoutWithNotification(&notification);
        });
        // Counting has to begin before a test triggers anything, or the first post would be
        // missed.
        countPosts(std::string(ForcedLogout::kNotificationWillBeForcedLogout));
    }

    // Signed in with everything a session leaves on the device.
    void signInWithSessionData() {
        ASSERT_EQ(signIn(), 1);
        // These flags are set to the opposite of what the clean-device check expects, for example
        // disableChat goes from 0 to 1, so a teardown that skips one is noticed.
        record->isUserLogining = 1;
        record->disableChat = 0;
        record->disableBinder = 0;
        record->enableNotification = 1;
        // Starts as true so that a test can tell which causes drop the kept password and which
        // leave it.
        record->savePasswordClient = true;
        (void)record->save();
        // The teardown needs the stored token to build its removal request, and registering it
        // first gives the server something to remove.
        pf::UserDefaults::standard().setString(kForcedLogoutToken, LoginViewController::kPushTokenKey);
        ASSERT_EQ(StorageServiceLogic::registerToken(kForcedLogoutToken), 1);
        ShareFolderMaps::setID("F1", "/Team");

        const std::string offlineFile = OfflineDataReset::offLineDataFolder() + "/FILE/a.txt";
        ASSERT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(offlineFile)));
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(offlineFile, std::string("x")));
        pf::UserDefaults::standard().setString("a", std::string(OfflineDataReset::kFolderStringsKey));
        // The fixture keeps its own references to the engine and the job, so both can still be
        // inspected after the hub has let go of the engine.
        engine = std::make_shared<OffLineBatchThread>();
        job = std::make_shared<JobObject>();
        job->folderName = "Docs";
        job->folderType = 0;
        engine->targetList.push_back(job);
        hub->offlineThread.set(engine);

        auto upload = CommandFactory::makePutCommand("", "/FILE/q.txt", std::make_shared<pf::Bytes>(3, 7));
        // Stopping comes before adding; the other way round the upload could start and leave the
        // queue.
        hub->cloudSrv->stopBatch();  // the upload stays queued
        hub->cloudSrv->addCommand(upload);
        auto cached = std::make_shared<CmdCache>();
        cached->url = "/FILE/h.txt";
        hub->cloudSrv->historyBuffer().addCmdCache(cached);

        const std::string inboxFile = CommonAppConfig::inboxFolder() + "/doc.txt";
        ASSERT_TRUE(pf::FileUtil::createDirectories(CommonAppConfig::inboxFolder()));
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(inboxFile, std::string("doc")));
        // Opening the inbox file goes through the real import path, which also sets the pending
        // copy information checked on the next line.
        ASSERT_TRUE(received->openURL("file://" + inboxFile));
        ASSERT_TRUE(hub->copyingSourceFileInfo.get());
        const std::string temporary = Path::fullPathOfTempFile("t.bin", "CacheFile");
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(temporary, std::string("t")));
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(Path::pathOfConfigEntity("PDFEditorInfo", true), std::string("notes")));
        // Puts a screen above the login screen, so that the return to it can be observed.
        showMainMenu();
    }

    // Needs the seeding helper to have run, since it reads the job and the engine. It expects
    // exactly one removal request and one activation restart, so it fits tests with a single
    // teardown. The kept password is left to the caller because the outcome depends on the cause.
    void expectDeviceClean() {
        EXPECT_EQ(requestsTo("DELETE", "/UNTOKENREGIST/iPhone/" + std::string(kForcedLogoutToken)), 1);
        EXPECT_FALSE(pf::Application::shared().isRegisteredForRemoteNotifications());
        EXPECT_FALSE(pf::FileUtil::exists(OfflineDataReset::offLineDataFolder()));
        EXPECT_FALSE(pf::UserDefaults::standard().stringForKey(std::string(OfflineDataReset::kFolderStringsKey)));
        // The job is marked as deleted besides being taken off the list, so code that still holds
        // it can tell.
        EXPECT_TRUE(job->isDel);
        EXPECT_TRUE(engine->targetList.empty());
        EXPECT_FALSE(hub->offlineThread.get()) << "the engine is released";
        EXPECT_EQ(activations, 1) << "the activation time restarts with the offline data";
        EXPECT_EQ(hub->cloudSrv->getBatchCount(), 0);
        EXPECT_FALSE(pf::FileUtil::exists(hub->cloudSrv->commandDataFilePath()));
        EXPECT_FALSE(hub->cloudSrv->forceStopFlag()) << "the next session may upload";
        EXPECT_TRUE(hub->cloudSrv->historyBuffer().cmdCacheArray().empty());
        EXPECT_FALSE(pf::FileUtil::exists(CommonAppConfig::inboxFolder()));
        EXPECT_TRUE(config->importFileArray().empty());
        EXPECT_FALSE(pf::FileUtil::exists(Path::fullPathOfTempFile("t.bin", "CacheFile", false)));
        EXPECT_FALSE(pf::FileUtil::exists(Path::pathOfConfigEntity("PDFEditorInfo", true))) << "page notes kept";
        EXPECT_FALSE(hub->copyingSourceFileInfo.get());
        EXPECT_TRUE(ShareFolderMaps::aclFolderMap().empty());
        EXPECT_EQ(hub->loginStatus(), 0);
        // Reads the record from its store again, so flags changed just in memory would fail here.
        const auto stored = reloadedRecord();
        EXPECT_EQ(stored->isUserLogining.load(), 0);
        EXPECT_EQ(stored->disableChat.load(), 1);
        EXPECT_EQ(stored->disableBinder.load(), 1);
        EXPECT_EQ(stored->enableNotification.load(), 0);
        EXPECT_TRUE(loginScreenOnTop());
    }

    std::shared_ptr<ReceivedDocuments> received;
    std::shared_ptr<ForcedLogout> logout;
    std::vector<pf::ScopedObserver> observers;
    std::shared_ptr<OffLineBatchThread> engine;
    std::shared_ptr<JobObject> job;
    int activations = 0;
};

TEST_F(ForcedLogoutTest, TwoDeviceRefusalsOnListingsGiveOneTeardownThatLeavesTheDeviceClean) {
    signInWithSessionData();
    // From here on the server answers each GET under /FOLDER with the refusal, while the other
    // requests, such as the token removal, still work.
    qvserver::FaultRule refusal;
    refusal.method = "GET";
    refusal.pathPattern = "/FOLDER*";
    refusal.status = 401;
    refusal.body = kDeviceRefusal;
    server->faults().add(refusal);

    // Both listings fail before the main loop runs the teardown to its end, so two triggers
    // compete for one session.
    for (int i = 0; i < 2; ++i) {
        auto listing = CommandFactory::makeLsCommand("/FOLDER/");
        hub->cloudSrv->doCommand(CloudService::kRunNow, listing);
        EXPECT_NE(listing->commandRes, 1);
    }
    // A teardown has to be both counted and finished; the count alone could be seen while the
    // cleaning is still going on.
    ASSERT_TRUE(runUntil([&] { return logout->teardownCount() > 0 && !logout->isTearingDown(); }));
    // Gives a second teardown time to appear, without which the count of 1 would prove little.
    settle();

    EXPECT_EQ(logout->teardownCount(), 1);
    EXPECT_EQ(count(std::string(ForcedLogout::kNotificationWillBeForcedLogout)), 1);
    EXPECT_FALSE(reloadedRecord()->savePasswordClient.load()) << "a refused device keeps no password";
    expectDeviceClean();
    EXPECT_EQ(alertTitle(), "(no alert)");
}

TEST_F(ForcedLogoutTest, AutomaticSignOutAlertsAfterTheReturnAndDoesNothingUnderTheLoginScreen) {
    signInWithSessionData();
    pf::NotificationCenter::defaultCenter().post(std::string(AutoSignOutTimer::kAutoSignOutTimeOver));
    // The alert comes after the return to the login screen, so waiting for it covers the teardown
    // as well.
    ASSERT_TRUE(runUntil([&] { return driver.visibleAlert() != nullptr; }));

    EXPECT_EQ(alertTitle(), "message_enabled_time_not_enough_logout");
    EXPECT_TRUE(loginScreenOnTop());
    EXPECT_TRUE(reloadedRecord()->savePasswordClient.load()) << "only a refusal drops the kept password";
    expectDeviceClean();

    // The same event again, now with the login screen on top: both counts must stay at 1.
    pf::NotificationCenter::defaultCenter().post(std::string(AutoSignOutTimer::kAutoSignOutTimeOver));
    settle();
    EXPECT_EQ(logout->teardownCount(), 1);
    EXPECT_EQ(count(std::string(ForcedLogout::kNotificationWillBeForcedLogout)), 1);
}

TEST_F(ForcedLogoutTest, ASuspendedAccountDropsTheKeptPasswordAndADirectCallLeavesTheScreens) {
    signInWithSessionData();
    // The cause travels in the notification's dictionary, and this one drops the kept password
    // just as a device refusal does.
    pf::NotificationCenter::defaultCenter().post(std::string(StatusMap::kNotificationUserDisabled), nullptr,
                                                 pf::Value::dictionary({{"KeyUserForbidden", pf::Value("1")}}));
    ASSERT_TRUE(runUntil([&] { return logout->teardownCount() == 1; }));
    EXPECT_FALSE(reloadedRecord()->savePasswordClient.load());

    // A fresh screen on top shows whether the direct call navigates.
    navigation->pushViewController(std::make_shared<CubeMenuViewController>(), false);
    logout->forceLogout();
    // The direct call makes a second teardown but posts no second notification, so the two counts
    // differ, 2 against 1.
    EXPECT_EQ(logout->teardownCount(), 2);
    EXPECT_FALSE(loginScreenOnTop()) << "direct callers handle their own navigation";
    EXPECT_EQ(count(std::string(ForcedLogout::kNotificationWillBeForcedLogout)), 1);
    EXPECT_EQ(requestsTo("DELETE", "/UNTOKENREGIST/"), 2) << "the token is still stored and removed again";
}

TEST_F(ForcedLogoutTest, ThePhotoPickerOverTheAlbumIsToldToCloseBeforeTheReturn) {
    signInWithSessionData();
    navigation->pushViewController(std::make_shared<AlbumViewController>(), false);
    navigation->presentViewController(VeskImagePickerController::initImagePicker(), false);
    driver.settle();
    // Makes sure the picker really is up; otherwise the later check that it is gone would pass for
    // nothing.
    ASSERT_TRUE(navigation->presentedViewController());
    pf::NotificationCenter::defaultCenter().post(std::string(AutoSignOutTimer::kAutoSignOutTimeOver));
    ASSERT_TRUE(runUntil([&] { return logout->teardownCount() == 1 && driver.visibleAlert() != nullptr; }));
    // Something other than the picker may be presented by now, so the check is on the type and not
    // on null.
    EXPECT_FALSE(navigation->presentedViewController() &&
                 std::dynamic_pointer_cast<VeskImagePickerController>(navigation->presentedViewController()));
    EXPECT_TRUE(loginScreenOnTop());
}

}  // namespace
}  // namespace qv::test
