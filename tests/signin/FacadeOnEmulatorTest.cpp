// The storage facade's publish, net-print, job-list and batch operations against
// quorvane-server in process, signed in through the facade as the login screen signs in.
#include "storage/files/NetPrintInfo.h"
#include "storage/facade/StorageServiceLogic.h"

#include "EmulatorScreenTest.h"

#include "CloudServiceSDK/CloudService/BatchQueue.h"
#include "CloudServiceSDK/CloudService/BatchThread.h"
#include "CloudServiceSDK/CloudService/CloudArchive.h"
#include "CloudServiceSDK/CloudService/CloudService.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "CloudServiceSDK/CloudService/TaskInfo.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/time/RunLoop.h"
#include "server/FaultInjector.h"
#include "server/ObjectStore.h"
#include "server/WirePaths.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace qv {
namespace {

// Starts each test from a signed-in session of `ann` with one known file, `report.pdf`, in her
// folder and an empty request log. The helpers work on both ends: they put files and faults into
// the server, and read back the requests it got and the alerts the app showed.
class FacadeOnEmulatorTest : public test::EmulatorScreenTest {
protected:
    // The order counts: the identity must be stored before `commonLogin` can use it, and the log
    // is cleared last so that tests don't find the sign-in's requests. A failed ASSERT here keeps
    // the test body from running without a session.
    void SetUp() override {
        EmulatorScreenTest::SetUp();
        show(std::make_shared<QVViewController>());
        storeIdentity("ann", "secret1");
        ASSERT_EQ(StorageServiceLogic::commonLogin(false), 1);
        putServerFile("report.pdf", "%PDF-1.4 a report");
        server->recorder().clear();
    }

    // A file of ann's My Folder, put straight into the emulator's store.
    void putServerFile(const std::string& name, const std::string& content) {
        // The prefix keeps this source file apart from the local files that `queueUpload` writes
        // under the plain name in the same directory.
        const std::string source = pf::Sandbox::tmp() + "/server-" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the store reads the file.
        std::ofstream(source, std::ios::binary) << content;
        qvserver::StoredObject meta;
        meta.owner = meta.author = "ann";
        meta.ownername = meta.authorname = "Ann";
        auto& store = server->store();
        (void)store.putFile(qvserver::WirePaths::myRootOf(store, "K100", "ann").id, name, source, meta);
    }
    // Adds a rule for one method and path. A test that wants the emulator's real answer again has
    // to clear the rules itself.
    void fault(const std::string& method, const std::string& path, int status, const std::string& body = {}) {
        qvserver::FaultRule rule;
        rule.method = method;
        rule.pathPattern = path;
        rule.status = status;
        rule.body = body;
        server->faults().add(rule);
    }
    // The alert on screen as "title / message", closed; "(none)" without one.
    std::string takeAlert() {
        // Lets pending work finish first, so that an alert still on its way is not reported as
        // `(none)`.
        driver.settle();
        auto alert = driver.visibleAlert();
        if (!alert) return "(none)";
        // The text is read before the alert is closed. Closing it by its first action leaves the
        // screen free for the next case of a loop.
        const std::string text = alert->title() + " / " + alert->message();
        if (!alert->actions().empty()) (void)driver.tapAlertAction(alert->actions().front()->title());
        return text;
    }
    const qvserver::RecordedRequest* lastRequest(const std::string& method, const std::string& target) const {
        // Keeps the list alive after the return, because the result points into it. The pointer
        // holds only until the next call on the same thread, which refills the list; use one
        // result before asking for another.
        static thread_local std::vector<qvserver::RecordedRequest> kept;
        kept = server->recorder().requests();
        // Walks from the newest request backwards, so a repeated call yields its latest request.
        // Method and target must match exactly, and null means there was none.
        for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
            if (it->method == method && it->target == target) return &*it;
        }
        return nullptr;
    }
};

