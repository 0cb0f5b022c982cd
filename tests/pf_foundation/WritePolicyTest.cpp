// The write policy of pf::FileUtil: what each kind puts on disk before it returns, a crash-safe
// write killed at any instant, and a batch's order (data synced before the records naming it).
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WriteBatch.h"
#include "support/FileSystemRecorder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

using pf::Bytes;
using pf::FileUtil;
using Kind = qvtest::FileSystemRecorder::Event::Kind;

namespace {

std::vector<Kind> kindsOf(const std::vector<qvtest::FileSystemRecorder::Event>& events) {
    std::vector<Kind> kinds;
    for (const auto& event : events) kinds.push_back(event.kind);
    return kinds;
}

}  // namespace

// Each kind's file is read back whole when the call returns; what was synced first says how
// much of it a power cut could take.
TEST(WritePolicy, EachKindSyncsWhatItPromisesBeforeItReturns) {
    pf::TemporarySandbox sandbox;
    const std::string path = FileUtil::join(sandbox.path(), "record");
    struct Case {
        FileUtil::Durability durability;
        std::vector<Kind> expected;
    };
    const std::vector<Case> cases = {
        {FileUtil::Durability::durable, {Kind::syncedFile, Kind::wrote, Kind::syncedFolder}},
        {FileUtil::Durability::durableByCaller, {Kind::syncedFile, Kind::wrote}},
        {FileUtil::Durability::crashSafe, {Kind::wrote}},
    };
    int round = 0;
    for (const Case& c : cases) {
        ++round;
        const Bytes content(static_cast<size_t>(1000 + round), static_cast<uint8_t>('a' + round));
        qvtest::FileSystemRecorder recorder;
        ASSERT_TRUE(FileUtil::write(path, content, c.durability));
        EXPECT_EQ(FileUtil::read(path), content);
        EXPECT_EQ(kindsOf(recorder.events()), c.expected) << "round " << round;
        for (const auto& event : recorder.events()) {
            EXPECT_EQ(event.path, event.kind == Kind::syncedFolder ? sandbox.path() : path);
        }
    }
    // Compare, then write: the same bytes are seen as held, other bytes not.
    EXPECT_TRUE(FileUtil::hasContent(path, Bytes(1003, 'd')));
    EXPECT_FALSE(FileUtil::hasContent(path, Bytes(1003, 'e')));
    EXPECT_FALSE(FileUtil::hasContent(path + ".missing", Bytes()));
}

// A child rewrites a file crash-safe in a loop, two contents in turn, and is killed at an
// instant drawn with a fixed seed: the file always holds one content whole, never a mix or a
// shortened one.
TEST(WritePolicy, ACrashSafeWriteKilledAtAnyInstantLeavesTheOldOrTheNewContent) {
    pf::TemporarySandbox sandbox;
    const std::string path = FileUtil::join(sandbox.path(), "list");
    const Bytes first(256 * 1024, 'o');
    Bytes second(300 * 1024, 'n');
    second.front() = 'N';
    ASSERT_TRUE(FileUtil::writeCrashSafe(path, first));
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> microseconds(0, 4000);
    for (int kill = 0; kill < 20; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                (void)FileUtil::writeCrashSafe(path, second);
                (void)FileUtil::writeCrashSafe(path, first);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const auto held = FileUtil::read(path);
        ASSERT_TRUE(held);
        EXPECT_TRUE(*held == first || *held == second) << "kill " << kill << ": " << held->size() << " bytes";
    }
}

