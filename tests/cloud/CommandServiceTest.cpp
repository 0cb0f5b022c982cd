/*
 * Commands are run through a service whose adaptor is a fake, so each test decides what a request
 * returns and what happens while it is under way. Most tests set the service's status directly
 * instead of signing in, run a command in one of three modes (1 at once, 2 queued, 3 batch) and
 * then compare the command's result, the status and the number of requests the fake saw. Queued
 * commands report to the delegate on the main loop, so a test waiting for them has to run that
 * loop. Batch additions and memory uploads stop in a recording subclass.
 */
#include "CloudServiceSDK/CloudService/CloudService.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CloudServiceError.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/RetryStop.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudTestSupport.h"
#include "FakeAdaptor.h"
#include "platform/net/Reachability.h"
#include "platform/time/Clock.h"
#include "platform/time/RunLoop.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace qv {
namespace {

using Command = std::shared_ptr<CloudServiceCommand>;

// The empty parameter object is there so that tests can fill in paths and options straight away;
// everything else keeps its default.
Command command(int64_t type) {
    auto made = std::make_shared<CloudServiceCommand>();
    made->commandType = type;
    made->inputParameter = std::make_shared<CommandParameter>();
    return made;
}

// Checks that each callback comes on the main thread and keeps the finished commands, which tests
// count to learn when queued work is done.
class RecordingDelegate : public CloudServiceDelegate {
public:
    void requestFinished(const std::shared_ptr<CloudServiceCommand>& finished) override {
        EXPECT_TRUE(pf::RunLoop::isMainThread());
        std::lock_guard guard(lock_);
        finished_.push_back(finished);
    }
    size_t count() const {
        std::lock_guard guard(lock_);
        return finished_.size();
    }

private:
    mutable std::mutex lock_;
    std::vector<std::shared_ptr<CloudServiceCommand>> finished_;
};

// The service with the batch queue replaced by a recorder.
class TestService : public QuorvaneCloudService {
public:
    using QuorvaneCloudService::QuorvaneCloudService;
    void addCommand(const std::shared_ptr<CloudServiceCommand>& queued) override { added.push_back(queued); }
    // Every attempt ends in kGone, which makes doCommand try a second time. The options are stored
    // as copies, so later changes to the command's dictionary do not alter what was recorded for
    // an earlier attempt.
    void putByMemory(CloudServiceCommand& upload) override {
        uploads.push_back(upload.inputParameter->cmdOption ? *upload.inputParameter->cmdOption
                                                           : pf::Value::Dictionary{});
        postOrPuts.push_back(upload.postOrPut);
        upload.commandRes = ResultCode::kGone;
    }
    std::vector<Command> added;
    std::vector<pf::Value::Dictionary> uploads;
    std::vector<int64_t> postOrPuts;
};

// Gives each test a signed-out service on a fake adaptor, with the network forced to reachable so
// that the machine's own state does not matter.
class CommandServiceTest : public test::CloudSandboxTest {
protected:
    void SetUp() override {
        test::CloudSandboxTest::SetUp();
        pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
        service = std::make_shared<TestService>(adaptor);
        service->setDelegate(delegate);
    }
    void TearDown() override {
        // Goes first because its end waits for queued commands, which may still use the fake
        // adaptor and the network settings reset below.
        service.reset();
        CurrentNetworkStatus::setDebug(false);
        pf::Reachability::clearForcedStatus();
        test::CloudSandboxTest::TearDown();
    }

    // Runs the main loop, where delegate callbacks arrive, for at most 10 seconds. A timeout is
    // recorded as a failure, but the ASSERT returns from this helper only and the calling test
    // goes on.
    void runMainLoopUntil(const std::function<bool()>& done) {
        ASSERT_TRUE(pf::RunLoop::main()->runUntil(done, 10, pf::RunLoop::VirtualTime::hold));
    }