// True only for exactly `length` hex digits in either case; a shorter, longer or mixed text fails.
bool isHex(const std::string& text, size_t length) {
    return text.size() == length && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

TEST_F(FacadeOnEmulatorTest, PublishFillsTheCallersDictionaryFromTheAnswer) {
    // The entry put in beforehand shows that the answer is merged into the caller's map and does
    // not replace it.
    pf::StringMap result{{"kept", "yes"}};
    // The numbers 7, 3 and 1 differ so that a mix-up would show: they must come back below as the
    // valid-day, download-limit and needpass headers, in that order.
    ASSERT_EQ(StorageServiceLogic::publishFile("/FILE/report.pdf", 7, 3, 1, result), 1);
    EXPECT_EQ(result["kept"], "yes");
    EXPECT_EQ(result["period"], "7");
    EXPECT_TRUE(result["validDay"].ends_with(" GMT")) << result["validDay"];
    EXPECT_TRUE(isHex(result["downloadUrl"], 24)) << result["downloadUrl"];
    EXPECT_TRUE(isHex(result["downloadPassword"], 8)) << result["downloadPassword"];
    const auto* sent = lastRequest("POST", "/MAKEURL");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(header(*sent, "x-xqs-makeurl-valid-day"), "7");
    EXPECT_EQ(header(*sent, "x-xqs-makeurl-download-limit"), "3");
    EXPECT_EQ(header(*sent, "x-xqs-makeurl-needpass"), "1");
    EXPECT_EQ(takeAlert(), "(none)");

    struct Case {
        const char* name;
        const char* path;
        int64_t times;
        int64_t result;
        const char* alert;
    };
    const Case refusals[] = {
        {"a missing file", "/FILE/gone.pdf", 1, 9, "(none)"},
        {"no download allowed", "/FILE/report.pdf", 0, 26, "message_error_bad_requst_400 / "},
    };
    // A refusal must leave the caller's map empty, so a caller may not expect partial results.
    // Whether an alert appears depends on the code: 9 comes back silently, while 26 has already
    // been shown to the user.
    for (const Case& c : refusals) {
        pf::StringMap untouched;
        EXPECT_EQ(StorageServiceLogic::publishFile(c.path, 1, c.times, 0, untouched), c.result) << c.name;
        EXPECT_TRUE(untouched.empty()) << c.name;
        EXPECT_EQ(takeAlert(), c.alert) << c.name;
    }
}

TEST_F(FacadeOnEmulatorTest, NetPrintMessagesAndTheJobList) {
    // Gives the keys texts of their own, so that the alerts below tell which message was picked.
    // Keys without an entry, such as `word_netprint_result`, show up as themselves.
    pf::Localization::setTable({{"message_file_print_login_success", "registered"},
                                {"message_can_not_plan_for_big_file_size", "bad keeping time"},
                                {"menu_file_netprint", "ネットプリント"}});
    struct Case {
        const char* name;
        const char* path;
        const char* day;
        bool networkDown;
        int64_t result;
        const char* alert;
    };
    // Result 1 does not mean that the file was registered. The missing file returns 1 as well, and
    // only the alert's message separates the two: the service answered, and its explanation is the
    // outcome.
    const Case cases[] = {
        {"registered", "/FILE/report.pdf", "3", false, 1, "word_netprint_result / registered"},
        {"a missing file, with the service's explanation", "/FILE/gone.pdf", "3", false, 1,
         "word_netprint_result / The file does not exist"},
        {"a keeping time the service refuses", "/FILE/report.pdf", "8", false, 26, "message_error_bad_requst_400 / "},
        {"no network", "/FILE/report.pdf", "3", true, 3, "Network Error / Can't connect to network."},
    };
    for (const Case& c : cases) {
        // Set in each round, so that the case without network does not depend on its place in the
        // table.
        pf::Reachability::forceStatus(c.networkDown ? pf::Reachability::Status::notReachable
                                                    : pf::Reachability::Status::reachableViaWiFi);
        EXPECT_EQ(StorageServiceLogic::netPrint(c.path, "", c.day), c.result) << c.name;
        EXPECT_EQ(takeAlert(), c.alert) << c.name;
    }
    // The last case left the network down, and the calls below need it.
    pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);

    // The request succeeds with status 200 while the body carries detail -2 and an empty
    // explanation. With no text from the service to show, the alert falls back to the app's own
    // message, here `bad keeping time`.
    fault("POST", "/NETPRINT", 200,
          "<NetPrintResult><ResultInfo><detail>-2</detail><faultdetail></faultdetail></ResultInfo></NetPrintResult>");
    EXPECT_EQ(StorageServiceLogic::netPrint("/FILE/report.pdf", "", "3"), 1) << "the service's own refusal";
    EXPECT_EQ(takeAlert(), "word_netprint_result / bad keeping time");
    server->faults().clear();

    // Of the five `netPrint` calls above only the first registered a job: the others failed on the
    // file, the keeping time, the network and the injected refusal. Hence a list of exactly one.
    std::vector<std::shared_ptr<NetPrintInfo>> jobs;
    ASSERT_EQ(StorageServiceLogic::getNetPrintInfo(jobs), 1);
    ASSERT_EQ(jobs.size(), 1u) << "the one registration";
    EXPECT_EQ(jobs[0]->fileName, "report.pdf");
    // `printID` is optional; `value_or` makes a missing ID fail in the same way as an empty one.
    EXPECT_FALSE(jobs[0]->printID.value_or("").empty());
    const auto* listed = lastRequest("GET", "/NETPRINT");
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(header(*listed, "x-xqs-app-type"), "ネットプリント") << "the localised name, in UTF-8";
    EXPECT_EQ(takeAlert(), "(none)");

    // A `faultString` in an answer with status 200 still counts as a failure: the result is 2, the
    // list stays empty, and the service's text becomes the alert's title with no message.
    fault("GET", "/NETPRINT", 200, "<NetPrintResult><faultString>print service closed</faultString></NetPrintResult>");
    std::vector<std::shared_ptr<NetPrintInfo>> refused;
    EXPECT_EQ(StorageServiceLogic::getNetPrintInfo(refused), 2);
    EXPECT_TRUE(refused.empty());
    EXPECT_EQ(takeAlert(), "print service closed / ");
}

