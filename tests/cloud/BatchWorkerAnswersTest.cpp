// The batch worker's rule for each result, reached through the server's answers: two file
// uploads A and B are queued in a signed-in service, the emulator's fault rules shape the
// answer to A's first upload request, and a worker wired to the service as the service wires
// its own replays the queue, its waits recorded instead of slept.
#include "ClientEmulatorTest.h"
#include "RecordedBatchWorker.h"
#include "CloudServiceSDK/CloudService/BatchQueue.h"
#include "CloudServiceSDK/CloudService/BatchThread.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/TaskInfo.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "server/FaultInjector.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace qv {
namespace {

// What A's first upload request gets instead of the real answer.
struct FirstAnswer {
    std::optional<int> status;  // none: the real answer
    std::string body;
    bool held = false;        // held until the batch stop cancels it
    bool localFileGone = false;  // A's local file is deleted before the run

    static FirstAnswer answered(int code, std::string text = {}) { return {code, std::move(text), false, false}; }
    static FirstAnswer heldAnswer() { return {std::nullopt, {}, true, false}; }
    static FirstAnswer noLocalFile() { return {std::nullopt, {}, false, true}; }
};

struct AnswerCase {
    std::string name;
    std::string targetOfA;
    FirstAnswer first;
    std::vector<std::string> events;  // the worker's waits, each command's result, its ending
    std::vector<std::string> left;    // still queued afterwards
};

class BatchWorkerAnswersTest : public test::ClientEmulatorTest {
protected:
    void TearDown() override {
        service.reset();
        ClientEmulatorTest::TearDown();
    }

    void signIn() {
        service.reset();  // waits for its worker's run to end
        service = std::make_unique<QuorvaneCloudService>(adaptor);
        // The service's own worker stays idle: the test runs one over the same queue, whose
        // run stands for the service's (the stop flag is cleared as a run start clears it).
        service->stopBatch();
        service->setBatchStopped(false);
        service->setDefaultUploadFolderSource([](QuorvaneCloudService::UploadFolderKind) { return "/FOLDER/Photos/"; });
        for (auto command : {CommandFactory::makeConnectCommand(), CommandFactory::makeLoginCommand("")}) {
            if (command->commandType == CloudServiceCommand::kLogin) {
                command->inputParameter->cmdOption = signInOptions("ann", "secret1");
            }
            service->doCommand(CloudService::kRunNow, command);
            ASSERT_EQ(command->commandRes, 1);
        }
    }

    void queueUpload(const std::string& displayName, const std::string& target) {
        const std::string local = tmp() + "/" + std::to_string(++files_) + "-" + displayName;
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(local, "content of " + displayName));
        auto upload = CommandFactory::makePutCommand(local, target, nullptr);
        upload->applicationType = "file";
        upload->postOrPut = 1;
        upload->inputParameter->displayName = displayName;
        service->doCommand(CloudService::kRunBatch, upload);
        if (displayName == "A.jpg") localOfA_ = local;
    }

    // Runs the service's queue with a worker wired to the service as the service wires its
    // own, its waits recorded instead of slept. Stops the batch once while A's held request
    // waits on the server.
    std::vector<std::string> runQueue(const FirstAnswer& first) {
        if (first.localFileGone) pf::FileUtil::remove(localOfA_);
        test::RecordedBatchWorker worker(
            service->batchStore(),
            [this](const std::shared_ptr<CloudServiceCommand>& command) {
                service->doCommand(command);
                return command->inputParameter->remoteFileName + " " + std::to_string(command->commandRes);
            },
            [this](CloudServiceCommand& command) { service->convertToDefaultUploadSet(command); });
        bool stopSent = false;
        auto events = worker.run([&] {
            if (!first.held || !server->faults().waiting()) return;
            if (!stopSent) service->setBatchStopped(true);
            stopSent = true;
            // The client clears the flag once it has cancelled: then let the server go on.
            if (!service->batchStopped()) server->faults().interrupt();
        });
        server->faults().resume();
        return events;
    }