    std::shared_ptr<test::FakeAdaptor> adaptor = std::make_shared<test::FakeAdaptor>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<TestService> service;
};

// The new path is the source's folder with its folder prefix turned into the file prefix, plus the
// file name: "/FOLDER/Kind0" and "trip.JPG" give "/FILE/Kind0/trip.JPG", and "/SHAREFOLDER/Fav"
// gives "/SHAREFILE/Fav/f.fvrt". The extension picks the kind regardless of case, and an unknown
// or missing one leaves the path alone.
TEST_F(CommandServiceTest, AGoneShareFolderUploadMovesToTheDefaultFolderOfItsKind) {
    using Kind = QuorvaneCloudService::UploadFolderKind;
    std::vector<Kind> cleared;
    // Puts the kind's number into the folder name, so each expected path shows which kind was
    // asked for.
    service->setDefaultUploadFolderSource([&](Kind kind) -> std::string {
        cleared.push_back(kind);
        return kind == Kind::favourites ? "/SHAREFOLDER/Fav" : "/FOLDER/Kind" + std::to_string(static_cast<int>(kind));
    });
    const struct {
        const char* name;
        const char* target;
    } cases[] = {
        {"trip.JPG", "/FILE/Kind0/trip.JPG"}, {"a.jpe", "/FILE/Kind0/a.jpe"},  {"clip.mov", "/FILE/Kind0/clip.mov"},
        {"note.txt", "/FILE/Kind1/note.txt"}, {"v.caf", "/FILE/Kind2/v.caf"},  {"f.fvrt", "/SHAREFOLDER/Fav/f.fvrt"},
        {"report.pdf", "/SHAREFILE/x/report.pdf"}, {"noextension", "/SHAREFILE/x/noextension"},
    };
    for (const auto& c : cases) {
        auto upload = CommandFactory::makePutCommand("", std::string("/SHAREFILE/x/") + c.name, nullptr);
        upload->inputParameter->displayName = c.name;
        service->convertToDefaultUploadSet(*upload);
        EXPECT_EQ(upload->inputParameter->remoteFileName, c.target) << c.name;
    }
    // Eight names but six requests: report.pdf and noextension never reach the source.
    EXPECT_EQ(cleared, (std::vector<Kind>{Kind::album, Kind::album, Kind::album, Kind::memo, Kind::recorder,
                                          Kind::favourites}))
        << "only a name of a known kind forgets the user's folder";

    service->setDefaultUploadFolderSource({});
    auto unchanged = CommandFactory::makePutCommand("", "/SHAREFILE/x/trip.jpg", nullptr);
    unchanged->inputParameter->displayName = "trip.jpg";
    service->convertToDefaultUploadSet(*unchanged);
    EXPECT_EQ(unchanged->inputParameter->remoteFileName, "/SHAREFILE/x/trip.jpg") << "no session: unchanged";
}

// Without an adaptor even a connect command is left untouched, its result still 0. The two file
// paths are compared without the sandbox's folder, which differs between runs.
TEST_F(CommandServiceTest, StartsSignedOutOrForGoodWithoutAdaptor) {
    EXPECT_EQ(service->status(), CloudService::kSignedOut);
    CloudService without(nullptr);
    EXPECT_EQ(without.status(), CloudService::kNoAdaptor);
    auto connect = command(CloudServiceCommand::kConnect);
    without.doCommand(1, connect);
    EXPECT_EQ(connect->commandRes, 0);
    EXPECT_EQ(service->commandDataFilePath().substr(tmp().size()), "/do_not_delete_command/command.data");
    EXPECT_EQ(service->cacheDataFilePath().substr(tmp().size()), "/cmd_cache/cache.data");
}

// Each row starts a new service in a given status, lets the fake answer one operation and runs one
// command. Where no request is expected, the fake's answer differs from the expected result:
// connecting while signed in has 13 prepared but must give 1, so a result taken from the adaptor
// would show.
TEST_F(CommandServiceTest, TheStateMachine) {
    struct Case {
        std::string name;
        int32_t before;
        int64_t type;
        int64_t adaptorResult;
        int64_t commandRes;  // 0: the command was left untouched
        int32_t after;
        int calls;  // requests the adaptor saw
    };
    using S = CloudService;
    using T = CloudServiceCommand;
    const std::vector<Case> cases = {
        {"connect", S::kSignedOut, T::kConnect, 1, 1, S::kConnected, 1},
        {"connect fails", S::kSignedOut, T::kConnect, 13, 13, S::kConnectFailed, 1},
        {"connect after a failed sign-in answers at once", S::kSignInFailed, T::kConnect, 13, 1, S::kSignInFailed, 0},
        {"connect while signed in answers at once", S::kSignedIn, T::kConnect, 13, 1, S::kSignedIn, 0},
        {"login", S::kConnected, T::kLogin, 1, 1, S::kSignedIn, 1},
        {"login fails", S::kConnected, T::kLogin, 16, 16, S::kSignInFailed, 1},
        {"login after a failed connect is refused", S::kConnectFailed, T::kLogin, 1, 0, S::kConnectFailed, 0},
        {"logout", S::kSignedIn, T::kLogout, 1, 1, S::kSignedOut, 1},
        {"a failing logout still signs out", S::kSignedIn, T::kLogout, 2, 2, S::kSignedOut, 1},
        {"ls signed in", S::kSignedIn, T::kLs, 1, 1, S::kSignedIn, 1},
        {"ls while another operation runs", S::kBusy, T::kLs, 9, 9, S::kSignedIn, 1},
        {"ls signed out is refused", S::kSignedOut, T::kLs, 1, 0, S::kSignedOut, 0},
        {"cd answers through the adaptor", S::kSignedIn, T::kCd, 1, 1, S::kSignedIn, 1},
        {"an unknown type runs nothing", S::kSignedIn, 99, 1, 0, S::kSignedIn, 0},
    };
    // The names under which the fake keeps answers and counts. Type 99 has no operation, so it
    // gets a name that nothing calls and its count stays 0.
    const std::map<int64_t, std::string> operation = {{T::kConnect, "connect"}, {T::kLogin, "login"},
                                                      {T::kLogout, "logout"},   {T::kLs, "ls"},
                                                      {T::kCd, "cd"},           {99, "none"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto fake = std::make_shared<test::FakeAdaptor>();
        TestService machine(fake);
        // Puts the machine straight into the row's state, with no earlier commands that would add
        // to the fake's counts.
        machine.setStatus(c.before);
        fake->answer(operation.at(c.type), c.adaptorResult);
        auto run = command(c.type);
        machine.doCommand(1, run);
        EXPECT_EQ(run->commandRes, c.commandRes);
        EXPECT_EQ(machine.status(), c.after);
        EXPECT_EQ(fake->calls(operation.at(c.type)), c.calls);
    }
}

TEST_F(CommandServiceTest, LoginWhileSignedInSaysSoAndLogoutSignsOutBeforeAsking) {
    service->setStatus(CloudService::kSignedIn);
    auto login = command(CloudServiceCommand::kLogin);
    service->doCommand(1, login);
    EXPECT_EQ(login->commandRes, ResultCode::kSuccess);
    EXPECT_EQ(login->outputParameter->optionText("isAlreadyLogin"), "1");

    int32_t seenDuringLogout = 0;
    // The hook runs inside the adaptor's logout, so it sees the status at the moment of the
    // request and not the one left afterwards.
    adaptor->during("logout", [&] { seenDuringLogout = service->status(); });
    service->doCommand(1, command(CloudServiceCommand::kLogout));
    EXPECT_EQ(seenDuringLogout, CloudService::kSignedOut);
}

TEST_F(CommandServiceTest, EachModeRunsTheCommand) {
    service->setStatus(CloudService::kSignedIn);
    auto now = command(CloudServiceCommand::kLs);
    service->doCommand(1, now);
    EXPECT_EQ(now->commandRes, ResultCode::kSuccess);
    EXPECT_EQ(delegate->count(), 0u);  // synchronous commands make no callback

    auto queued = command(CloudServiceCommand::kLs);
    service->doCommand(2, queued);
    // The callback marks the end of the queued command; its result is not final before that.
    runMainLoopUntil([&] { return delegate->count() == 1; });
    EXPECT_EQ(queued->commandRes, ResultCode::kSuccess);
    EXPECT_EQ(queued->executeMode, 2);

    auto batch = command(CloudServiceCommand::kPut);
    // Mode 3 hands over the same command object without running it, and the subclass records it in
    // place of the real queue.
    service->doCommand(3, batch);
    ASSERT_EQ(service->added.size(), 1u);
    EXPECT_EQ(service->added[0], batch);
}

// The service's end waits for its queued commands: one waiting to retry (here for an hour)
// ends its wait instead, so that the end does not hang.
TEST_F(CommandServiceTest, AQueuedCommandWaitingToRetryLetsTheServiceEnd) {
    service->setStatus(CloudService::kSignedIn);
    service->setDelegate({});
    std::atomic<bool> waiting{false};
    // Starts as true, the opposite of what is expected, so the test also fails if the hook never
    // gets as far as the sleep's result.
    std::atomic<bool> waitedOut{true};
    adaptor->during("ls", [&] {
        waiting = true;
        // The sleep returns false when the thread's stop token ends it early, and true after the
        // full hour.
        waitedOut = pf::Clock::sleepFor(3600, RetryStop::forThisThread());
    });
    service->doCommand(2, command(CloudServiceCommand::kLs));
    // The service may end only once the command is inside its wait; otherwise the test could pass
    // without a wait to interrupt.
    runMainLoopUntil([&] { return waiting.load(); });
    service.reset();
    EXPECT_FALSE(waitedOut);
}

// The end of the queued commands' owner while the service lives on: the wait of a command
// queued before it ends; a command queued after it still waits out its retries.
TEST_F(CommandServiceTest, EndingTheQueuedCommandsEndsTheRetryWaitsOfThoseQueuedSoFarOnly) {
    service->setStatus(CloudService::kSignedIn);
    service->setDelegate({});
    std::atomic<int> listings{0};
    std::atomic<bool> firstWaitedOut{true};
    std::atomic<bool> laterStopped{true};
    // The first listing sleeps on its stop token; the second just notes whether its token was
    // already stopped when it ran.
    adaptor->during("ls", [&] {
        if (++listings == 1) {
            firstWaitedOut = pf::Clock::sleepFor(3600, RetryStop::forThisThread());
        } else {
            laterStopped = RetryStop::forThisThread().stop_requested();
        }
    });
    service->doCommand(2, command(CloudServiceCommand::kLs));
    runMainLoopUntil([&] { return listings.load() == 1; });
    // The result is read right after this call, so it has to return only when the sleeping command
    // is done.
    service->endQueuedCommands();
    EXPECT_FALSE(firstWaitedOut);
    service->doCommand(2, command(CloudServiceCommand::kLs));
    // Waits for the later command without asking it to stop, unlike endQueuedCommands.
    service->finishQueuedCommands();
    EXPECT_EQ(listings.load(), 2);
    EXPECT_FALSE(laterStopped);
}

// Each listing blocks inside the fake until released, so the number running at once can be read
// while it holds still.
TEST_F(CommandServiceTest, ThreeQueuedListingsRunTogetherAndNoFourth) {
    service->setStatus(CloudService::kSignedIn);
    std::mutex lock;
    std::condition_variable changed;
    int running = 0;
    int most = 0;
    bool release = false;
    adaptor->during("ls", [&] {
        std::unique_lock guard(lock);
        // Counts this listing in and keeps the highest number seen. The wait below gives up the
        // lock, which lets the other listings get here too.
        most = std::max(most, ++running);
        changed.notify_all();
        changed.wait(guard, [&] { return release; });
        --running;
    });
    std::vector<Command> listings;
    for (int i = 0; i < 4; ++i) {
        listings.push_back(command(CloudServiceCommand::kLs));
        service->doCommand(2, listings.back());
    }
    {
        std::unique_lock guard(lock);
        // Reaching three shows that listings overlap; the time limit turns a service that runs
        // them one by one into a failure instead of a hang.
        ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return running == 3; }));
    }
    EXPECT_EQ(adaptor->calls("ls"), 3);  // the fourth waits for a free place
    {
        std::lock_guard guard(lock);
        release = true;
    }
    changed.notify_all();
    // All four have to finish, which shows that the fourth was only waiting for a place and was
    // not dropped.
    runMainLoopUntil([&] { return delegate->count() == 4; });
    EXPECT_EQ(most, 3);
    for (const auto& listing : listings) EXPECT_EQ(listing->commandRes, ResultCode::kSuccess);
    // Overlapping commands must leave the service signed in, not busy, once the last one ends.
    EXPECT_EQ(service->status(), CloudService::kSignedIn);
}

