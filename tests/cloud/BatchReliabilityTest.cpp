// The upload queue survives the process being killed. A child process (the helper
// cloud_upload_queue_child, built beside this program) signs in to the emulator, queues files
// and uploads them; the test kills it with SIGKILL and then, as a restarted application,
// runs the child again in the same sandbox until its queue is empty.
//
// The kill instants are drawn over the span of a whole run: QV_KILL_COUNT of them (20 unless
// set, 4 in a sanitizer build) with the seed QV_KILL_SEED (fixed unless set; scripts/kill-test
// draws a new one).
#include "ClientEmulatorTest.h"
#include "CloudServiceSDK/CloudService/BatchQueue.h"
#include "CloudServiceSDK/CloudService/CloudArchive.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/DownloadOperation.h"
#include "CloudServiceSDK/CloudService/HistoryBuffer.h"
#include "CloudServiceSDK/CloudService/UploadOperation.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/security/Digest.h"
#include "server/ObjectStore.h"
#include "server/RequestRecorder.h"
#include "server/WirePaths.h"
#include "support/ReportingChild.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace qv {
namespace {

constexpr size_t kPiece = StorageServiceConfig::kPieceBytes;

pf::Bytes pattern(size_t size, uint32_t seed) {
    pf::Bytes bytes(size);
    uint32_t state = seed;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

// One run of the helper, reporting on a pipe of its own.
class Child : public qvtest::ReportingChild {
public:
    Child(const std::string& sources, const std::string& target, int pauseAfterPieces = 0)
        : ReportingChild(arguments(sources, target, pauseAfterPieces)) {}

private:
    static std::vector<std::string> arguments(const std::string& sources, const std::string& target,
                                              int pauseAfterPieces) {
        std::vector<std::string> all = {QV_UPLOAD_QUEUE_CHILD, pf::Sandbox::home(), sources, target,
                                        std::to_string(kPiece), std::to_string(kReportFd)};
        if (pauseAfterPieces > 0) all.push_back(std::to_string(pauseAfterPieces));
        return all;
    }
};

class BatchReliabilityTest : public test::ClientEmulatorTest {
protected:
    void SetUp() override {
        ClientEmulatorTest::SetUp();
        ASSERT_EQ(signIn(), 1);
        config->maxUploadSize = kPiece;
    }

    std::string sources() const { return tmp() + "/picked"; }

    // The files a run queues, by name with their MD5: empty, one byte, around a piece,
    // several pieces and twenty small ones.
    std::map<std::string, std::string> writeSources(uint32_t run) const {
        std::vector<std::pair<std::string, size_t>> sizes = {{"empty.bin", 0},           {"one.bin", 1},
                                                             {"below.bin", kPiece - 1},  {"piece.bin", kPiece},
                                                             {"above.bin", kPiece + 1},  {"large.bin", 5 * kPiece}};
        for (int i = 0; i < 20; ++i) sizes.emplace_back("small-" + std::to_string(10 + i) + ".bin", 4096);
        EXPECT_TRUE(pf::FileUtil::createDirectories(sources()));
        std::map<std::string, std::string> digests;
        uint32_t seed = run * 100;
        for (const auto& [name, size] : sizes) {
            const pf::Bytes content = pattern(size, ++seed);
            // Plain writes (no flush to disk): the sources only need to outlive the child.
            EXPECT_TRUE(pf::FileUtil::append(pf::FileUtil::join(sources(), name), content));
            digests[name] = pf::Digest::md5Hex(content);
        }
        return digests;
    }

    // Every file is on the server once, equal to its source, and the client keeps nothing.
    void expectUploadedOnceAndNothingLeft(const std::string& folder, const std::map<std::string, std::string>& digests) {
        // Read from the emulator's store: every object in the folder, duplicates too.
        auto& store = server->store();
        const auto runFolder = store.child(qvserver::WirePaths::myRootOf(store, "K100", "ann").id, folder);
        ASSERT_TRUE(runFolder);
        const auto objects = store.children(runFolder->id);
        std::map<std::string, std::string> held;
        for (const auto& object : objects) {
            held[object.name] = pf::Digest::md5HexOfFile(store.contentPath(object.id).string()).value_or("");
        }
        EXPECT_EQ(objects.size(), digests.size()) << "each file once";
        EXPECT_EQ(held, digests);
        // The server's copies go, so that many runs take no more room than one.
        store.remove(runFolder->id);

        const auto listed = [](const std::string& path) {
            auto inFolder = pf::FileUtil::list(path).value_or(std::vector<std::string>());
            std::sort(inFolder.begin(), inFolder.end());
            return inFolder;
        };
        const std::string queueFolder = tmp() + "/do_not_delete_command";
        EXPECT_EQ(listed(queueFolder), (std::vector<std::string>{"cmd", "command.data"}));
        EXPECT_EQ(listed(queueFolder + "/cmd"), std::vector<std::string>{});
        EXPECT_EQ(listed(tmp() + "/do_not_delete_moved"), std::vector<std::string>{});
        EXPECT_EQ(listed(sources()), std::vector<std::string>{});
        const auto queue = CloudArchive::readFile(queueFolder + "/command.data");
        ASSERT_TRUE(queue && queue->asArray());
        EXPECT_TRUE(queue->asArray()->empty());
    }
};

// Killed after its second piece of three and a half: the restart resumes from the server's
// offset, and the server's file equals the source.
TEST_F(BatchReliabilityTest, KilledMidUploadResumesFromTheServersOffset) {
    constexpr size_t kSourceBytes = 3 * kPiece + kPiece / 2;
    constexpr const char* kTarget = "/FILE/Photos/holiday.jpg";
    const pf::Bytes content = pattern(kSourceBytes, 7);
    const std::string picked = tmp() + "/holiday.jpg";
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(picked, content));
    {
        BatchQueue queue(std::make_shared<HistoryBuffer>());
        auto command = CommandFactory::makePutCommand("", kTarget, nullptr);
        command->applicationType = "file";
        command->postOrPut = 1;
        command->inputParameter->displayName = "holiday.jpg";
        ASSERT_TRUE(queue.addCommandMovingFile(*command, picked));
        queue.flush();
    }

    Child child(sources(), "/FILE/Photos", 2);
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.nextReport(), 'r');
    ASSERT_EQ(child.nextReport(), 'p') << "the child never finished its second piece";
    server->recorder().clear();
    child.kill();
    ASSERT_EQ(child.reap(), -SIGKILL);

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

// Killed at any instant of a run (queueing, the queue's own writes, a status query, a piece
// in flight, between commands), the restarted child loses no file it had queued and sends
// none twice: a file whose upload the server finished before the kill, but the queue had not
// noted, goes again under the same name and replaces the server's copy, so the server holds
// it once.
TEST_F(BatchReliabilityTest, AQueuedUploadSurvivesAKillAtAnyInstant) {
    const unsigned seed = qvtest::environmentNumber("QV_KILL_SEED", 20260214);
    const unsigned kills = qvtest::environmentNumber("QV_KILL_COUNT", QV_DEFAULT_KILLS);
    std::printf("kill test: %u kills drawn with seed %u\n", kills, seed);
    std::mt19937 random(seed);

    // A run to its end: its length is the span the kill instants are drawn from.
    auto digests = writeSources(0);
    Child whole(sources(), "/FILE/kill0");
    ASSERT_TRUE(whole.started());
    ASSERT_EQ(whole.nextReport(), 'r');
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(whole.finish(), 0);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    std::printf("a whole run takes %.0f ms\n", static_cast<double>(span.count()) / 1000.0);
    expectUploadedOnceAndNothingLeft("kill0", digests);

    std::uniform_int_distribution<int64_t> instants(0, span.count());
    for (unsigned run = 1; run <= kills; ++run) {
        const std::string folder = "kill" + std::to_string(run);
        const auto instant = std::chrono::microseconds(instants(random));
        SCOPED_TRACE("kill " + std::to_string(run) + " of seed " + std::to_string(seed) + " at " +
                     std::to_string(instant.count()) + " us");
        digests = writeSources(run);
        {
            Child killed(sources(), "/FILE/" + folder);
            ASSERT_TRUE(killed.started());
            ASSERT_EQ(killed.nextReport(), 'r');
            // The instant of the kill, drawn above: not a wait for something to happen.
            std::this_thread::sleep_for(instant);
            killed.kill();
            const int status = killed.reap();
            ASSERT_TRUE(status == -SIGKILL || status == 0) << status;
        }
        Child restarted(sources(), "/FILE/" + folder);
        ASSERT_TRUE(restarted.started());
        ASSERT_EQ(restarted.finish(), 0);
        expectUploadedOnceAndNothingLeft(folder, digests);
        if (HasFatalFailure() || HasNonfatalFailure()) return;
    }
}

}  // namespace
}  // namespace qv
