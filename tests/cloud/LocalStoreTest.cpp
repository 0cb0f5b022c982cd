/*
 * Checks where the app's local files go and how they are moved and cleaned up, using real files in
 * the sandbox's documents and tmp folders. Path maps names to places: category folders under tmp,
 * an offline tree and configuration files under documents. LocalPath holds the checks that keep a
 * name below its root, tested here on their own as well. Refusals come back as an empty string or
 * as nullopt, depending on the function. The last test fixes the clock and the default time zone,
 * since names made from the time depend on both.
 */
#include "CloudServiceSDK/CloudService/LocalPath.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudTestSupport.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/TimeZone.h"
#include "platform/time/VirtualClock.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

namespace qv {
namespace {

class LocalStoreTest : public test::CloudSandboxTest {
protected:
    // Creates the parent folders too, and writes exactly one byte, which the size checks below
    // count on. A failed ASSERT in here leaves only this helper; the calling test goes on.
    void touch(const std::string& path) {
        ASSERT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(path)));
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(path, std::string("x")));
    }
};

TEST_F(LocalStoreTest, TemporaryFilesLandInTheirCategoryFolder) {
    EXPECT_EQ(Path::temporaryDirectory(), tmp());
    // Without a category the extension chooses the folder, with its case kept, and a name without
    // one goes to "other". A category passed as second argument overrides the extension, so a.cmd
    // lands in do_not_delete_command/cmd.
    EXPECT_EQ(Path::fullPathOfTempFile("report.PDF"), tmp() + "/PDF/report.PDF");
    EXPECT_TRUE(Path::isDirectory(tmp() + "/PDF"));
    EXPECT_EQ(Path::fullPathOfTempFile("README"), tmp() + "/other/README");
    EXPECT_EQ(Path::fullPathOfTempFile("a.cmd", "do_not_delete_command/cmd"),
              tmp() + "/do_not_delete_command/cmd/a.cmd");
    EXPECT_TRUE(Path::isDirectory(tmp() + "/do_not_delete_command/cmd"));
    // The r in the name is kept in the path but not created, so whoever writes the file has to
    // make that folder.
    EXPECT_EQ(Path::fullPathOfTempFile("r/n.jpg", "CacheFile"), tmp() + "/CacheFile/r/n.jpg");
    EXPECT_FALSE(Path::fileExistsAtPath(tmp() + "/CacheFile/r"));  // only the category folder is made
    // With false as third argument the path is only computed, and even the category folder is not
    // made.
    EXPECT_EQ(Path::fullPathOfTempFile("x.txt", "mail", false), tmp() + "/mail/x.txt");
    EXPECT_FALSE(Path::fileExistsAtPath(tmp() + "/mail"));
}

TEST_F(LocalStoreTest, NamesThatWouldLeaveTheirFolderAreRefused) {
    // The length is given for the last name because a plain literal would end at the NUL and
    // become the valid name "a".
    const std::string names[] = {"../../escape.txt", "a/../../b.txt", "./x.txt", "a//b.txt", std::string("a\0b", 3)};
    for (const auto& name : names) {
        EXPECT_EQ(Path::fullPathOfTempFile(name, "export"), "") << name;
    }
    EXPECT_EQ(Path::fullPathOfTempFile("x.txt", "../.."), "");
    EXPECT_EQ(Path::fullPathOfFile("../outside.xml"), "");
    EXPECT_EQ(Path::fullPathOfFile("inside.xml"), documents() + "/inside.xml");
    EXPECT_EQ(Path::getOffLineLocalPath("/FOLDER/../../../outside"), std::nullopt);
    // This path would still lie inside the offline folder; a ".." is refused as such, not only
    // when it climbs out.
    EXPECT_EQ(Path::getOffLineLocalPath("/FOLDER/a/.."), std::nullopt);
    EXPECT_EQ(Path::rebasedOnTemporaryDirectory("/old/Documents/tmp/../../../etc/passwd"), "");
    EXPECT_FALSE(pf::FileUtil::exists(documents() + "/escape.txt"));

    // safeComponent replaces what it cannot accept, where the functions above refuse it.
    EXPECT_EQ(LocalPath::safeComponent("a/b"), "a_b");
    EXPECT_EQ(LocalPath::safeComponent(".."), "_");
    // isUnder resolves dots first, so /r/a/../b counts as /r/b. It compares whole components,
    // which is why /rx is not under /r although the text begins the same.
    EXPECT_TRUE(LocalPath::isUnder("/r/a/../b", "/r"));
    EXPECT_FALSE(LocalPath::isUnder("/r/../s", "/r"));
    EXPECT_FALSE(LocalPath::isUnder("/rx", "/r"));
}

