// The offline folder download survives the process being killed. A child process (the helper
// offline_download_child, built beside this program) signs in to the emulator this test runs,
// switches a folder on and downloads it; the test kills it with SIGKILL at an instant drawn over
// the span of a whole run, checks that no record names a missing or short copy, then runs the
// child again, as a restarted application, until the job is done with every file whole.
//
// QV_KILL_COUNT kills (20 unless set, 4 in a sanitizer build) with the seed QV_KILL_SEED
// (fixed unless set; scripts/kill-test offline draws a new one).
#include "OfflineEngineFixture.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "support/ReportingChild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <thread>

namespace qv::test {
namespace {

constexpr const char* kKeptFolder = "Kept";
constexpr int kKilledSubFolders = 3;
constexpr int kKilledFilesPerFolder = 20;

class OfflineKillTest : public OfflineEngineFixture {
protected:
    // The kept folder on the emulator: its files by name with their content.
    void SetUp() override {
        OfflineEngineFixture::SetUp();
        const auto kept = folder("", kKeptFolder);
        for (int sub = 0; sub < kKilledSubFolders; ++sub) {
            const auto inner = folder(kept.id, "part-" + std::to_string(sub));
            for (int i = 0; i < kKilledFilesPerFolder; ++i) {
                const std::string name = "f-" + std::to_string(sub) + "-" + std::to_string(i) + ".txt";
                std::string content(4096, static_cast<char>('a' + (sub * kKilledFilesPerFolder + i) % 26));
                content.replace(0, name.size(), name);
                file(inner.id, name, content);
                contents_[name] = content;
            }
        }
        // One copy of three pieces, whose pieces go to the disk from a thread of their own: a kill
        // may land while they do.
        const std::string big = "big-in-pieces.bin";
        std::string content(2 * StorageServiceConfig::kPieceBytes + 4096, 'z');
        for (size_t at = 0; at < content.size(); at += 4096) content[at] = static_cast<char>('a' + at / 4096 % 26);
        file(folder(kept.id, "part-big").id, big, content);
        contents_[big] = content;
    }

    qvtest::ReportingChild child() const {
        return qvtest::ReportingChild({QV_OFFLINE_DOWNLOAD_CHILD, pf::Sandbox::home(), kKeptFolder,
                                       std::to_string(qvtest::ReportingChild::kReportFd)});
    }
    static std::string store() { return *Path::getOffLineLocalPath("/"); }

    // Every copy's record (".cmd" below the store's "FILE") names a copy that is there whole.
    // Returns the names of the copies recorded.
    std::vector<std::string> expectEveryRecordedCopyWhole() const {
        std::vector<std::string> recorded;
        const std::string files = pf::FileUtil::join(store(), "FILE");
        for (const std::string& id : pf::FileUtil::list(files).value_or(std::vector<std::string>())) {
            const std::string folder = pf::FileUtil::join(files, id);
            for (const std::string& entry : pf::FileUtil::list(folder).value_or(std::vector<std::string>())) {
                if (!entry.ends_with(".cmd")) continue;
                const std::string name = entry.substr(0, entry.size() - 4);
                const auto copy = pf::FileUtil::read(pf::FileUtil::join(folder, name));
                const auto expected = contents_.find(name);
                EXPECT_NE(expected, contents_.end()) << "a record of an unknown file " << name;
                EXPECT_TRUE(copy) << "a record names a missing copy: " << name;
                if (!copy || expected == contents_.end()) continue;
                const std::string body = copy->size() >= CloudServiceCommand::kOfflineHeadBytes
                                             ? std::string(copy->begin() + CloudServiceCommand::kOfflineHeadBytes, copy->end())
                                             : std::string();
                EXPECT_EQ(body.size(), expected->second.size()) << "a record names a short copy: " << name;
                EXPECT_TRUE(body == expected->second) << "a record names a damaged copy: " << name;
                recorded.push_back(name);
            }
        }
        return recorded;
    }

    std::map<std::string, std::string> contents_;
};

// Killed at any instant of a download (the walk, a file in flight, a batch's commit), the
// restart finishes the job: every file whole, each with its record, and no record ever names
// a copy that is missing or short.
TEST_F(OfflineKillTest, ADownloadKilledAtAnyInstantIsFinishedByTheRestart) {
    const unsigned seed = qvtest::environmentNumber("QV_KILL_SEED", 20261215);
    const unsigned kills = qvtest::environmentNumber("QV_KILL_COUNT", QV_DEFAULT_KILLS);
    std::printf("offline kill test: %u kills drawn with seed %u\n", kills, seed);
    std::mt19937 random(seed);

    // A run to its end: its length is the span the kill instants are drawn from.
    auto whole = child();
    ASSERT_TRUE(whole.started());
    ASSERT_EQ(whole.nextReport(), 'r');
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(whole.finish(), 0);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    std::printf("a whole run takes %.0f ms\n", static_cast<double>(span.count()) / 1000.0);
    ASSERT_EQ(expectEveryRecordedCopyWhole().size(), contents_.size());

    std::uniform_int_distribution<int64_t> instants(0, span.count());
    for (unsigned run = 1; run <= kills; ++run) {
        const auto instant = std::chrono::microseconds(instants(random));
        SCOPED_TRACE("kill " + std::to_string(run) + " of seed " + std::to_string(seed) + " at " +
                     std::to_string(instant.count()) + " us");
        ASSERT_TRUE(pf::FileUtil::remove(store()));  // a fresh download each time
        {
            auto killed = child();
            ASSERT_TRUE(killed.started());
            ASSERT_EQ(killed.nextReport(), 'r');
            // The instant of the kill, drawn above: not a wait for something to happen.
            std::this_thread::sleep_for(instant);
            killed.kill();
            const int status = killed.reap();
            ASSERT_TRUE(status == -SIGKILL || status == 0) << status;
        }
        (void)expectEveryRecordedCopyWhole();
        auto restarted = child();
        ASSERT_TRUE(restarted.started());
        ASSERT_EQ(restarted.finish(), 0);
        EXPECT_EQ(expectEveryRecordedCopyWhole().size(), contents_.size()) << "every file, whole";
        if (HasFatalFailure() || HasNonfatalFailure()) return;
    }
}

}  // namespace
}  // namespace qv::test