// ---- the persisted upload queue

class BatchControlsTest : public FacadeOnEmulatorTest {
protected:
    void SetUp() override {
        FacadeOnEmulatorTest::SetUp();
        auto& center = pf::NotificationCenter::defaultCenter();
        // Each registration is owned by a `ScopedObserver` in the vector, so emptying the vector
        // ends them.
        observers.emplace_back(center, center.addObserver(std::string(CloudService::kBatchStarted),
                                                          [this](const pf::Notification&) { ++started; }));
        observers.emplace_back(center, center.addObserver(std::string(CloudService::kBatchStopped),
                                                          [this](const pf::Notification&) { ++stopped; }));
    }
    void TearDown() override {
        // The callbacks use `this`, so they are dropped before the base class takes its
        // surroundings down.
        observers.clear();
        FacadeOnEmulatorTest::TearDown();
    }

    // Queues an upload of a new local file, as an upload in batch mode does.
    std::shared_ptr<CloudServiceCommand> queueUpload(const std::string& name) {
        const std::string local = pf::Sandbox::tmp() + "/" + name;
        std::ofstream(local, std::ios::binary) << "queued " << name;
        auto upload = CommandFactory::makePutCommand(local, "/FILE/" + name, nullptr);
        upload->applicationType = "file";
        upload->postOrPut = 1;
        upload->inputParameter->displayName = name;
        // Run as a batch, the command goes into the queue and is counted by `getBatchCount`. It is
        // returned as well, so that a test can look at its `localpath` later.
        service->doCommand(CloudService::kRunBatch, upload);
        return upload;
    }
    bool serverHas(const std::string& name) {
        auto& store = server->store();
        return store.child(qvserver::WirePaths::myRootOf(store, "K100", "ann").id, name).has_value();
    }
    // Turns the main loop and moves the clock on whenever the worker waits, until `done`.
    bool runWorkerUntil(const std::function<bool()>& done) {
        // The limit of 200 turns makes a worker that never finishes end in `false` and not in a
        // hanging test.
        for (int turn = 0; turn < 200 && !done(); ++turn) {
            (void)pf::RunLoop::main()->runSlice(0.01);
            // The clock moves only once the worker is seen sleeping on it. Advancing earlier could
            // pass before the wait begins, and the worker would then sleep on.
            if (clock_->waitForSleeper(BatchThread::kThreadName, 0.05)) clock_->advance(BatchThread::kStartWaitSeconds);
        }
        // Asked once more, so that work completed in the last turn still counts.
        return done();
    }