TEST_F(LocalStoreTest, NamesJoinUnderRootsOfEveryForm) {
    // A root in normal form takes the safe names as they come; any other root is normalised
    // to check that the result still lies below it.
    const struct {
        // The joined path keeps the root as it was spelled: /r/x/.. normalises to /r for the
        // check, yet the result is /r/x/../a. Slashes at the end of the root and around the
        // relative name do not double up. An empty root or an empty name gives nullopt.
        std::string root, relative;
        std::optional<std::string> joined;
    } cases[] = {
        {"/r", "a/b", "/r/a/b"},
        {"/r/", "/a/", "/r/a"},
        {"/", "a", "/a"},
        {"/r/x/..", "a", "/r/x/../a"},
        {"/r//s", "a", "/r//s/a"},
        {"/r/./s/", "a", "/r/./s/a"},
        {"r/..", "a", std::nullopt},
        {"", "a", std::nullopt},
        {"/r", "a/../b", std::nullopt},
        {"/r", "", std::nullopt},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(LocalPath::resolve(each.root, each.relative), each.joined) << each.root << " + " << each.relative;
    }
}

TEST_F(LocalStoreTest, OfflineAndConfigurationPaths) {
    EXPECT_EQ(Path::getOffLineLocalPath("/FOLDER"), documents() + "/OffLineData/FOLDER");
    EXPECT_EQ(Path::getOffLineLocalPath("/FOLDER/a.pdf", "cmd"), documents() + "/OffLineData/FOLDER/a.pdf.cmd");
    EXPECT_EQ(Path::getOffLineLocalPath(""), std::nullopt);

    // The flag true asks for the place to save to, whether or not a file exists there. With false
    // the saved copy is returned once it exists, and the documents file before that, so the same
    // call changes its answer after touch.
    EXPECT_EQ(Path::pathOfConfigEntity("PDFEditorInfo", false), documents() + "/PDFEditorInfo.xml");
    const std::string saved = tmp() + "/do_not_delete_config/PDFEditorInfo.xml";
    EXPECT_EQ(Path::pathOfConfigEntity("PDFEditorInfo", true), saved);
    touch(saved);
    EXPECT_EQ(Path::pathOfConfigEntity("PDFEditorInfo", false), saved);
    Path::deletePDFXmlInfoFile();
    EXPECT_FALSE(Path::fileExistsAtPath(saved));
}

TEST_F(LocalStoreTest, CleanUpsSpareTheKeptCategories) {
    for (const char* name : {"PDF/a.PDF", "image/t.jpg", "cmd/c.cmd", "do_not_delete_command/command.data",
                             "do_not_delete_moved/m.jpg", "do_not_delete_bin/b.bin", "do_not_delete_config/c.xml",
                             "loose.txt"}) {
        touch(tmp() + "/" + name);
    }
    // Passing false spares image as well as the do_not_delete folders; PDF, cmd and the loose file
    // go. The listing is compared as a vector, so its order counts too.
    Path::deleteAllTempFiles(false);
    EXPECT_EQ(*Path::contentsOfDirectoryAtPath(tmp()),
              (std::vector<std::string>{"do_not_delete_bin", "do_not_delete_command", "do_not_delete_config",
                                        "do_not_delete_moved", "image"}));
    Path::deleteAllTempFiles(true);
    EXPECT_FALSE(Path::fileExistsAtPath(tmp() + "/image"));
    // Each of these three clears one kept category. None touches the configuration folder, which
    // is all that remains.
    Path::deleteMovedTempFiles();
    Path::deleteBinTempFiles();
    Path::deleteCommandTempFiles();
    EXPECT_EQ(*Path::contentsOfDirectoryAtPath(tmp()), (std::vector<std::string>{"do_not_delete_config"}));
}