// A batch syncs its data, then writes its records: none exists before the commit, and the
// recorded sequence has no record written while data was unsynced. A record written straight
// after its data (no batch) is caught by the same check.
TEST(WritePolicy, ABatchWritesEveryRecordAfterTheSyncCoveringItsData) {
    pf::TemporarySandbox sandbox;
    const auto isRecord = [](const std::string& path) { return path.ends_with(".rec"); };
    qvtest::FileSystemRecorder recorder;
    pf::WriteBatch batch(sandbox.path());
    for (int i = 0; i < 3; ++i) {
        const std::string data = FileUtil::join(sandbox.path(), "copy-" + std::to_string(i));
        ASSERT_TRUE(FileUtil::writeCrashSafe(data, Bytes(4096, static_cast<uint8_t>(i))));
        batch.addData(data);
        batch.addRecord(data + ".rec", Bytes{'o', 'k', static_cast<uint8_t>('0' + i)});
    }
    batch.addRecord(FileUtil::join(sandbox.path(), "copy-2.rec"), Bytes{'l', 'a', 's', 't'});
    EXPECT_EQ(batch.pendingData(), 3u);
    EXPECT_EQ(batch.pendingRecords(), 3u) << "one record per path";
    EXPECT_FALSE(FileUtil::exists(FileUtil::join(sandbox.path(), "copy-0.rec")));

    ASSERT_TRUE(batch.commit());
    EXPECT_TRUE(batch.empty());
    EXPECT_EQ(FileUtil::readText(FileUtil::join(sandbox.path(), "copy-1.rec")), "ok1");
    EXPECT_EQ(FileUtil::readText(FileUtil::join(sandbox.path(), "copy-2.rec")), "last");
    EXPECT_EQ(recorder.recordsAheadOfTheirData(isRecord), std::vector<std::string>{});
    const auto events = recorder.events();
    EXPECT_TRUE(events.back().isSync()) << "the records are synced too";
    EXPECT_LE(recorder.syncs(), 2) << "one sync for the data, one for the records\n" << recorder.describeSyncs();

    // The check itself: a record written before its data's sync is reported.
    recorder.clear();
    pf::WriteBatch careless(sandbox.path());
    const std::string data = FileUtil::join(sandbox.path(), "late");
    ASSERT_TRUE(FileUtil::writeCrashSafe(data, Bytes(10, 'x')));
    careless.addData(data);
    ASSERT_TRUE(FileUtil::writeCrashSafe(data + ".rec", Bytes{'!'}));
    EXPECT_EQ(recorder.recordsAheadOfTheirData(isRecord), std::vector<std::string>{data + ".rec"});
}

// A batch of one copy, its record and the job's list syncs each file with its folder, the copy
// first, and never the whole file system (whose sync would write out everything else pending
// there too); three files or more take one file-system sync (the test above).
TEST(WritePolicy, ABatchOfOneCopySyncsItsFilesAndFoldersNotTheFileSystem) {
    pf::TemporarySandbox sandbox;
    const std::string folder = FileUtil::join(sandbox.path(), "copies");
    ASSERT_TRUE(FileUtil::createDirectories(folder));
    const std::string data = FileUtil::join(folder, "big.bin");
    const std::string record = FileUtil::join(folder, "big.bin.rec");
    const std::string jobs = FileUtil::join(sandbox.path(), "jobs.plist");
    ASSERT_TRUE(FileUtil::writeCrashSafe(data, Bytes(65536, 'b')));
    qvtest::FileSystemRecorder recorder;
    pf::WriteBatch batch(sandbox.path());
    batch.addData(data);
    batch.addRecord(record, Bytes{'o', 'k'});
    batch.addRecord(jobs, Bytes{'1'});
    ASSERT_TRUE(batch.commit());
    EXPECT_EQ(FileUtil::readText(record), "ok");
    EXPECT_EQ(FileUtil::readText(jobs), "1");
    const auto events = recorder.events();
    const std::vector<Kind> expected{Kind::batched,    Kind::syncedFile, Kind::syncedFolder, Kind::wrote,       Kind::wrote,
                                     Kind::syncedFile, Kind::syncedFile, Kind::syncedFolder, Kind::syncedFolder};
    EXPECT_EQ(kindsOf(events), expected) << recorder.describeSyncs();
    std::vector<std::string> synced;
    for (const auto& event : events) {
        if (event.isSync()) synced.push_back(event.path);
    }
    // The copy and its folder first; then the two records and their two folders, in any order.
    ASSERT_EQ(synced.size(), 6u) << recorder.describeSyncs();
    EXPECT_EQ(std::vector<std::string>(synced.begin(), synced.begin() + 2), std::vector<std::string>({data, folder}));
    std::vector<std::string> recordSyncs(synced.begin() + 2, synced.end());
    std::vector<std::string> expectedRecordSyncs{record, jobs, folder, sandbox.path()};
    std::sort(recordSyncs.begin(), recordSyncs.end());
    std::sort(expectedRecordSyncs.begin(), expectedRecordSyncs.end());
    EXPECT_EQ(recordSyncs, expectedRecordSyncs);
    EXPECT_EQ(recorder.recordsAheadOfTheirData([&data](const std::string& path) { return path != data; }),
              std::vector<std::string>{});
}