    std::vector<pf::ScopedObserver> observers;
    std::atomic<int> started{0};
    std::atomic<int> stopped{0};
};

TEST_F(BatchControlsTest, TheUsersStopHoldsUntilAForcedStart) {
    EXPECT_EQ(StorageServiceLogic::forceStopBatch(), 1);
    EXPECT_TRUE(StorageServiceLogic::isForceStop());
    EXPECT_EQ(stopped.load(), 1);

    queueUpload("queued.txt");
    // Returns 1 although no batch starts, so the result can't be used to tell whether uploads are
    // running. The stop flag, the unchanged `started` count and the entry still queued show it.
    EXPECT_EQ(StorageServiceLogic::startBatch(false), 1);
    EXPECT_TRUE(StorageServiceLogic::isForceStop()) << "an ordinary start leaves the user's stop";
    EXPECT_EQ(started.load(), 0);
    EXPECT_EQ(service->getBatchCount(), 1);

    EXPECT_EQ(StorageServiceLogic::startBatch(true), 1);
    EXPECT_FALSE(StorageServiceLogic::isForceStop());
    EXPECT_EQ(started.load(), 1);
    // Waits until the queue is empty, and the server is then asked for the file, since an empty
    // queue alone would not prove an upload.
    EXPECT_TRUE(runWorkerUntil([&] { return service->getBatchCount() == 0; }));
    EXPECT_TRUE(serverHas("queued.txt"));
}

TEST_F(BatchControlsTest, CancellingOneEntryOrAll) {
    (void)StorageServiceLogic::forceStopBatch();
    // The stop set just before keeps the worker from emptying the queue while its entries are
    // being counted and cancelled.
    const auto first = queueUpload("one.txt");
    const auto second = queueUpload("two.txt");
    queueUpload("three.txt");
    ASSERT_EQ(service->getBatchCount(), 3);
    // Taken before the first cancel. The queue keeps the order of queuing, so entry 0 is
    // `one.txt`, the command held in `first`.
    const auto entries = service->batchQueue();

    StorageServiceLogic::cancelCommand(entries[0]);
    EXPECT_EQ(service->getBatchCount(), 2);
    EXPECT_FALSE(pf::FileUtil::exists(first->localpath)) << "its command file goes";
    EXPECT_TRUE(StorageServiceLogic::isForceStop()) << "the user's stop stays";

    // Null stands for all entries. Unlike the single cancel, it empties the queue but leaves the
    // local files where they are.
    StorageServiceLogic::cancelCommand(nullptr);
    EXPECT_EQ(service->getBatchCount(), 0);
    EXPECT_TRUE(pf::FileUtil::exists(second->localpath)) << "forced logout deletes the rest";
    // Writes out what the store still holds back; otherwise the file read next could show the
    // state before the cancel.
    service->batchStore().flush();
    const auto stored = CloudArchive::readFile(service->commandDataFilePath());
    // An array must be there and be empty. A missing or unreadable file fails the ASSERT, so it
    // can't pass for an emptied queue.
    ASSERT_TRUE(stored && stored->asArray());
    EXPECT_TRUE(stored->asArray()->empty());
}

}  // namespace
}  // namespace qv