TEST_F(LocalStoreTest, OrphanedUploadCopiesAreDeleted) {
    touch(documents() + "/a.jpg");
    touch(documents() + "/b.jpg");
    const std::string queued = Path::moveFileToRandomFileName(documents() + "/a.jpg");
    const std::string orphan = Path::moveFileToRandomFileName(documents() + "/b.jpg");
    touch(tmp() + "/do_not_delete_bin/keep.bin");
    // The argument lists the moved copies to keep. Deletion is confined to the folder for moved
    // files, so keep.bin survives without being named.
    Path::deleteMovedFilesNotIn({queued});
    EXPECT_TRUE(Path::fileExistsAtPath(queued));
    EXPECT_FALSE(Path::fileExistsAtPath(orphan));
    EXPECT_TRUE(Path::fileExistsAtPath(tmp() + "/do_not_delete_bin/keep.bin"));
}

TEST_F(LocalStoreTest, RandomNamesAndMoves) {
    const std::string first = Path::randomName();
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{32}")));
    EXPECT_NE(first, Path::randomName());

    const std::string source = documents() + "/photo.jpg";
    touch(source);
    const std::string moved = Path::moveFileToRandomFileName(source);
    EXPECT_TRUE(std::regex_match(moved, std::regex(".*/tmp/do_not_delete_moved/[0-9a-f]{32}\\.jpg")));
    EXPECT_TRUE(Path::fileExistsAtPath(moved));
    EXPECT_FALSE(Path::fileExistsAtPath(source));
    // Here the random part is a folder and the file keeps its own name; moveFileToRandomFileName
    // replaces the name and keeps only the extension.
    EXPECT_TRUE(std::regex_match(Path::randomFileNameBasedOnInCacheFolder("/FILE/a/doc.pdf"),
                                 std::regex(".*/tmp/CacheFile/[0-9a-f]{32}/doc\\.pdf")));

    const std::string other = documents() + "/other.jpg";
    touch(other);
    EXPECT_FALSE(Path::move(other, moved));  // an existing destination is kept
    EXPECT_TRUE(Path::fileExistsAtPath(other));
    EXPECT_FALSE(Path::move(other, ""));
    // Neither deep nor er exists yet, so move has to create the missing parents.
    EXPECT_TRUE(Path::move(other, documents() + "/deep/er/other.jpg"));
    EXPECT_EQ(Path::sizeOfFile(documents() + "/deep/er/other.jpg"), 1u);
    pf::Error error;
    // 0 is also the size of an empty file, so only the error tells a missing one apart.
    EXPECT_EQ(Path::sizeOfFile(documents() + "/missing", &error), 0u);
    EXPECT_NE(error.code, 0);
    EXPECT_EQ(Path::attributesOfItemAtPath(documents() + "/deep/er/other.jpg")->get("NSFileSize").toInteger(), 1);
}

TEST_F(LocalStoreTest, TimeNamesFollowTheClockAndZone) {
    ASSERT_TRUE(pf::TimeZone::setDefault("Asia/Tokyo"));
    // 2024-02-01 09:05:03.007 in Tokyo.
    auto clock = std::make_shared<pf::VirtualClock>(1706745903.0075);
    // 1706745903 is 00:05:03 UTC, so the hour 09 in the names shows that the zone is applied. The
    // fraction .0075 gives 7 milliseconds, cut off and not rounded up to 8.
    pf::ScopedClockOverride useClock(clock);
    EXPECT_EQ(Path::fileNameFromTime(), "20240201090503_007");
    EXPECT_EQ(Path::currentMillisecond(), 7);
    EXPECT_EQ(Path::partialTodayPathFromDate(), "2024/02/01");
    EXPECT_EQ(Path::partialCurrentMouthPathFromDate(), "2024/02");
    EXPECT_EQ(Path::partialPathFromDate(), "2024/02/01/20240201090503");
    EXPECT_EQ(Path::partialDateStringPathFromDate(pf::Date(1706745903)), "2024年02月01日");
    // The default zone is shared by the whole process, so it is put back for the tests that
    // follow.
    pf::TimeZone::resetDefault();
}

}  // namespace
}  // namespace qv
