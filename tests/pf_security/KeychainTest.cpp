/*
 * Exercises the keychain as files on disk: an encrypted item file and a separate key file. Items
 * are addressed by a pair of strings and must survive a reload, an overwrite and a failed write.
 * Other tests replace or damage the files underneath a live keychain and expect an Unreadable
 * error instead of wrong data. Most tests use their own pair of paths in a temporary folder, while
 * the last one goes through the shared standard keychain inside a temporary sandbox.
 */
#include "platform/security/Keychain.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"
#include "support/TestBytes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using pf::Bytes;
using pf::Keychain;

namespace {

using qvtest::bytesOf;

// Keeps just the permission bits. The structure starts zeroed, so a missing file yields 0 and
// fails the comparisons with 0600 or 0700.
unsigned modeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

// A keychain in its own temporary folder, with the key in a sibling folder.
struct KeychainFiles {
    // Must stay the first member: the two paths below are built from it, and members are
    // initialised in declaration order.
    qvtest::TempFolder folder;
    std::string items = folder.path("Library/items.keychain");
    std::string key = folder.path("keys/key");
};

// A folder that cannot be listed counts as holding no files.
size_t filesIn(const std::string& folder) { return pf::FileUtil::list(folder).value_or(std::vector<std::string>{}).size(); }

}  // namespace

TEST(Keychain, ItemsRoundTripAndSurviveReload) {
    KeychainFiles files;
    {
        // This keychain is destroyed at the end of the block, so the values read later have to
        // come from the files and not from its memory.
        Keychain keychain(files.items, files.key);
        ASSERT_TRUE(keychain.set("mail", "alice", bytesOf("pa55word")));
        ASSERT_TRUE(keychain.set("mail", "bob", bytesOf("hunter2")));
        ASSERT_TRUE(keychain.set("push", "alice", Bytes{0, 1, 2}));
        auto details = pf::Value::dictionary({{"token", "abc"}, {"count", 3}});
        ASSERT_TRUE(keychain.setValue("PushUnregistInfo", "device", details));
        // Storing under an existing pair replaces that item alone; "alice" under "push" is a
        // different item and keeps its bytes.
        ASSERT_TRUE(keychain.set("mail", "alice", bytesOf("changed")));
    }
    Keychain reloaded(files.items, files.key);
    EXPECT_EQ(reloaded.get("mail", "alice"), bytesOf("changed"));
    EXPECT_EQ(reloaded.get("mail", "bob"), bytesOf("hunter2"));
    EXPECT_EQ(reloaded.get("push", "alice"), (Bytes{0, 1, 2}));
    EXPECT_EQ(reloaded.getValue("PushUnregistInfo", "device")->get("token").toString(), "abc");

    pf::Error error;
    EXPECT_TRUE(reloaded.remove("mail", "bob"));
    EXPECT_TRUE(reloaded.remove("mail", "nobody")) << "removing a missing item is no failure";
    EXPECT_FALSE(reloaded.get("mail", "bob", &error));
    EXPECT_EQ(error.code, Keychain::ItemNotFound);
    EXPECT_FALSE(reloaded.get("other", "alice", &error));
    EXPECT_EQ(error.code, Keychain::ItemNotFound);
    // Removing one item and asking for absent ones must leave the remaining items readable.
    EXPECT_EQ(reloaded.get("mail", "alice"), bytesOf("changed"));
}

TEST(Keychain, FilesArePrivateApartAndNeverPlain) {
    KeychainFiles files;
    Keychain keychain(files.items, files.key);
    ASSERT_TRUE(keychain.set("secret-service", "secret-account", bytesOf("plain-text-password")));

    // Only the owner may read or write either file, and only the owner may enter the key's folder.
    EXPECT_EQ(modeOf(files.items), 0600u);
    EXPECT_EQ(modeOf(files.key), 0600u);
    EXPECT_EQ(modeOf(pf::FileUtil::parentFolder(files.key)), 0700u);
    EXPECT_NE(pf::FileUtil::parentFolder(files.items), pf::FileUtil::parentFolder(files.key));
    std::string onDisk = pf::FileUtil::readText(files.items).value_or("");
    // Without this check a failed read would give an empty string, and the searches below would
    // pass without having looked at anything.
    ASSERT_FALSE(onDisk.empty());
    for (const char* text : {"plain-text-password", "secret-service", "secret-account"}) {
        EXPECT_EQ(onDisk.find(text), std::string::npos) << text;
    }
}

