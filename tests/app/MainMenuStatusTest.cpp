// The main menu's notice line, status label and upload command against the emulator.
#include "MainMenuTest.h"

#include "app/ButtonMenuItem.h"

#include "CloudServiceSDK/CloudService/BatchThread.h"
#include "CloudServiceSDK/CloudService/CloudService.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "server/FaultInjector.h"
#include "server/PolicyHeaders.h"

#include "memo/MemoEditViewController.h"

#include <chrono>
#include <functional>

namespace qv::test {
namespace {

// The worker's own waits a test lets pass on the clock at most: a few commands with a retry.
constexpr double kWorkerWaitBudgetSeconds = 60;
// How long a turn waits for the worker to fall asleep before it runs the main loop again.
constexpr double kSleeperPollSeconds = 0.05;
// Ends a run that hangs (a worker that neither sleeps nor finishes); never reached otherwise.
constexpr double kHangGuardSeconds = 240;

pf::Bytes sample(size_t size, uint8_t seed) {
    pf::Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * seed + i / 251);
    return bytes;
}

class MainMenuStatusTest : public MainMenuTest {
protected:
    void SetUp() override {
        MainMenuTest::SetUp();
        signIn();
    }

    // Puts the bytes into the moved-files folder and queues their upload to `remote`.
    void queueUpload(const pf::Bytes& content, const std::string& remote) {
        const std::string local = Path::fullPathOfTempFile(pf::FileUtil::lastComponent(remote), Path::keepCategory("moved"));
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(local, content));
        auto command = CommandFactory::makePutCommand(local, remote, nullptr);
        command->applicationType = "file";
        command->postOrPut = 1;
        command->inputParameter->displayName = pf::FileUtil::lastComponent(remote);
        hub->cloudSrv->doCommand(CloudService::kRunBatch, command);
        StorageServiceLogic::startBatch(false);
    }

    std::optional<pf::Bytes> serverFile(const std::string& remote) {
        auto command = CommandFactory::makeGetCommand("", remote, nullptr);
        command->applicationType = "file";
        command->isCanUseCache = false;
        hub->cloudSrv->doCommand(CloudService::kRunNow, command);
        if (command->commandRes != 1 || !command->outputParameter->memoryData) return std::nullopt;
        return *command->outputParameter->memoryData;
    }

    // Runs the main loop and lets the upload worker's waits pass on the virtual clock until
    // `done` holds. The clock moves only while the worker itself sleeps: the reachability
    // check sleeps on it too, and moving it for that would age a transfer in progress past
    // its inactivity time-out on a slow build. False once the worker has waited
    // kWorkerWaitBudgetSeconds without `done`.
    bool runWorkerUntil(const std::function<bool()>& done) {
        const auto hangGuard = std::chrono::steady_clock::now() + std::chrono::duration<double>(kHangGuardSeconds);
        for (double waited = 0; waited <= kWorkerWaitBudgetSeconds && std::chrono::steady_clock::now() < hangGuard;) {
            driver.settle();
            if (done()) return true;
            if (clock_->waitForSleeper(BatchThread::kThreadName, kSleeperPollSeconds)) {
                clock_->advance(BatchThread::kStartWaitSeconds);
                waited += BatchThread::kStartWaitSeconds;
            }
        }
        driver.settle();
        return done();
    }

    std::string uploadTitle() const { return menu->buttonUpload()->title(); }
    bool stopNoticeShown() const {
        return !menu->spaceLabel()->isHidden() && menu->spaceLabel()->text() == "button_upload_stoping";
    }
};

