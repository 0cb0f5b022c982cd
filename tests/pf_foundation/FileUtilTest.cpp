/*
 * Exercises file writing, ranged reading, tree operations and path handling on a real file system.
 * Each test that touches files creates a temporary sandbox first, which redirects the home folder
 * and is deleted when it goes out of scope, so paths must be built while it is alive. Write
 * failures are provoked by lowering the process's file size limit, and the old content is then
 * read back to prove it survived.
 */
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "support/TestBytes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using pf::Bytes;
using pf::FileUtil;

namespace {

using qvtest::bytesOf;

// Makes every write beyond `limit` bytes fail with EFBIG for the lifetime of the object
// (works for root too, unlike permissions).
class FileSizeLimit {
public:
    // The signal has to be ignored before the limit is lowered: by default SIGXFSZ ends the
    // process, and only when it is ignored does the write return an error.
    explicit FileSizeLimit(rlim_t limit) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lowered = previous_;
        // Only the soft limit changes. The hard limit stays as it was, so the destructor may raise
        // the soft one again without privileges.
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }

private:
    rlimit previous_{};
};

}  // namespace

TEST(FileUtil, AtomicWriteReplacesAndAFailedWriteKeepsTheOldFile) {
    pf::TemporarySandbox sandbox;
    // The documents folder lies inside the temporary home only because the sandbox above already
    // exists.
    std::string path = FileUtil::join(pf::Sandbox::documents(), "note.txt");
    ASSERT_TRUE(FileUtil::writeCrashSafe(path, std::string("old content")));
    ASSERT_TRUE(FileUtil::writeCrashSafe(path, std::string("new content")));
    EXPECT_EQ(FileUtil::readText(path), "new content");

    pf::Error error;
    {
        // The replacement has 23 bytes against a limit of 4, so the write must fail partway. The
        // limit holds for the whole process, hence the tight scope around this one call.
        FileSizeLimit limit(4);
        EXPECT_FALSE(FileUtil::writeCrashSafe(path, std::string("much longer replacement"), &error));
    }
    EXPECT_EQ(error.domain, FileUtil::errorDomain);
    EXPECT_NE(error.code, 0);
    EXPECT_EQ(FileUtil::readText(path), "new content");
    // No temporary file is left behind.
    EXPECT_EQ(FileUtil::list(pf::Sandbox::documents()), std::vector<std::string>{"note.txt"});

    // The write does not create missing parent folders; it fails instead.
    EXPECT_FALSE(FileUtil::writeCrashSafe(FileUtil::join(sandbox.path(), "missing/dir/file"), std::string("x")));
}

TEST(FileUtil, RangedReadsAreClampedToTheFile) {
    pf::TemporarySandbox sandbox;
    std::string path = FileUtil::join(sandbox.path(), "data.bin");
    ASSERT_TRUE(FileUtil::writeCrashSafe(path, bytesOf("0123456789")));
    struct Case {
        uint64_t offset;
        size_t length;
        std::string expected;
    };
    // The file has 10 bytes: reading 4 from offset 8 gives the last two, and starting at or beyond
    // the end gives an empty result, not an error.
    for (const Case& c : {Case{0, 4, "0123"}, Case{8, 4, "89"}, Case{10, 4, ""}, Case{99, 1, ""}, Case{3, 0, ""}}) {
        EXPECT_EQ(FileUtil::readRange(path, c.offset, c.length), bytesOf(c.expected)) << c.offset;
    }
    // A missing file gives no value at all, which keeps it distinct from an empty range.
    EXPECT_FALSE(FileUtil::readRange(path + ".missing", 0, 1).has_value());
    EXPECT_EQ(FileUtil::size(path), 10u);
    const auto stamp = FileUtil::stamp(path);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->size, 10u);
    // The stamp must agree exactly with the separate date query, fractions of a second included.
    EXPECT_EQ(stamp->modified.secondsSince1970, FileUtil::modificationDate(path)->secondsSince1970);
    EXPECT_FALSE(FileUtil::stamp(path + ".missing"));
}

