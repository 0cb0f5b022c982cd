/*
 * Uploads run through a real service and its worker threads against the emulator, to show that
 * queued work outlives the service that queued it and that one service's end does not stop
 * another's transfers. The restart test loses and regains the network through a debug switch,
 * reads the queue back from disk and drives the worker with a virtual clock. The other test
 * destroys one service and then uploads through a second one and from a bare thread.
 */
#include "ClientEmulatorTest.h"
#include "CloudServiceSDK/CloudService/BatchQueue.h"
#include "CloudServiceSDK/CloudService/BatchThread.h"
#include "CloudServiceSDK/CloudService/CloudArchive.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/TaskInfo.h"
#include "CloudServiceSDK/CloudService/UploadOperation.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/time/Clock.h"
#include "platform/time/VirtualClock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace qv {
namespace {

// 1 MiB. The photo below is three and a half times this, 3670016 bytes, and so exceeds the upload
// limit set from it.
constexpr size_t kBatchPiece = 1048576;

class CloudServiceBatchTest : public test::ClientEmulatorTest {
protected:
    void SetUp() override {
        ClientEmulatorTest::SetUp();
        // The adaptor holds this same configuration object, so the limit reaches it although it
        // was built earlier.
        config->maxUploadSize = kBatchPiece;
    }
    void TearDown() override {
        // The switch is static and would leave the next test without a network if a test stopped
        // halfway.
        CurrentNetworkStatus::setDebug(false);
        ClientEmulatorTest::TearDown();
    }

    // Connect has to come before login, as a new service is signed out. The result is checked with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<QuorvaneCloudService> signedInService() {
        auto service = std::make_unique<QuorvaneCloudService>(adaptor);
        auto connect = CommandFactory::makeConnectCommand();
        service->doCommand(CloudService::kRunNow, connect);
        auto login = CommandFactory::makeLoginCommand("");
        login->inputParameter->cmdOption = signInOptions("ann", "secret1");
        service->doCommand(CloudService::kRunNow, login);
        EXPECT_EQ(login->commandRes, 1);
        return service;
    }

    // Has no effect until a test installs it with a ScopedClockOverride.
    std::shared_ptr<pf::VirtualClock> clock = std::make_shared<pf::VirtualClock>();
};

