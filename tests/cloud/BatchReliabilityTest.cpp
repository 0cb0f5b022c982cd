// A batch upload survives the process being killed in the middle of it: a child process
// (this test program, started again) queues a file of three and a half pieces and replays it
// until the second piece is on the server, then is killed with SIGKILL. The test then reads
// the queue back in the same sandbox, as a restarted application would, and replays it: the
// upload resumes from the server's offset, and the server's file equals the source.
#include "ClientEmulatorTest.h"
#include "CloudServiceSDK/CloudService/BatchQueue.h"
#include "CloudServiceSDK/CloudService/BatchThread.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/DownloadOperation.h"
#include "CloudServiceSDK/CloudService/HistoryBuffer.h"
#include "CloudServiceSDK/CloudService/UploadOperation.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "server/RequestRecorder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace qv {
namespace {

constexpr size_t kPiece = 1048576;
constexpr size_t kSourceBytes = 3 * kPiece + kPiece / 2;
constexpr const char* kTarget = "/FILE/Photos/holiday.jpg";

pf::Bytes source() {
    pf::Bytes bytes(kSourceBytes);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i * 131 + i / 977) & 0xff);
    return bytes;
}

// The child's adaptor: tells the parent when the second piece is on the server, then
// waits to be killed.
class ReportingAdaptor : public RestStorageServiceAdaptor {
public:
    ReportingAdaptor(std::shared_ptr<StorageServiceConfig> config, int reportFd)
        : RestStorageServiceAdaptor(std::move(config)), reportFd_(reportFd) {}

    using RestStorageServiceAdaptor::put;
    int64_t put(const std::string& path, int64_t& uploaded, int64_t total, const std::string& md5,
                const Buffer& piece, const std::string& type, bool post, ProgressReceiver* progress,
                const CommandOptions& option) override {
        const int64_t result = RestStorageServiceAdaptor::put(path, uploaded, total, md5, piece, type, post, progress, option);
        if (result == 1 && ++pieces_ == 2) {
            const char done = '2';
            (void)::write(reportFd_, &done, 1);
            for (;;) ::pause();
        }
        return result;
    }

private:
    int reportFd_;
    int pieces_ = 0;
};

class BatchReliabilityTest : public test::ClientEmulatorTest {};

// Runs only inside the child the test below starts.
TEST_F(BatchReliabilityTest, ChildUploadsUntilKilled) {
    const char* home = std::getenv("QV_RELIABILITY_HOME");
    if (!home) GTEST_SKIP() << "runs as the child of KilledMidUploadResumesWithNothingLost";
    pf::Sandbox::setHome(home);
    pf::UserDefaults::standard().reload();  // the parent's server address
    auto parentConfig = std::make_shared<StorageServiceConfig>();
    parentConfig->applyServerSettings();
    parentConfig->maxUploadSize = kPiece;
    auto reporting = std::make_shared<ReportingAdaptor>(parentConfig, std::stoi(std::getenv("QV_RELIABILITY_FD")));
    pf::Value::Dictionary information;
    ASSERT_EQ(reporting->login("", information, signInOptions("ann", "secret1")), 1);

    BatchQueue queue(std::make_shared<HistoryBuffer>());
    queue.readBatchQueueAndCommandHistory();
    BatchThread::Service service;
    service.doCommand = [&](const std::shared_ptr<CloudServiceCommand>& command) {
        UploadOperation::putByFile(*reporting, *command);
    };
    service.wait = [](double, std::stop_token) { return true; };
    BatchThread worker(queue, service);
    worker.runBatch();
    for (;;) ::pause();
}

TEST_F(BatchReliabilityTest, KilledMidUploadResumesWithNothingLost) {
    if (std::getenv("QV_RELIABILITY_HOME")) GTEST_SKIP();
    ASSERT_EQ(signIn(), 1);
    config->maxUploadSize = kPiece;
    const pf::Bytes content = source();
    const std::string picked = tmp() + "/picked.jpg";
    ASSERT_TRUE(pf::FileUtil::writeAtomically(picked, content));
    {
        BatchQueue queue(std::make_shared<HistoryBuffer>());
        auto command = CommandFactory::makePutCommand("", kTarget, nullptr);
        command->applicationType = "file";
        command->postOrPut = 1;
        command->inputParameter->displayName = "holiday.jpg";
        ASSERT_TRUE(queue.addCommandMovingFile(*command, picked));
        queue.flush();
    }

    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const std::string home = "QV_RELIABILITY_HOME=" + pf::Sandbox::home();
    const std::string fd = "QV_RELIABILITY_FD=" + std::to_string(report[1]);
    std::vector<std::string> environment = {home, fd};
    for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=BatchReliabilityTest.ChildUploadsUntilKilled";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
    ::close(report[1]);

    char done = 0;
    ASSERT_EQ(::read(report[0], &done, 1), 1) << "the child never finished its second piece";
    ::close(report[0]);
    server->recorder().clear();
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    // The restart: the queue is read back from its file and replayed.
    BatchQueue queue(std::make_shared<HistoryBuffer>());
    queue.readBatchQueueAndCommandHistory();
    ASSERT_EQ(queue.getBatchCount(), 1);
    bool popped = false;
    const auto command = queue.popCommand(popped);
    ASSERT_TRUE(command);
    UploadOperation::putByFile(*adaptor, *command);
    ASSERT_EQ(command->commandRes, 1);
    queue.delCommand();

    const auto requests = server->recorder().requests();
    ASSERT_EQ(requests.size(), 3u) << "the status query and the two pieces left";
    EXPECT_NE(requests[1].target.find("size=" + std::to_string(kSourceBytes)), std::string::npos);
    for (const auto& [name, value] : requests[1].headers) {
        if (name == "x-xqs-file-write-range") {
            EXPECT_EQ(value, "2097152-3145727") << "resumed at the server's offset";
        }
    }
    HistoryBuffer history;
    auto back = CommandFactory::makeGetCommand("", kTarget, nullptr);
    back->applicationType = "file";
    DownloadOperation::get({*adaptor, history, {}}, *back);
    ASSERT_EQ(back->commandRes, 1);
    EXPECT_EQ(*back->outputParameter->memoryData, content) << "nothing lost, nothing twice";
}

}  // namespace
}  // namespace qv
