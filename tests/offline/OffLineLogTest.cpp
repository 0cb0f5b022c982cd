/*
 * Checks the log of offline reads, which holds its entries as JSON lines and mirrors them in a
 * property list file. Tests add entries through createJsonAndSaveOfflineLogFP() and look at the
 * array in memory, at the file, or at both. They cover the escaping, the source of the company,
 * the capacity and the free storage an entry needs.
 */
#include "offline/OffLineLog.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "support/SessionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using qv::OffLineLog;

// Every test starts with company K100 and user U7 in the record, the values expected under KK and
// UK.
class ReadLog : public qv::test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        record->kigyoID.set("K100");
        record->userKey.set("U7");
    }
    // Reads the file without going through OffLineLog, so a mistake shared by its writing and
    // reading would still show. A missing file and one that is no list both give an empty result.
    static std::vector<std::string> storedEntries() {
        const auto stored = pf::PropertyList::readFile(OffLineLog::logFilePath());
        std::vector<std::string> texts;
        if (!stored || !stored->asArray()) return texts;
        for (const auto& entry : *stored->asArray()) texts.push_back(entry.toString());
        return texts;
    }
};

TEST_F(ReadLog, EntryIsOneJsonLineMirroredInTheFile) {
    OffLineLog log;
    // The quotes and the backslash in the path must come out escaped in the JSON line.
    log.createJsonAndSaveOfflineLogFP(R"(Offline/My "Folder"\a.pdf)");
    // The two literals join into one string, so a single entry is expected.
    const std::vector<std::string> expected = {
        R"({"KK": "K100", "UK": "U7", "Type": "localfile", "Act": "read", "FP": "Offline/My \"Folder\"\\a.pdf", )"
        R"("LAT": "Thu, 01 Jan 2026 09:00:00 +0900"})"};
    EXPECT_EQ(log.logNeedUploadArray(), expected);
    EXPECT_EQ(storedEntries(), expected);
    EXPECT_EQ(OffLineLog().logNeedUploadArray(), expected);  // read back by the next process

    // A null or empty path adds nothing, so the count stays at 1.
    log.createJsonAndSaveOfflineLogFP(std::nullopt);
    log.createJsonAndSaveOfflineLogFP("");
    EXPECT_EQ(log.logNeedUploadArray().size(), 1U);
    log.deleteOfflineLogFile();
    EXPECT_TRUE(log.logNeedUploadArray().empty());
    EXPECT_TRUE(storedEntries().empty());
    // Deleting empties the log but leaves a file in place; storedEntries() alone could not tell
    // that from a missing one.
    EXPECT_TRUE(pf::FileUtil::exists(OffLineLog::logFilePath()));
}

TEST_F(ReadLog, CompanyFromTheAuthorizationWhenTheRecordHasNone) {
    record->kigyoID.set("");
    struct Case {
        const char* authorization;
        size_t entries;
    };
    // The third part is taken as the company only when a fourth follows: "tev:var:K9:user" gives
    // K9, "tev:var:K9" gives none, and without a company no entry is written.
    const Case cases[] = {{"tev:var:K9:user", 1}, {"tev:var:K9", 0}, {"", 0}};
    for (const Case& c : cases) {
        OffLineLog log;
        // Clears what the previous case left in the file, so each count starts from zero.
        log.deleteOfflineLogFile();
        record->authorization.set(c.authorization);
        log.createJsonAndSaveOfflineLogFP("a.pdf");
        ASSERT_EQ(log.logNeedUploadArray().size(), c.entries) << c.authorization;
        if (c.entries == 1) {
            EXPECT_NE(log.logNeedUploadArray()[0].find(R"("KK": "K9")"), std::string::npos);
        }
    }
}

TEST_F(ReadLog, HoldsAtMost1500Entries) {
    // With 1499 entries stored, the first new one reaches the limit of 1500 and the second is
    // turned away.
    pf::Value::Array full(OffLineLog::kMaxEntries - 1, pf::Value("{}"));
    ASSERT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(OffLineLog::logFilePath())));
    ASSERT_TRUE(pf::PropertyList::writeFile(OffLineLog::logFilePath(), pf::Value(full), pf::PropertyList::Format::Xml, pf::FileUtil::Durability::crashSafe));
    OffLineLog log;
    log.createJsonAndSaveOfflineLogFP("a.pdf");
    EXPECT_EQ(log.logNeedUploadArray().size(), 1500U);
    log.createJsonAndSaveOfflineLogFP("b.pdf");
    EXPECT_EQ(log.logNeedUploadArray().size(), 1500U);
    EXPECT_EQ(storedEntries().size(), 1500U);
}

TEST_F(ReadLog, AFileOverTheCapacityIsReadUpToIt) {
    // The leading number is no text and is skipped without using up capacity: of the 1510 strings
    // after it, 0 to 1499 are kept.
    pf::Value::Array stored{pf::Value(int64_t{1})};
    for (size_t i = 0; i < OffLineLog::kMaxEntries + 10; ++i) stored.emplace_back("entry " + std::to_string(i));
    const auto entries = OffLineLog::entriesOfFile(pf::Value(std::move(stored)));
    ASSERT_EQ(entries.size(), OffLineLog::kMaxEntries);
    EXPECT_EQ(entries.front(), "entry 0");  // the oldest are kept, as the log keeps them
    EXPECT_EQ(entries.back(), "entry 1499");
    EXPECT_TRUE(OffLineLog::entriesOfFile(pf::Value("not a list")).empty());
}

TEST_F(ReadLog, ANewEntryNeedsOnePercentOfTheStorageFree) {
    constexpr uint64_t kGiB = 1ULL << 30;
    struct Case {
        std::optional<pf::Sandbox::DiskSpace> space;
        size_t entries;
    };
    // 1 GiB of 100 GiB is exactly one percent and is enough; 1 MiB less is not, and a total of 0
    // refuses the entry whatever is free.
    const Case cases[] = {{pf::Sandbox::DiskSpace{kGiB, 100 * kGiB}, 1},
                          {pf::Sandbox::DiskSpace{kGiB - (1ULL << 20), 100 * kGiB}, 0},
                          {pf::Sandbox::DiskSpace{kGiB, 0}, 0}};
    for (const Case& c : cases) {
        OffLineLog log;
        log.deleteOfflineLogFile();
        pf::Sandbox::setDiskSpaceForTesting(c.space);
        log.createJsonAndSaveOfflineLogFP("a.pdf");
        EXPECT_EQ(log.logNeedUploadArray().size(), c.entries) << c.space->freeBytes << " of " << c.space->totalBytes;
    }
    // The override is static and would outlast this test, so it is taken back.
    pf::Sandbox::setDiskSpaceForTesting(std::nullopt);
}

}  // namespace