TEST_F(CommandServiceTest, WithoutNetworkNothingIsSentAndNobodyIsCalled) {
    service->setStatus(CloudService::kSignedIn);
    CurrentNetworkStatus::setDebug(true);
    auto now = command(CloudServiceCommand::kLs);
    service->doCommand(1, now);
    auto queued = command(CloudServiceCommand::kLs);
    service->doCommand(2, queued);
    // No callback will come to wait for, so the test waits for the queue itself.
    service->finishQueuedCommands();
    for (const auto& run : {now, queued}) {
        EXPECT_EQ(run->commandRes, ResultCode::kNoNetwork);
        EXPECT_TRUE(CloudServiceError::is(run->commandErr, CloudServiceError::kNoNetwork));
    }
    EXPECT_EQ(adaptor->calls("ls"), 0);
    // Delivers whatever was posted to the main loop; without this a count of zero would prove
    // nothing.
    pf::RunLoop::main()->runPending();
    EXPECT_EQ(delegate->count(), 0u);
}

TEST_F(CommandServiceTest, ACommandRunsAgainAfterARelogingOnlyOnce) {
    service->setStatus(CloudService::kSignedIn);
    // The hook stays in place, so the repeated listing asks for a new sign-in as well. One relogin
    // and two listings show that the second request is not followed.
    adaptor->during("ls", [&] { adaptor->setStorageDetailErr(CloudServiceError::make(CloudServiceError::kReloginRequested)); });
    auto run = command(CloudServiceCommand::kLs);
    service->doCommand(1, run);
    EXPECT_EQ(adaptor->calls("relogin"), 1);
    EXPECT_EQ(adaptor->calls("ls"), 2);

    // A failed relogin must not repeat the command: the count goes from 2 to 3, not 4.
    adaptor->answer("relogin", 16);
    service->doCommand(1, command(CloudServiceCommand::kLs));
    EXPECT_EQ(adaptor->calls("ls"), 3);
}