// Batches that carry their records to the next one: one sync a batch, which covers its data and
// the records written before it; no record ahead of its data, and after the last commit() no
// record written since the last sync.
TEST(WritePolicy, CarriedRecordsAreSyncedByTheNextBatchAndTheLastCommit) {
    pf::TemporarySandbox sandbox;
    const auto isRecord = [](const std::string& path) { return path.ends_with(".rec"); };
    qvtest::FileSystemRecorder recorder;
    pf::WriteBatch batch(sandbox.path());
    const auto addCopy = [&](int i) {
        const std::string data = FileUtil::join(sandbox.path(), "copy-" + std::to_string(i));
        ASSERT_TRUE(FileUtil::writeCrashSafe(data, Bytes(4096, static_cast<uint8_t>(i))));
        batch.addData(data);
        batch.addRecord(data + ".rec", Bytes{'o', 'k', static_cast<uint8_t>('0' + i)});
    };
    const auto writtenSinceLastSync = [&] {
        std::vector<std::string> written;
        for (const auto& event : recorder.events()) {
            if (event.isSync()) written.clear();
            if (event.kind == qvtest::FileSystemRecorder::Event::Kind::wrote) written.push_back(event.path);
        }
        return written;
    };
    // Three copies a batch: more than a batch of one copy, so each sync is the file system's.
    for (int round = 0; round < 3; ++round) {
        for (int copy = 0; copy < 3; ++copy) addCopy(3 * round + copy);
        ASSERT_TRUE(batch.commitCarryingRecords());
        EXPECT_EQ(recorder.syncs(), round + 1) << recorder.describeSyncs();
        EXPECT_EQ(writtenSinceLastSync().size(), 3u) << "this batch's records wait for the next sync";
        EXPECT_FALSE(batch.empty());
    }
    EXPECT_EQ(FileUtil::readText(FileUtil::join(sandbox.path(), "copy-8.rec")), "ok8");
    ASSERT_TRUE(batch.commit());
    EXPECT_TRUE(batch.empty());
    EXPECT_EQ(recorder.syncs(), 4) << recorder.describeSyncs();
    EXPECT_EQ(writtenSinceLastSync(), std::vector<std::string>{});
    EXPECT_EQ(recorder.recordsAheadOfTheirData(isRecord), std::vector<std::string>{});
}

// Setting what the preferences already hold writes nothing.
TEST(WritePolicy, PreferencesAreRewrittenOnlyWhenTheyChange) {
    pf::TemporarySandbox sandbox;
    pf::UserDefaults defaults(FileUtil::join(sandbox.path(), "prefs.plist"));
    defaults.setString("a", "key");
    qvtest::FileSystemRecorder recorder;
    defaults.setString("a", "key");
    defaults.removeObjectForKey("absent");
    EXPECT_EQ(recorder.written(), std::vector<std::string>{});
    defaults.setString("b", "key");
    EXPECT_EQ(recorder.written().size(), 1u);
    EXPECT_EQ(recorder.syncs(), 0) << "the preferences are crash-safe";
}