TEST_F(MainMenuStatusTest, ServerFullStopsTheUploadsAndTheCommandRestartsThem) {
    showMenu(AppConfig::kMenuStyleList);
    EXPECT_EQ(uploadTitle(), "button_upload_stop");
    qvserver::FaultRule full;
    full.method = "POST";  // the content of a new file
    full.pathPattern = "/FILE/Photos/*";
    full.status = 507;
    full.remaining = 1;
    // A slow answer, as on a loaded machine: the transfer must not age on the clock meanwhile.
    full.delay = std::chrono::milliseconds(300);
    server->faults().add(full);
    const pf::Bytes first = sample(300000, 7);
    const pf::Bytes second = sample(123457, 11);
    queueUpload(first, "/FILE/Photos/first.jpg");
    queueUpload(second, "/FILE/Photos/second.jpg");
    ASSERT_TRUE(runWorkerUntil([&] { return uploadTitle() == "button_upload_open_again"; }));
    EXPECT_TRUE(stopNoticeShown()) << "the label tells of the stop without a tap";
    snapshot("uploads-stopped");

    ASSERT_TRUE(driver.tap("menu")) << driver.lastError();
    ASSERT_TRUE(driver.tapAlertAction("button_upload_open_again")) << driver.lastError();
    ASSERT_TRUE(driver.runUntil([&] { return uploadTitle() == "button_upload_stop"; }));
    EXPECT_TRUE(menu->spaceLabel()->isHidden());
    ASSERT_TRUE(runWorkerUntil([&] { return hub->cloudSrv->getBatchCount() == 0; }));
    EXPECT_EQ(serverFile("/FILE/Photos/first.jpg"), first);
    EXPECT_EQ(serverFile("/FILE/Photos/second.jpg"), second);
}

TEST_F(MainMenuStatusTest, TheCommandStopsTheUploadsByHand) {
    showMenu(AppConfig::kMenuStyleList);
    ASSERT_TRUE(driver.tap("menu")) << driver.lastError();
    ASSERT_TRUE(driver.tapAlertAction("button_upload_stop")) << driver.lastError();
    ASSERT_TRUE(driver.runUntil([&] { return uploadTitle() == "button_upload_open_again"; }));
    EXPECT_TRUE(StorageServiceLogic::isForceStop());
    EXPECT_TRUE(stopNoticeShown());
    menu->retryUpload();
    ASSERT_TRUE(driver.runUntil([&] { return uploadTitle() == "button_upload_stop"; }));
    EXPECT_FALSE(StorageServiceLogic::isForceStop());
    EXPECT_TRUE(menu->spaceLabel()->isHidden());
}

TEST_F(MainMenuStatusTest, TheStorageHeaderUpdatesTheRecordOnlyWhenWellFormed) {
    showMenu(AppConfig::kMenuStyleList);
    const struct {
        const char* header;
        const char* used;
        const char* quota;
    } cases[] = {{"1024/2048", "1024", "2048"}, {"4096", "1024", "2048"}, {"1/2/3", "1024", "2048"}};
    for (const auto& c : cases) {
        server->policy().set("X-Xqs-Storage", c.header);
        hub->cloudSrv->doCommand(CloudService::kRunNow, CommandFactory::makeLsCommand("/FOLDER"));
        driver.settle();
        EXPECT_EQ(record->usedSpaceSize.get(), c.used) << c.header;
        EXPECT_EQ(record->spaceSize.get(), c.quota) << c.header;
    }
}

TEST_F(MainMenuStatusTest, TheNoticeLineFollowsTheNoticeAndOpensTheViewer) {
    showMenu(AppConfig::kMenuStyleList);
    EXPECT_EQ(menu->messageLabel()->currentTitle(), "Maintenance on Sunday") << "the notice of the sign-in";
    auto& center = pf::NotificationCenter::defaultCenter();
    const std::string name(RestStorageServiceAdaptor::kNotificationNotificationChanged);
    center.post(name, nullptr, pf::Value::dictionary({{"Information", pf::Value("Servers move on Monday")}}));
    driver.settle();
    EXPECT_EQ(menu->messageLabel()->currentTitle(), "Servers move on Monday");
    EXPECT_EQ(record->information.get(), "Servers move on Monday");
    snapshot("notice-line");
    center.post(name);  // no user info: nothing changes
    driver.settle();
    EXPECT_EQ(menu->messageLabel()->currentTitle(), "Servers move on Monday");
    center.post(name, nullptr, pf::Value::dictionary({{"Information", pf::Value("")}}));
    driver.settle();
    EXPECT_EQ(menu->messageLabel()->currentTitle(), "");

    ASSERT_TRUE(driver.tap("notice")) << driver.lastError();
    const auto viewer = std::dynamic_pointer_cast<MemoEditViewController>(navigation->topViewController());
    ASSERT_TRUE(viewer) << "the notice opens in the text viewer";
    EXPECT_FALSE(viewer->remoteFileUrl());
}

}  // namespace
}  // namespace qv::test
