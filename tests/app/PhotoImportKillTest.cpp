// The photo import killed while it hands picked files to the upload queue: a child process
// (tests/app/child) does the handover with every file it writes limited to a size, so that the
// first write beyond it kills it; the limits put the kill at the handover's first write, at
// later ones, and nowhere. A fresh queue read from the child's sandbox must then account for
// every picked file once: still where the picker left it, or queued with its bytes.
#include "CloudServiceSDK/CloudService/BatchQueue.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "CloudServiceSDK/CloudService/HistoryBuffer.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The child's exit status, or the negated signal that ended it.
int runImportChild(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1000;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1000;
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

// How many times each text is the bytes of a file the queue will upload.
std::map<std::string, int> queuedUploadTexts() {
    qv::BatchQueue queue(std::make_shared<qv::HistoryBuffer>());
    queue.readBatchQueueAndCommandHistory();
    std::map<std::string, int> texts;
    for (const auto& entry : queue.batchQueue()) {
        const auto command = qv::CloudServiceCommand::read2Cmd(entry->realFileName());
        const std::string file = command && command->inputParameter ? command->inputParameter->realLocalFileName() : "";
        ++texts[pf::FileUtil::readText(file).value_or("<no file>")];
    }
    return texts;
}

TEST(PhotoImportKillTest, EveryPickedFileIsWhereItWasOrQueuedWhereverTheKillFalls) {
    constexpr int kPicked = 3;
    struct Case {
        unsigned long long limit;
        bool killed;
    };
    // 0: the first write of the handover (the queue's journal); 120 bytes: the first command
    // file (about 900 bytes), after its journal line; 600 bytes: the queue file naming all
    // three; no limit: no kill.
    const std::vector<Case> cases = {{0, true}, {120, true}, {600, true}, {1ULL << 40, false}};
    for (const auto& c : cases) {
        const pf::TemporarySandbox sandbox;
        pf::UserDefaults::standard().reload();
        std::vector<std::string> arguments = {QV_PHOTO_IMPORT_CHILD, pf::Sandbox::home(), std::to_string(c.limit)};
        std::vector<std::string> texts;
        for (int i = 0; i < kPicked; ++i) {
            texts.push_back("picture " + std::to_string(i));
            arguments.push_back(pf::Sandbox::tmp() + "/picked-" + std::to_string(i) + ".jpg");
            ASSERT_TRUE(pf::FileUtil::writeCrashSafe(arguments.back(), texts.back()));
        }

        const int status = runImportChild(arguments);
        EXPECT_EQ(status, c.killed ? -SIGXFSZ : 0) << "limit " << c.limit;
        auto queued = queuedUploadTexts();
        int stayedCount = 0;
        for (int i = 0; i < kPicked; ++i) {
            const bool stayed = pf::FileUtil::isRegularFile(arguments[3 + i]);
            stayedCount += stayed ? 1 : 0;
            EXPECT_EQ(queued[texts[i]] + (stayed ? 1 : 0), 1) << texts[i] << ", limit " << c.limit;
            queued.erase(texts[i]);
        }
        EXPECT_TRUE(queued.empty()) << "limit " << c.limit << ": " << queued.begin()->first;
        if (!c.killed) {
            EXPECT_EQ(stayedCount, 0) << "every file is queued when nothing stops the handover";
        }
    }
}

}  // namespace