// The first attempt has postOrPut 0 and the second 1. For the second, the target path is copied
// into the options, for_post_owner replaces owner, and ownername and timestamp are dropped. The
// second kGone is final, as two recorded uploads show.
TEST_F(CommandServiceTest, AGoneMemoryUploadGoesOnceMoreAsAPost) {
    service->setStatus(CloudService::kSignedIn);
    auto upload = command(CloudServiceCommand::kPut);
    upload->inputParameter->remoteFileName = "/FILE/a.txt";
    upload->inputParameter->cmdOption = std::make_shared<pf::Value::Dictionary>(pf::Value::Dictionary{
        {"timestamp", pf::Value("1")}, {"owner", pf::Value("old")}, {"ownername", pf::Value("Old")},
        {"for_post_owner", pf::Value("ann")}});
    service->doCommand(1, upload);
    ASSERT_EQ(service->uploads.size(), 2u);
    EXPECT_EQ(service->postOrPuts, (std::vector<int64_t>{0, 1}));
    const auto& second = service->uploads[1];
    EXPECT_EQ(second.at("for_post_remoteFileName").toString(), "/FILE/a.txt");
    EXPECT_EQ(second.at("owner").toString(), "ann");
    EXPECT_FALSE(second.contains("ownername"));
    EXPECT_FALSE(second.contains("timestamp"));
    EXPECT_EQ(upload->commandRes, ResultCode::kGone);

    auto elsewhere = command(CloudServiceCommand::kPut);
    elsewhere->inputParameter->remoteFileName = "/FILE/a.txt";
    elsewhere->inputParameter->cmdOption = std::make_shared<pf::Value::Dictionary>(
        pf::Value::Dictionary{{"for_post_remoteFileName", pf::Value("/FILE/b.txt")}});
    service->doCommand(1, elsewhere);
    EXPECT_EQ(elsewhere->inputParameter->remoteFileName, "/FILE/b.txt") << "the second try goes to the named path";
}

