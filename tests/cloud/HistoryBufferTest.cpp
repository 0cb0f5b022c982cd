/*
 * Exercises the history of downloaded files: finding an entry by its remote path, renewing and
 * removing entries, and saving and restoring the list through an archive. Each entry owns two
 * files on disk, so the tests look at the sandbox as well as at the list. Clearing the history or
 * reading another one into it must delete the files of the entries it drops.
 */
#include "CloudServiceSDK/CloudService/CloudArchive.h"
#include "CloudServiceSDK/CloudService/HistoryBuffer.h"
#include "CloudTestSupport.h"
#include "platform/foundation/FileUtil.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class HistoryBufferTest : public test::CloudSandboxTest {
protected:
    // An entry whose two files exist in the sandbox.
    std::shared_ptr<CmdCache> entryWithFiles(const std::string& url) {
        auto entry = std::make_shared<CmdCache>();
        entry->url = url;
        // The half second makes a date that loses its fraction in the archive compare as
        // different.
        entry->date = pf::Date(1700000000.5);
        entry->size = 42;
        entry->fileName = tmp() + "/cmd/" + std::to_string(serial_) + ".cmd";
        // The number goes up only after the second name is built, so both files of an entry share
        // it and no two entries of a test share a file.
        entry->attachFileName = tmp() + "/CacheFile/" + std::to_string(serial_++) + ".bin";
        for (const auto& path : {entry->fileName, entry->attachFileName}) {
            EXPECT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(path)));
            EXPECT_TRUE(pf::FileUtil::writeCrashSafe(path, std::string("x")));
        }
        return entry;
    }

    int serial_ = 0;
};

TEST_F(HistoryBufferTest, LookupIsExactAndRenewalMovesTheEntryToTheEnd) {
    HistoryBuffer history;
    auto a = entryWithFiles("/FILE/a%20b.pdf");
    auto b = entryWithFiles("/FILE/b.pdf");
    auto blank = entryWithFiles("");
    for (const auto& entry : {a, b, blank}) history.addCmdCache(entry);

    EXPECT_EQ(history.searchByRemoteFileName("/FILE/a%20b.pdf"), a);
    EXPECT_EQ(history.searchByRemoteFileName("/FILE/a b.pdf"), nullptr);
    EXPECT_EQ(history.searchByRemoteFileName(""), nullptr) << "an empty path finds nothing";

    // Renewing a moves it behind the other two and drops neither of them.
    history.clearBufferSize(1, a);
    EXPECT_EQ(history.cmdCacheArray(), (HistoryBuffer::Entries{b, blank, a}));
    // b is now in the list twice, at its old place and at the end, and one removal must take out
    // both.
    history.addCmdCache(b);
    history.removeCmdCache(b);
    EXPECT_EQ(history.cmdCacheArray(), (HistoryBuffer::Entries{blank, a})) << "every occurrence goes";
}

TEST_F(HistoryBufferTest, ClearingDeletesTheEntriesFiles) {
    HistoryBuffer history;
    auto a = entryWithFiles("/FILE/a");
    auto b = entryWithFiles("/FILE/b");
    history.addCmdCache(a);
    history.addCmdCache(b);
    history.clearAllBuffer();
    EXPECT_TRUE(history.cmdCacheArray().empty());
    for (const auto& entry : {a, b}) {
        EXPECT_FALSE(pf::FileUtil::exists(entry->fileName));
        EXPECT_FALSE(pf::FileUtil::exists(entry->attachFileName));
    }
}

TEST_F(HistoryBufferTest, ReadingAnArchiveReplacesTheHistoryAndDeletesTheOldFiles) {
    HistoryBuffer saved;
    for (const char* url : {"/FILE/1", "/FILE/2", "/FILE/3"}) saved.addCmdCache(entryWithFiles(url));
    // Set so that the check below proves something: the mark belongs to the running program and
    // must not come back from the archive.
    saved.cmdCacheArray()[0]->isUsing = true;
    const std::string file = tmp() + "/cmd_cache/cache.data";
    ASSERT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(file)));
    ASSERT_TRUE(CloudArchive::writeFile(file, saved.archiveTo(), pf::FileUtil::Durability::crashSafe));

    HistoryBuffer history;
    // These entries get numbers after the three saved ones, so deleting their files cannot touch
    // files that the restored entries name.
    auto old1 = entryWithFiles("/FILE/old1");
    auto old2 = entryWithFiles("/FILE/old2");
    history.addCmdCache(old1);
    history.addCmdCache(old2);
    const auto root = CloudArchive::readFile(file);
    ASSERT_TRUE(root);
    history.unarchiveFrom(&*root);

    const auto entries = history.cmdCacheArray();
    ASSERT_EQ(entries.size(), 3u);
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& original = *saved.cmdCacheArray()[i];
        EXPECT_EQ(entries[i]->url, original.url);
        EXPECT_EQ(entries[i]->date, original.date);
        EXPECT_EQ(entries[i]->size, original.size);
        EXPECT_EQ(entries[i]->fileName, original.fileName);
        EXPECT_EQ(entries[i]->attachFileName, original.attachFileName);
        EXPECT_FALSE(entries[i]->isUsing);
    }
    EXPECT_FALSE(pf::FileUtil::exists(old1->fileName));
    EXPECT_FALSE(pf::FileUtil::exists(old2->attachFileName));

    // A value that is not a list still replaces the history, leaving it empty instead of keeping
    // the entries read before.
    const pf::Value notAList("text");
    history.unarchiveFrom(&notAList);
    EXPECT_TRUE(history.cmdCacheArray().empty());
}

}  // namespace
}  // namespace qv