    std::vector<std::string> left() const {
        std::vector<std::string> names;
        for (const auto& entry : service->batchQueue()) names.push_back(entry->displayName);
        return names;
    }

    std::unique_ptr<QuorvaneCloudService> service;

private:
    std::string localOfA_;
    int files_ = 0;
};

// The rows whose first run of A fails with `result` share their course.
std::vector<std::string> withResult(std::vector<std::string> events, int result) {
    events[1] = "/FILE/A.jpg " + std::to_string(result);
    return events;
}

TEST_F(BatchWorkerAnswersTest, EveryResultHasItsRule) {
    const std::string pe = "<Error><Code>PE001</Code></Error>";
    auto stopped = [](int result) {
        return std::vector<std::string>{"wait 1", "/FILE/A.jpg " + std::to_string(result), "stop"};
    };
    const std::vector<std::string> both = {"A.jpg", "B.jpg"};
    const std::vector<std::string> tailAndWait = {
        "wait 1", "/FILE/A.jpg 0", "wait 10", "wait 1", "/FILE/B.jpg 1", "wait 1", "/FILE/A.jpg 1", "wait 1",
        "finished", "completed /FILE/B.jpg /FILE/A.jpg"};
    const std::vector<AnswerCase> cases = {
        {"1 removes", "/FILE/A.jpg", FirstAnswer{},
         {"wait 1", "/FILE/A.jpg 1", "wait 1", "/FILE/B.jpg 1", "wait 1", "finished", "completed /FILE/A.jpg /FILE/B.jpg"},
         {}},
        {"29 drops", "/FILE/A.jpg", FirstAnswer::noLocalFile(),
         {"wait 1", "/FILE/A.jpg 29", "wait 1", "/FILE/B.jpg 1", "wait 1", "finished", "completed /FILE/B.jpg"}, {}},
        {"4 keeps at the head", "/FILE/A.jpg", FirstAnswer::heldAnswer(),
         {"wait 1", "/FILE/A.jpg 4", "wait 1", "/FILE/A.jpg 1", "wait 1", "/FILE/B.jpg 1", "wait 1", "finished",
          "completed /FILE/A.jpg /FILE/B.jpg"},
         {}},
        {"8 stops", "/FILE/A.jpg", FirstAnswer::answered(507), stopped(8), both},
        {"11 stops", "/FILE/A.jpg", FirstAnswer::answered(413), stopped(11), both},
        {"16 stops", "/FILE/A.jpg", FirstAnswer::answered(401, pe), stopped(16), both},
        {"19 stops", "/FILE/A.jpg", FirstAnswer::answered(500), stopped(19), both},
        {"2 tails and waits", "/FILE/A.jpg", FirstAnswer::answered(503), withResult(tailAndWait, 2), {}},
        {"22 tails and waits", "/FILE/A.jpg", FirstAnswer::answered(410), withResult(tailAndWait, 22), {}},
        {"22 in a share folder moves to the default folder at once", "/SHAREFILE/Team/A.jpg", FirstAnswer::answered(410),
         {"wait 1", "/SHAREFILE/Team/A.jpg 22", "wait 1", "/FILE/B.jpg 1", "wait 1", "/FILE/Photos/A.jpg 1", "wait 1",
          "finished", "completed /FILE/B.jpg /FILE/Photos/A.jpg"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signIn();
        queueUpload("A.jpg", c.targetOfA);
        queueUpload("B.jpg", "/FILE/B.jpg");
        if (c.first.status || c.first.held) {
            qvserver::FaultRule rule;
            rule.method = "POST";
            rule.pathPattern = "*/A.jpg";
            rule.status = c.first.status;
            rule.body = c.first.body;
            if (c.first.held) rule.delay = std::chrono::minutes(10);
            rule.remaining = 1;
            server->faults().add(rule);
        }
        EXPECT_EQ(runQueue(c.first), c.events);
        EXPECT_EQ(left(), c.left);
        service->cancelCommand(nullptr);
        server->faults().clear();
    }
}

}  // namespace
}  // namespace qv