TEST(Keychain, FileUnderAnotherKeyOrChangedReadsAsNoItem) {
    KeychainFiles mine;
    KeychainFiles theirs;
    Keychain theirKeychain(theirs.items, theirs.key);
    ASSERT_TRUE(theirKeychain.set("mail", "alice", bytesOf("theirs")));
    Keychain keychain(mine.items, mine.key);
    ASSERT_TRUE(keychain.set("mail", "alice", bytesOf("mine")));

    // The valid file is the base for the damaged variants; the size check below it guarantees that
    // index 4 exists for the header change.
    auto original = pf::FileUtil::read(mine.items).value();
    ASSERT_GT(original.size(), 4u);
    struct Case {
        std::string what;
        Bytes file;
    };
    Bytes tampered = original;
    tampered[tampered.size() / 2] ^= 0x01;
    Bytes headerChanged = original;
    headerChanged[4] ^= 0x01;
    const Case cases[] = {
        {"another key", pf::FileUtil::read(theirs.items).value()},
        {"one bit changed", tampered},
        {"header changed", headerChanged},
        {"truncated", Bytes(original.begin(), original.begin() + 20)},
        {"empty", Bytes{}},
    };
    for (const Case& c : cases) {
        // The same keychain object serves every case, so get() has to notice that the file was
        // replaced since the last call.
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(mine.items, c.file));
        pf::Error error;
        EXPECT_EQ(keychain.get("mail", "alice", &error), std::nullopt) << c.what;
        EXPECT_EQ(error.code, Keychain::Unreadable) << c.what;
    }

    // A new item starts a new file; the unreadable one is kept aside, not deleted.
    ASSERT_TRUE(keychain.set("mail", "carol", bytesOf("new")));
    EXPECT_EQ(keychain.get("mail", "carol"), bytesOf("new"));
    // The last case left an empty file in place. The two files are that one, moved aside by set(),
    // and the newly written one; the earlier failed reads added none.
    EXPECT_EQ(filesIn(pf::FileUtil::parentFolder(mine.items)), 2u);

    // Without its key file the items cannot be read, and reading does not make a new key.
    ASSERT_TRUE(pf::FileUtil::remove(mine.key));
    pf::Error error;
    EXPECT_FALSE(keychain.get("mail", "carol", &error));
    EXPECT_EQ(error.code, Keychain::Unreadable);
    // A key created by a mere read could never open the existing items, so the failed get() must
    // leave the key file absent.
    EXPECT_FALSE(pf::FileUtil::exists(mine.key));
}

TEST(Keychain, FailedWriteKeepsTheOldItems) {
    KeychainFiles files;
    Keychain keychain(files.items, files.key);
    ASSERT_TRUE(keychain.set("mail", "alice", bytesOf("old")));

    // A file-size limit makes the write of a large item fail halfway, even for root.
    pf::Error error;
    // Declared outside the block so that the result outlives the limit, which has to be lifted
    // before the checks below.
    bool stored = false;
    {
        qvtest::FileSizeLimit limit(4096);
        // The 64 KiB value cannot fit under the 4096-byte limit, whereas the small item stored
        // earlier did not have to face it.
        stored = keychain.set("mail", "alice", Bytes(64 * 1024, 'x'), &error);
    }

    EXPECT_FALSE(stored);
    EXPECT_EQ(error.code, Keychain::WriteFailed);
    // The old value must still be readable, so a failed write may not have truncated or partly
    // overwritten the item file.
    EXPECT_EQ(keychain.get("mail", "alice"), bytesOf("old"));
    EXPECT_EQ(filesIn(pf::FileUtil::parentFolder(files.items)), 1u) << "no temporary file is left behind";
}

TEST(Keychain, StandardKeychainLivesInTheSandbox) {
    // Set up before the standard keychain is used, so that its items are stored under the
    // temporary library folder.
    pf::TemporarySandbox sandbox;
    Keychain& keychain = Keychain::standard();
    ASSERT_TRUE(keychain.set("mail", "alice", bytesOf("pw")));
    EXPECT_EQ(keychain.get("mail", "alice"), bytesOf("pw"));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The added slash stops a sibling folder with a longer name from matching.
    EXPECT_EQ(keychain.itemFile().rfind(pf::Sandbox::library() + "/", 0), 0u);
    EXPECT_TRUE(pf::FileUtil::exists(keychain.keyFile()));
    EXPECT_EQ(keychain.keyFile().find(pf::Sandbox::library()), std::string::npos) << "the key is kept apart";
}