TEST_F(CloudServiceBatchTest, AnUploadQueuedOfflineSurvivesARestartAndIsReplayedWhenTheNetworkReturns) {
    pf::Bytes photo(3 * kBatchPiece + kBatchPiece / 2);
    for (size_t i = 0; i < photo.size(); ++i) photo[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    const std::string moved = tmp() + "/do_not_delete_moved/trip.jpg";
    ASSERT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(moved)));
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(moved, photo));
    {
        // The inner scope ends this service's life, so what the second service finds can come only
        // from the sandbox's files.
        auto service = signedInService();
        CurrentNetworkStatus::setDebug(true);
        auto upload = CommandFactory::makePutCommand(moved, "/FILE/Photos/trip.jpg", nullptr);
        upload->applicationType = "file";
        upload->postOrPut = 1;
        upload->inputParameter->displayName = "trip.jpg";
        service->doCommand(3, upload);
        EXPECT_EQ(upload->commandRes, 0) << "queued, not run";
        // The queue file is read directly below, so pending writes have to be on disk first.
        service->batchStore().flush();
        const auto stored = CloudArchive::readFile(service->commandDataFilePath());
        ASSERT_TRUE(stored && stored->asArray());
        ASSERT_EQ(stored->asArray()->size(), 1u);
        EXPECT_EQ(TaskInfo::initWithCoder(stored->asArray()->front())->filesize, photo.size());
        // The next service has to connect and sign in, which needs the network.
        CurrentNetworkStatus::setDebug(false);
    }

    // The restart: a new service in the same sandbox, which loses the network after signing in.
    pf::ScopedClockOverride useClock(clock);
    // Created after the clock override, so its worker sleeps on the virtual clock, and destroyed
    // before the override ends, as locals go in reverse order.
    auto service = signedInService();
    CurrentNetworkStatus::setDebug(true);
    std::mutex lock;
    std::vector<std::string> paths;
    auto& center = pf::NotificationCenter::defaultCenter();
    // Declared after the lock and the list it writes to, so it is removed before they are
    // destroyed. The lock is needed because the notification may arrive on a thread other than the
    // polling one.
    pf::ScopedObserver observer(center, center.addObserver(std::string(BatchThread::kBatchCommandCompleted),
                                                           [&](const pf::Notification& n) {
                                                               std::lock_guard guard(lock);
                                                               for (const auto& p : *n.userInfo.get("remoteFileNames").asArray()) {
                                                                   paths.push_back(p.toString());
                                                               }
                                                           }));
    service->readBatchQueueAndCommandHistory();
    ASSERT_EQ(service->getBatchCount(), 1);
    // The clock may move only once the worker is asleep; an advance made earlier would not count
    // towards a sleep that starts later.
    ASSERT_TRUE(clock->waitForSleepers(1));
    clock->advance(BatchThread::kStartWaitSeconds);  // the run finds no network and ends
    CurrentNetworkStatus::setDebug(false);
    service->startBatch();  // what the product service does when the network comes back
    // The worker pauses between commands: move its clock on whenever it sleeps, until the run
    // has reported.
    for (;;) {
        {
            std::lock_guard guard(lock);
            if (!paths.empty()) break;
        }
        // The short limit matters while the worker is busy uploading and not sleeping: the loop
        // then goes round and looks at the paths again.
        if (clock->waitForSleepers(1, 0.2)) clock->advance(BatchThread::kStartWaitSeconds);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"/FILE/Photos/trip.jpg"}));
    EXPECT_FALSE(pf::FileUtil::exists(moved)) << "deleted once the server confirmed it";

    auto back = CommandFactory::makeGetCommand("", "/FILE/Photos/trip.jpg", nullptr);
    back->applicationType = "file";
    // With the cache allowed, the bytes could come from a local copy and prove nothing about the
    // server's.
    back->isCanUseCache = false;
    service->doCommand(CloudService::kRunNow, back);
    ASSERT_EQ(back->commandRes, 1);
    EXPECT_EQ(*back->outputParameter->memoryData, photo);
}

// A service that goes stops its own worker, and no one else's uploads: neither those of a
// service that outlives it nor a transfer on a thread of no service (the benchmarks' way).
TEST_F(CloudServiceBatchTest, AServiceThatGoesLeavesOtherUploadsRunning) {
    const pf::Bytes content(kPiece + kPiece / 2, 0x5a);
    const auto upload = [&](const std::string& name) {
        const std::string moved = tmp() + "/do_not_delete_moved/" + name;
        EXPECT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(moved)));
        EXPECT_TRUE(pf::FileUtil::writeCrashSafe(moved, content));
        auto command = CommandFactory::makePutCommand(moved, "/FILE/" + name, nullptr);
        command->applicationType = "file";
        command->postOrPut = 1;
        return command;
    };
    // Has to exist before the other service goes, since the test is about a service that outlives
    // another on the same adaptor.
    auto second = signedInService();
    signedInService().reset();

    const auto queued = upload("queued.bin");
    second->doCommand(CloudService::kRunQueued, queued);
    // Waits for the queued upload, so its result is final when read.
    second->finishQueuedCommands();
    EXPECT_EQ(queued->commandRes, 1);

    const auto plain = upload("plain.bin");
    // Calls the upload operation without any service, on a new thread that no service has
    // prepared; the join makes the result readable here.
    std::thread([&] { UploadOperation::putByFile(*adaptor, *plain); }).join();
    EXPECT_EQ(plain->commandRes, 1);
}

}  // namespace
}  // namespace qv