// The timestamp option counts milliseconds, so "1000" is one second after the epoch. Without the
// option the current time is used, with 5 seconds allowed for the run. In the local file maps an
// empty value is not stored.
TEST_F(CommandServiceTest, AccessTimeAndLocalFileMaps) {
    auto run = command(CloudServiceCommand::kGet);
    run->setInputOptionValue("1000", "timestamp");
    EXPECT_EQ(service->accessTime(*run), pf::Date(1));
    EXPECT_NEAR(service->accessTime(*command(CloudServiceCommand::kGet)).secondsSince1970,
                pf::Clock::currentTime(), 5);
    service->setDicLocalFileUK1Value("", "k");
    service->setDicLocalFileUK1Value("v", "k");
    EXPECT_EQ(service->dicLocalFileUK1(), (std::map<std::string, std::string>{{"k", "v"}}));
    EXPECT_TRUE(service->dicLocalFileUK2().empty());
}

TEST_F(CommandServiceTest, SuccessRenewsTheCachedMyFolderTime) {
    service->setStatus(CloudService::kSignedIn);
    auto config = adaptor->config();
    // The epoch serves as a mark: any renewal moves the time away from it. Three listings follow,
    // and the time may change only when checking is switched on and the command succeeds.
    config->disapperTimeMyFolder.set(pf::Date(0));
    service->doCommand(1, command(CloudServiceCommand::kLs));
    EXPECT_EQ(config->disapperTimeMyFolder.get(), pf::Date(0));
    config->isCanCheckTimeMyFolder = true;
    adaptor->answer("ls", 9);
    service->doCommand(1, command(CloudServiceCommand::kLs));
    EXPECT_EQ(config->disapperTimeMyFolder.get(), pf::Date(0));
    adaptor->answer("ls", 1);
    service->doCommand(1, command(CloudServiceCommand::kLs));
    // The renewed time lies more than an hour ahead, so it is an expiry and not the time of the
    // command.
    EXPECT_GT(config->disapperTimeMyFolder.get().secondsSince1970, pf::Clock::currentTime() + 3600);
}

// The cancel flag is shared by the whole process, so creating any service clears it. The batch
// stop belongs to one service: the new one starts without it while the older one keeps its own.
TEST_F(CommandServiceTest, CreationClearsTheCancelFlagAndEachServiceHasItsOwnBatchStop) {
    RequestWait::setCancelPressed(true);
    service->setBatchStopped(true);
    TestService fresh(adaptor);
    EXPECT_FALSE(RequestWait::cancelPressed());
    EXPECT_FALSE(fresh.batchStopped());
    EXPECT_TRUE(service->batchStopped());
}

}  // namespace
}  // namespace qv