TEST(FileUtil, TreeOperations) {
    pf::TemporarySandbox sandbox;
    std::string root = FileUtil::join(sandbox.path(), "a");
    ASSERT_TRUE(FileUtil::createDirectories(FileUtil::join(root, "b/c")));
    ASSERT_TRUE(FileUtil::writeCrashSafe(FileUtil::join(root, "b/c/f.txt"), std::string("x")));
    ASSERT_TRUE(FileUtil::append(FileUtil::join(root, "b/c/f.txt"), bytesOf("yz")));
    EXPECT_EQ(FileUtil::readText(FileUtil::join(root, "b/c/f.txt")), "xyz");

    std::string copy = FileUtil::join(sandbox.path(), "copy");
    ASSERT_TRUE(FileUtil::copy(root, copy));
    EXPECT_EQ(FileUtil::readText(FileUtil::join(copy, "b/c/f.txt")), "xyz");
    EXPECT_FALSE(FileUtil::copy(root, copy));  // existing destination refused

    std::string moved = FileUtil::join(sandbox.path(), "moved");
    ASSERT_TRUE(FileUtil::move(copy, moved));
    EXPECT_FALSE(FileUtil::exists(copy));
    EXPECT_TRUE(FileUtil::isDirectory(FileUtil::join(moved, "b")));

    ASSERT_TRUE(FileUtil::remove(root));
    EXPECT_FALSE(FileUtil::exists(root));
    EXPECT_TRUE(FileUtil::remove(root));  // already gone is fine

    const std::string file = FileUtil::join(moved, "b/c/f.txt");
    const std::string link = FileUtil::join(sandbox.path(), "link");
    // The link's target does not exist. The link itself must still count as present, so the check
    // may not follow it.
    ASSERT_EQ(::symlink(FileUtil::join(sandbox.path(), "nowhere").c_str(), link.c_str()), 0);
    // The last path goes through a regular file as if it were a folder; that counts as absent, as
    // does an empty path.
    for (const auto& [path, present] : {std::pair{file, true}, std::pair{link, true}, std::pair{std::string(), false},
                                        std::pair{file + "/below", false}}) {
        EXPECT_EQ(FileUtil::exists(path), present) << path;
    }

    ASSERT_TRUE(FileUtil::setModificationDate(FileUtil::join(moved, "b/c/f.txt"), pf::Date(1000000000.5)));
    // The date has half a second in it, so a tolerance of a millisecond still catches an
    // implementation that stores whole seconds.
    EXPECT_NEAR(FileUtil::modificationDate(FileUtil::join(moved, "b/c/f.txt"))->secondsSince1970, 1000000000.5, 1e-3);

    auto total = FileUtil::totalDiskBytes(sandbox.path());
    auto free = FileUtil::freeDiskBytes(sandbox.path());
    ASSERT_TRUE(total && free);
    EXPECT_GT(*total, 0u);
    EXPECT_LE(*free, *total);
    EXPECT_FALSE(FileUtil::freeDiskBytes("/no/such/folder").has_value());
}

TEST(FileUtil, PathPieces) {
    // One slash is left at the seam, whether the parts bring two or none.
    EXPECT_EQ(FileUtil::join("a/", "/b"), "a/b");
    EXPECT_EQ(FileUtil::join("a", "b"), "a/b");
    EXPECT_EQ(FileUtil::lastComponent("/x/y/"), "y");
    EXPECT_EQ(FileUtil::parentFolder("/x/y"), "/x");
    EXPECT_EQ(FileUtil::parentFolder("/x"), "/");
    // A bare name gives an empty parent, while a name directly under the root gives "/" above.
    EXPECT_EQ(FileUtil::parentFolder("x"), "");
}

TEST(Sandbox, TemporarySandboxHasTheStandardFoldersAndRestoresTheHome) {
    std::string before = pf::Sandbox::home();
    // Declared outside the block so that the folder's removal can be checked after the sandbox is
    // destroyed.
    std::string temporary;
    {
        pf::TemporarySandbox sandbox;
        temporary = sandbox.path();
        EXPECT_EQ(pf::Sandbox::home(), temporary);
        for (const std::string& folder : {pf::Sandbox::documents(), pf::Sandbox::caches(),
                                          pf::Sandbox::preferences(), pf::Sandbox::tmp()}) {
            EXPECT_TRUE(FileUtil::isDirectory(folder)) << folder;
            // Searching backwards from position 0 can match only at the start, so this tests that
            // the folder lies below the temporary home.
            EXPECT_EQ(folder.rfind(temporary, 0), 0u) << folder;
        }
    }
    EXPECT_EQ(pf::Sandbox::home(), before);
    EXPECT_FALSE(FileUtil::exists(temporary));
}
