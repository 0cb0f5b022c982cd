// The application's life cycle and the connection-settings check, launched against the
// emulator: what resigning writes, what the foreground restarts, the memory warning, and a
// server address changed as the system's settings application would change it.
#include "LaunchedAppTest.h"

#include "app/CubeMenuViewController.h"
#include "app/shell/ConnectionSettings.h"
#include "app/shell/ReceivedDocuments.h"
#include "browser/DirectoryBaseViewController.h"
#include "config/AutoSignOutTimer.h"
#include "config/CommonAppConfig.h"
#include "media/RecorderActionView.h"
#include "offline/OffLineEngineThread.h"
#include "screens/QVViewController.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/offline/OffLineEngineWorkSeam.h"

#include "CloudServiceSDK/CloudService/BatchThread.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "screens/ActivityOverlay.h"
#include "server/FaultInjector.h"
#include "server/RequestRecorder.h"
#include "storage/files/FolderListing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace qv::test {
namespace {

// Launches the whole application against the in-process emulator and takes it through background,
// foreground, memory warnings, received documents and changed connection settings. Most tests
// launch, bring the session into the state they need, send an application event or write a
// preference, then let the main loop run before checking the outcome. Results are read from the
// hub's objects, the visible alert and the requests the emulator recorded. Work on other threads
// is awaited through the virtual clock or the run loop, so the order of those waits matters.
class LifeCycleTest : public LaunchedAppTest {
protected:
    bool menuShown() const { return navigation() && navigation()->topIs<CubeMenuViewController>(); }
    // Looks at the requests this one emulator recorded, so with two servers running it tells which
    // of them a sign-in reached.
    static bool sawAccountRequest(qvserver::Server& emulator) {
        for (const auto& request : emulator.recorder().requests()) {
            if (request.target.find("TEVPrivateStorage") != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(LifeCycleTest, ResigningWritesTheQueueAndHistoryAndTheForegroundReplaysTheQueue) {
    launch();
    signInOnLoginScreen();
    ASSERT_TRUE(menuShown());
    const auto service = hub()->cloudSrv;
    int resignPosts = 0;
    auto& center = pf::NotificationCenter::defaultCenter();
    // Declared after `resignPosts`, which the callback captures by reference, so the observer goes
    // out of scope before the counter does.
    pf::ScopedObserver resigns(center, center.addObserver(std::string(AutoSignOutTimer::kApplicationWillResignActive),
                                                          [&](const pf::Notification&) { ++resignPosts; }));

    CurrentNetworkStatus::setDebug(true);  // the upload waits in the queue
    const std::string local = Path::fullPathOfTempFile("queued.txt", Path::keepCategory("moved"));
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(local, pf::Bytes{'q', 'v'}));
    auto upload = CommandFactory::makePutCommand(local, "/FILE/queued.txt", nullptr);
    upload->applicationType = "file";
    upload->postOrPut = 1;
    upload->inputParameter->displayName = "queued.txt";
    service->doCommand(CloudService::kRunBatch, upload);
    // The queue's writer may already have written both files (it writes what changed, and
    // nothing that is on disk as it is): what counts is that they are there once resigned.

    const auto engine = hub()->offlineThread.get();
    ASSERT_TRUE(engine);
    pf::Application::shared().enterBackground();
    EXPECT_EQ(resignPosts, 1);
    EXPECT_TRUE(engine->isLockScreen);
    EXPECT_EQ(engine->jobSaves(), 1) << "the offline jobs are saved";
    EXPECT_TRUE(delegate->sleepFlag);
    EXPECT_TRUE(pf::FileUtil::exists(service->commandDataFilePath()));
    EXPECT_TRUE(pf::FileUtil::exists(service->cacheDataFilePath()));
    // Going to the background saves the upload without dropping it: the one entry is still queued
    // for the foreground to replay.
    EXPECT_EQ(service->getBatchCount(), 1);

    // Must come before the foreground event: while the debug switch is on the upload stays queued,
    // and the restarted batch would have nothing it could send.
    CurrentNetworkStatus::setDebug(false);
    pf::Application::shared().enterForeground();
    EXPECT_FALSE(delegate->sleepFlag);
    EXPECT_EQ(engine->turnOffChecks(), 1);
    // The worker waits a moment before its first upload.
    ASSERT_TRUE(clock_->waitForSleeper(BatchThread::kThreadName));
    // The clock may move once the worker is known to be asleep. Advanced earlier, the step would
    // be over before the worker began its wait, and the wait would then last on a clock nobody
    // moves.
    clock_->advance(BatchThread::kStartWaitSeconds);
    // Virtual time is held while the loop runs, so the upload has to finish without the clock
    // jumping ahead to later timers.
    EXPECT_TRUE(pf::RunLoop::main()->runUntil([&] { return service->getBatchCount() == 0; }, 30,
                                              pf::RunLoop::VirtualTime::hold)) << "the foreground restarts the batch";
    bool stored = false;
    std::string seen;
    // `stored` shows that the file's name reached the server, since an empty queue alone would not
    // prove an upload. `seen` gathers each request with its status for the failure message.
    for (const auto& request : server->recorder().requests()) {
        stored |= request.target.find("queued.txt") != std::string::npos;
        seen += request.method + " " + request.target + " " + std::to_string(request.status) + "\n";
    }
    EXPECT_TRUE(stored) << seen;
    EXPECT_TRUE(pf::RunLoop::main()->runUntil([&] { return engine->dataUpdates() == 1; }, 30,
                                              pf::RunLoop::VirtualTime::hold))
        << "the offline folders are checked on another thread";
}

// The engine at work, wherever its checks are when the session ends: the forced logout stops
// and joins them, and a stopped engine starts none.
TEST_F(LifeCycleTest, TheOfflineChecksOfTheSignInAndTheForegroundEndWithTheForcedLogout) {
    // The fixture's SetUp keeps the engine idle; this has to be undone before `launch()` for the
    // checks to run at all.
    OffLineEngineWorkSeam::withoutWorkForTesting(false);
    launch();
    signInOnLoginScreen();
    ASSERT_TRUE(menuShown());
    const auto engine = hub()->offlineThread.get();
    ASSERT_TRUE(engine);
    const auto* work = OffLineEngineThread::of(*engine);
    ASSERT_NE(work, nullptr);
    // The round trip gives the engine a second occasion for checks, right after those of the
    // sign-in. The logout follows without settling, so it may meet them at any stage.
    pf::Application::shared().enterBackground();
    pf::Application::shared().enterForeground();
    delegate->forceLogout();
    EXPECT_FALSE(hub()->offlineThread.get());
    EXPECT_FALSE(engine->isOfflineChecking);
    EXPECT_TRUE(engine->jobs().empty());
    // The count is taken after the logout has joined the checks, so nothing still running can
    // raise it. Any difference after `updateALLData` would come from a check started by the
    // stopped engine.
    const int ended = work->checksFinished();
    engine->updateALLData();
    EXPECT_EQ(work->checksFinished(), ended);
    EXPECT_FALSE(engine->isOfflineChecking);
}

TEST_F(LifeCycleTest, TheOverlaysCloseButtonEndsAListingTheServerHoldsBack) {
    launch();
    signInOnLoginScreen();
    ASSERT_TRUE(menuShown());
    qvserver::FaultRule hold;
    hold.method = "GET";
    hold.pathPattern = "/FOLDER*";
    // Far longer than the test should take, so the listing ends through the close button and not
    // through a late answer.
    hold.delay = std::chrono::seconds(60);
    server->faults().add(hold);

    delegate->showActivitorWithCancelButton();
    // A person taps the close button while the answer is held back.
    std::function<void()> tapWhenHeld = [&] {
        if (!server->faults().waiting()) {
            pf::DispatchQueue::main()->async(tapWhenHeld);
            return;
        }
        EXPECT_TRUE(driver.tap(delegate->overlay().closeButton())) << driver.lastError();
    };
    pf::DispatchQueue::main()->async(tapWhenHeld);
    FileInfoList list;
    // This call does not return until the listing ends, so the tap posted above has to run from
    // the main queue during the wait.
    const int64_t result = FolderListing::getFolderInfo("/FOLDER", list, true, nullptr);

    EXPECT_EQ(result, ResultCode::kCancelled);
    // The cancel flag is used up by the wait it ended; left set, it could cancel the next request
    // as well.
    EXPECT_FALSE(RequestWait::cancelPressed()) << "the wait took the flag";
    EXPECT_TRUE(delegate->overlay().isShown()) << "the overlay stays until its owner hides it";
    delegate->hideActivitor();
    EXPECT_FALSE(delegate->overlay().isShown());
    server->faults().clear();
}

TEST_F(LifeCycleTest, AMemoryWarningSpeaksOnlyBelowSixMebibytes) {
    launch();
    // Exactly at the threshold nothing is shown; one byte less brings the alert. The pair pins the
    // comparison as strictly below.
    pf::Device::current().setFreeMemoryBytes(QuorvaneAppDelegate::kLowMemoryBytes);
    pf::Application::shared().receiveMemoryWarning();
    EXPECT_EQ(driver.visibleAlert(), nullptr);
    pf::Device::current().setFreeMemoryBytes(QuorvaneAppDelegate::kLowMemoryBytes - 1);
    pf::Application::shared().receiveMemoryWarning();
    driver.settle();
    EXPECT_EQ(alertTitle(), "word_memory_not_enough");
}

TEST_F(LifeCycleTest, BecomingActiveTakesAWaitingDocumentAndTellsTheFolderScreenUnlessAnAutomaticSignInComes) {
    launch();
    auto& app = pf::Application::shared();
    const auto folderScreen = std::make_shared<DirectoryBaseViewController>();
    hub()->albumView.set(folderScreen);
    // Filled in after the launch, so the launch itself found no account to sign in with. Company,
    // user, password and a last session not ended by signing out together make an automatic
    // sign-in due.
    auto& record = *hub()->configDefine;
    record.companyCode.set("acme");
    record.userName.set("ann");
    record.userPass.set("secret1");
    record.lastSessionSignOut = false;
    const std::string inbox = CommonAppConfig::inboxFolder();
    ASSERT_TRUE(pf::FileUtil::createDirectories(inbox));
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(inbox + "/plan.pdf", std::string("doc")));
    ASSERT_TRUE(app.handleOpenURL("file://" + inbox + "/plan.pdf"));

    app.resignActive();
    app.becomeActive();
    driver.settle();
    EXPECT_TRUE(delegate->receivedDocuments()->importedFileURL()) << "an automatic sign-in is coming: the document waits";
    // Both counters start at zero and do not go down, so a sum of zero shows that neither button
    // was refreshed.
    EXPECT_EQ(folderScreen->pasteButtonUpdates + folderScreen->searchButtonUpdates, 0);
    EXPECT_EQ(driver.visibleAlert(), nullptr);

    // Clearing the password alone is enough to rule the automatic sign-in out, and the same
    // document is then taken up at the next activation.
    record.userPass.set("");  // no automatic sign-in any more
    app.resignActive();
    app.becomeActive();
    driver.settle();
    EXPECT_EQ(qvtest::visibleAlertMessage(driver), "message_not_login") << "not signed in: refused";
    // The refusal also removes the inbox folder, so the document is not offered again at a later
    // activation.
    EXPECT_FALSE(pf::FileUtil::exists(inbox));
    EXPECT_EQ(folderScreen->pasteButtonUpdates, 1);
    EXPECT_EQ(folderScreen->searchButtonUpdates, 1);
}

TEST_F(LifeCycleTest, EnteringTheBackgroundStopsTheRecorderOnlyWhenItIsOnTop) {
    launch();
    auto& app = pf::Application::shared();
    const auto recorder = std::make_shared<RecorderActionView>();
    navigation()->pushViewController(recorder, false);
    driver.settle();
    recorder->recordBegin();
    // Called by hand in place of the sound's end, as recording starts when the count-in is over
    // and not at `recordBegin`.
    recorder->finishPlaySoundCallBack();  // the count-in's end
    ASSERT_EQ(recorder->state(), RecorderActionView::State::recording);
    // The recorder stays on the navigation stack but is no longer its top, which is the condition
    // the background event looks at.
    navigation()->pushViewController(std::make_shared<QVViewController>(), false);
    driver.settle();
    app.enterBackground();
    app.enterForeground();
    EXPECT_EQ(recorder->state(), RecorderActionView::State::recording) << "covered by another screen";

    // Popping the cover puts the same recorder, still recording, back on top for the second
    // background event.
    navigation()->popViewControllerAnimated(false);
    driver.settle();
    app.enterBackground();
    EXPECT_EQ(recorder->state(), RecorderActionView::State::stoppedUnsaved);
}

TEST_F(LifeCycleTest, AChangedStoragePortSignsOutAndTheNextSignInReachesTheNewServer) {
    int secondPort = 0;
    // Passing a pointer leaves the fixture's `port` at the first server's; the settings bundle was
    // already written with that one in SetUp.
    auto second = startServer(&secondPort);
    ASSERT_NE(secondPort, 0);
    launch();
    signInOnLoginScreen();
    ASSERT_TRUE(menuShown());
    ASSERT_EQ(hub()->loginStatus(), CalendarDataManager::kSignedIn);

    // The settings application writes the second server's port.
    auto& defaults = pf::UserDefaults::standard();
    // Storage and login have separate port keys. Both are changed, as the sign-in at the end must
    // find its account on the second server.
    defaults.setString(std::to_string(secondPort), std::string(StorageServiceConfig::kServerPortKey));
    defaults.setString(std::to_string(secondPort), std::string(StorageServiceConfig::kLoginServerPortKey));
    EXPECT_EQ(hub()->loginStatus(), CalendarDataManager::kSignedIn) << "the refresh waits for its own turn";
    ASSERT_TRUE(runUntil([&] { return hub()->loginStatus() == CalendarDataManager::kSignedOut; }));
    // Waited for separately, because the status can change to signed out before the login screen
    // has come to the top.
    ASSERT_TRUE(runUntil([&] { return loginScreenOnTop(); }));
    const auto alert = std::dynamic_pointer_cast<pf::AlertController>(navigation()->presentedViewController());
    ASSERT_TRUE(alert);
    // The strings table is empty, so keys stand for their texts: this title is two keys joined,
    // the changed address followed by the logout notice.
    EXPECT_EQ(alert->title(), "message_address_info_changedmessage_log_out");
    EXPECT_GE(delegate->forceLogoutCalls(), 1);
    EXPECT_EQ(hub()->storageConfig->connectUrl.get(), "http://127.0.0.1:" + std::to_string(secondPort));

    while (driver.visibleAlert()) ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    // The first sign-in went to this server; without clearing its record the last check would find
    // that old request.
    server->recorder().clear();
    signInOnLoginScreen();
    EXPECT_TRUE(menuShown());
    EXPECT_TRUE(sawAccountRequest(*second)) << "the next sign-in reaches the second server";
    EXPECT_FALSE(sawAccountRequest(*server));
}

TEST_F(LifeCycleTest, UnrelatedWritesAndAProxyPasswordWithTheProxyOffChangeNothing) {
    launch();
    signInOnLoginScreen();
    ASSERT_TRUE(menuShown());
    auto& defaults = pf::UserDefaults::standard();
    // Three kinds of write are tried: one through the delegate, one under a key of no concern to
    // the connection, and a proxy password while the proxy is off. None of them may end the
    // session.
    delegate->setCommonStandardUserDefaultsObject(pf::Value("1"), "disableOffLine");
    defaults.setString("1", "someUnrelatedSwitch");
    defaults.setString("new-proxy-secret", "ProxyPass_key");
    driver.settle();

    EXPECT_EQ(hub()->loginStatus(), CalendarDataManager::kSignedIn);
    EXPECT_TRUE(menuShown());
    EXPECT_EQ(delegate->forceLogoutCalls(), 0);
    EXPECT_EQ(driver.visibleAlert(), nullptr);
    // The password is taken out of the preferences even though the proxy is off, so using the
    // proxy is not a condition for the move.
    EXPECT_FALSE(defaults.stringForKey("ProxyPass_key")) << "moved to the keychain";
    EXPECT_EQ(ConnectionSettings::keychainText("ProxyPass_key"), "new-proxy-secret");
    // Reads the preferences file itself, since a value gone from memory could still be left on
    // disk.
    const std::string file = pf::FileUtil::readText(defaults.filePath()).value_or("");
    EXPECT_EQ(file.find("new-proxy-secret"), std::string::npos);
}

TEST_F(LifeCycleTest, AProxyPasswordChangedWithTheProxyOnSignsOut) {
    auto& defaults = pf::UserDefaults::standard();
    // The proxy is set before the launch so that the application starts with it on; the password
    // below is then a change to a connection in use.
    defaults.setBool(true, std::string(StorageServiceConfig::kUseProxyKey));
    defaults.setString("127.0.0.1", std::string(StorageServiceConfig::kProxyIPKey));
    defaults.setString("1", std::string(StorageServiceConfig::kProxyPortKey));
    launch();
    ASSERT_TRUE(hub()->storageConfig->useProxy);
    // A baseline taken after the launch, so the check compares the count across the password
    // change and does not depend on what the launch did.
    const int logoutsBefore = delegate->forceLogoutCalls();
    defaults.setString("changed", "ProxyPass_key");
    ASSERT_TRUE(runUntil([&] { return driver.visibleAlert() != nullptr; }));
    EXPECT_EQ(delegate->forceLogoutCalls(), logoutsBefore) << "the login screen is on top: no session to tear down";
    // Only the first of the two keys appears: with nobody signed in, the logout notice is left out
    // of the title.
    EXPECT_EQ(alertTitle(), "message_address_info_changed") << "nobody was signed in";
    // The new password is taken into the connection settings even without a session to end.
    EXPECT_EQ(hub()->storageConfig->proxyPass.get(), "changed");
}

}  // namespace
}  // namespace qv::test
