// What the offline engine leaves on disk and in what order: a download's copies are synced
// before the records naming them, in a few batches; the job strings live in the engine's own
// file, not the preferences; an update check that finds nothing changed writes nothing.
#include "OfflineEngineFixture.h"

#include "offline/OfflineFolderDownload.h"
#include "offline/OfflineJobFile.h"
#include "support/FileSystemRecorder.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

constexpr int kBatchedFilesPerFolder = 70;  // more than a batch

class OfflineDurabilityTest : public OfflineEngineFixture {
protected:
    void SetUp() override {
        OfflineEngineFixture::SetUp();
        const auto kept = folder("", "Kept");
        for (const char* part : {"one", "two"}) {
            const auto inner = folder(kept.id, part);
            for (int i = 0; i < kBatchedFilesPerFolder; ++i) file(inner.id, std::string(part) + "-" + std::to_string(i), "data");
        }
        startEngine();
    }
    // A copy's record (".cmd" beside it in the store's "FILE") or the job file.
    static bool isRecord(const std::string& path) {
        return (path.find("/OffLineData/FILE/") != std::string::npos && path.ends_with(".cmd")) ||
               path.ends_with(OfflineJobFile::kFileName);
    }
};

TEST_F(OfflineDurabilityTest, ADownloadSyncsItsCopiesBeforeTheRecordsNamingThemInAFewBatches) {
    qvtest::FileSystemRecorder recorder;
    ASSERT_TRUE(download("Kept"));
    const auto events = recorder.events();
    int batched = 0;
    int records = 0;
    for (const auto& event : events) {
        batched += event.kind == qvtest::FileSystemRecorder::Event::Kind::batched ? 1 : 0;
        records += event.kind == qvtest::FileSystemRecorder::Event::Kind::wrote && isRecord(event.path) ? 1 : 0;
    }
    EXPECT_EQ(batched, 2 * kBatchedFilesPerFolder) << "every copy is handed to a batch";
    EXPECT_GE(records, 2 * kBatchedFilesPerFolder) << "and gets its record";
    EXPECT_EQ(recorder.recordsAheadOfTheirData(isRecord), std::vector<std::string>{});
    // Batches of 64 within a folder, the end of each folder: one sync each; the job's end: two.
    EXPECT_GT(recorder.syncs(), 0);
    EXPECT_LE(recorder.syncs(), 10) << recorder.describeSyncs();

    // The job strings are in the engine's file; the preferences keep none.
    EXPECT_EQ(OfflineJobFile::read().myFolder, "Kept^^1^^0^^0");
    EXPECT_TRUE(pf::UserDefaults::standard().objectForKey(std::string(OfflineJobFile::kFolderStringsKey)).isNull());
}

TEST_F(OfflineDurabilityTest, AnUpdateCheckThatFindsNothingChangedWritesNothing) {
    ASSERT_TRUE(download("Kept"));
    qvtest::FileSystemRecorder recorder;
    const int before = work->checksFinished();
    work->updateALLData();
    ASSERT_TRUE(turnUntil([&] { return work->checksFinished() > before; }));
    // Only the preferences may change: every success moves the offline data's expiry
    // ("myfolderTime") forward.
    auto written = recorder.written();
    std::erase_if(written, [](const std::string& path) { return path.find("/Library/Preferences/") != std::string::npos; });
    EXPECT_EQ(written, std::vector<std::string>{});
    EXPECT_EQ(recorder.syncs(), 0) << recorder.describeSyncs();
}

// A store from before the engine's file: the strings are taken from the preferences once and
// leave them at the first save.
TEST_F(OfflineDurabilityTest, JobStringsKeptInThePreferencesMoveToTheEnginesFile) {
    ASSERT_TRUE(pf::FileUtil::remove(*OfflineJobFile::path()));
    pf::UserDefaults::standard().setString("Kept^^1^^5^^9", std::string(OfflineJobFile::kFolderStringsKey));
    pf::UserDefaults::standard().setString("", std::string(OfflineJobFile::kShareFolderStringsKey));
    startEngine();
    ASSERT_TRUE(job("Kept"));
    EXPECT_FALSE(job("Kept")->isDel);
    EXPECT_EQ(job("Kept")->data->downloadCount, 9);
    EXPECT_TRUE(OfflineJobFile::read().myFolder.value_or("").starts_with("Kept^^"));
    EXPECT_TRUE(pf::UserDefaults::standard().objectForKey(std::string(OfflineJobFile::kFolderStringsKey)).isNull());
}

}  // namespace
}  // namespace qv::test
