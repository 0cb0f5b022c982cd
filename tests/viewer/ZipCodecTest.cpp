/*
 * Packs folders into zip archives and unpacks them with ZipCodec, working in a temporary folder
 * and checking the files, names and times that result. The fixture's minizip helpers stand on the
 * other side: they read what the codec packed and write archives with raw name bytes, links or
 * dates for it to unpack. Unpacking is judged by its three results, complete, partial and failed,
 * together with what is really on disk. The time zone is fixed for each test because zip times
 * carry no zone.
 */
#include "viewer/ZipCodec.h"

#include "viewer/ZipFixture.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/TimeZone.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be read gives a marker text, so a comparison fails visibly and a missing file
// is not mistaken for an empty one.
std::string readFile(const fs::path& path) { return pf::FileUtil::readText(path.string()).value_or("<missing>"); }

class ZipCodecTest : public ::testing::Test {
protected:
    // A zip date is local time, so comparisons would depend on the machine's zone without this. It
    // is reset afterwards so that other tests do not inherit it.
    void SetUp() override { ASSERT_TRUE(pf::TimeZone::setDefault("Asia/Tokyo")); }
    void TearDown() override { pf::TimeZone::resetDefault(); }

    std::string unpacked(const std::string& name) const { return folder.path("out/" + name); }

    // Must stay the first member: the two paths below are initialised from it, in the order of
    // declaration.
    qvtest::TempFolder folder;
    const std::string archive = folder.path("doc.zip");
    const std::string out = folder.path("out");
};

TEST_F(ZipCodecTest, PacksAFolderWithOrWithoutItsName) {
    folder.write("F/a.html", "<html/>");
    folder.write("F/data/ehtml.xml", "<root/>");
    fs::create_directories(folder.path("F/empty"));
    const std::string source = folder.path("F");

    // With true the entries start with the folder's own name, with false they are relative to it.
    // The empty folder gets no entry either way.
    ASSERT_TRUE(ZipCodec::encodezipFromPath(source, archive, true));
    using Entries = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(readArchive(archive), (Entries{{"F/a.html", "<html/>"}, {"F/data/ehtml.xml", "<root/>"}}));

    // Packs to the same path again; the entries of the first run must be gone, so the archive is
    // replaced and not extended.
    ASSERT_TRUE(ZipCodec::encodezipFromPath(source, archive, false));
    EXPECT_EQ(readArchive(archive), (Entries{{"a.html", "<html/>"}, {"data/ehtml.xml", "<root/>"}}));

    // A file or nothing as the source: a valid archive without entries, which does not unpack.
    for (const std::string& notAFolder : {folder.write("single.html", "x"), folder.path("missing")}) {
        ASSERT_TRUE(ZipCodec::encodezipFromPath(notAFolder, archive, true));
        EXPECT_TRUE(readArchive(archive).empty());
        EXPECT_EQ(ZipCodec::decodezipFromPath(archive, out), ZipCodec::UnpackResult::failed);
    }
    // The three are F, single.html and doc.zip. The failed unpacking has not created the out
    // folder either, as it would be a fourth.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.root()), fs::directory_iterator()), 3)
        << "no temporary archive is left beside the archive";
}

TEST_F(ZipCodecTest, PackingRoundTripsNamesAndTimes) {
    const std::string japanese = "\xe7\x94\xbb\xe5\x83\x8f.png";  // 画像.png, valid Shift_JIS bytes too
    const std::string file = folder.write("F/" + japanese, "png");
    // The seconds are even because zip times move in steps of two; 42 survives the round trip,
    // whereas 43 could not be stored in that field.
    const pf::Date stamp = *pf::Calendar().date({2023, 11, 2, 8, 15, 42});
    ASSERT_TRUE(pf::FileUtil::setModificationDate(file, stamp));
    ASSERT_TRUE(ZipCodec::encodezipFromPath(folder.path("F"), archive, true));

    ASSERT_EQ(ZipCodec::decodezipFromPath(archive, out), ZipCodec::UnpackResult::complete);
    EXPECT_EQ(readFile(unpacked("F/" + japanese)), "png");
    EXPECT_EQ(pf::FileUtil::modificationDate(unpacked("F/" + japanese))->secondsSince1970, stamp.secondsSince1970);
}

TEST_F(ZipCodecTest, DecodesEntryNames) {
    struct Case {
        const char* what;
        std::string rawName;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"backslash is a separator", "data\\ehtml.xml", "data/ehtml.xml"},
        {"Shift_JIS name", "\x93\xfa\x96\x7b.txt", "\xe6\x97\xa5\xe6\x9c\xac.txt"},            // 日本.txt
        {"UTF-8 name invalid as Shift_JIS", "\xe3\x81\x82.txt", "\xe3\x81\x82.txt"},          // あ.txt
        {"a leading slash lands inside", "/a", "a"},
        {"dot components add nothing", "./b/./c", "b/c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without the output of the one before, so a leftover file cannot make it
        // pass.
        fs::remove_all(out);
        // The case's description serves as the file's content, which ties the unpacked file to its
        // own entry.
        writeArchive(archive, {{c.rawName, c.what}});
        EXPECT_EQ(ZipCodec::decodezipFromPath(archive, out), ZipCodec::UnpackResult::complete);
        EXPECT_EQ(readFile(unpacked(c.path)), c.what);
    }
}

// Entries that point outside, a link and an undecodable name are left out, and the good entry
// after them is still unpacked, which makes the result partial.
TEST_F(ZipCodecTest, EntriesNeverLeaveTheFolder) {
    fs::create_directories(folder.path("out/inner"));
    // Unpacking goes one level deeper than usual, so that "../x" and "a/../../y" would both land
    // in out, inside the tree listed below, where an escape shows.
    const std::string inner = folder.path("out/inner");
    writeArchive(archive, {{"../x", "escaped"},
                           {"a/../../y", "escaped"},
                           {"link", "/etc/passwd", true},
                           {"\xff\xfe.txt", "neither charset"},
                           {"ok.txt", "kept"}});

    EXPECT_EQ(ZipCodec::decodezipFromPath(archive, inner), ZipCodec::UnpackResult::partial);
    EXPECT_EQ(readFile(fs::path(inner) / "ok.txt"), "kept");
    std::vector<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(folder.root())) {
        written.push_back(entry.path().lexically_relative(folder.root()).string());
    }
    // Directory iteration has no fixed order, so the paths are sorted before the comparison.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"doc.zip", "out", "out/inner", "out/inner/ok.txt"}));
}

TEST_F(ZipCodecTest, UnpacksOnlyTheNamedFirstFolder) {
    writeArchive(archive, {{"form/form.html", "page"}, {"form/data/", ""}, {"other/y", "elsewhere"}});

    // The entry under other/ does not belong to the named folder; leaving it out is why the result
    // is partial. The entry ending in a slash becomes a directory.
    EXPECT_EQ(ZipCodec::decodezipFromPath(archive, out, "form"), ZipCodec::UnpackResult::partial);
    EXPECT_EQ(readFile(unpacked("form/form.html")), "page");
    EXPECT_TRUE(fs::is_directory(unpacked("form/data")));
    EXPECT_FALSE(fs::exists(unpacked("other")));
}

TEST_F(ZipCodecTest, OverwritesFilesWithTheEntriesTimes) {
    // The old content is longer than the new, so a file that was overwritten but not truncated
    // would keep a tail and be noticed.
    folder.write("out/data/ehtml.xml", "old and longer content");
    // The stamp's fields are second, minute, hour, day, month from 0 and year, so this is
    // 2021-01-02 03:04:06.
    writeArchive(archive, {{"data/ehtml.xml", "new", false, {6, 4, 3, 2, 0, 2021}}});

    ASSERT_EQ(ZipCodec::decodezipFromPath(archive, out), ZipCodec::UnpackResult::complete);
    EXPECT_EQ(readFile(unpacked("data/ehtml.xml")), "new");
    const pf::DateComponents when = pf::Calendar().components(*pf::FileUtil::modificationDate(unpacked("data/ehtml.xml")));
    EXPECT_EQ((std::vector<int>{when.year, when.month, when.day, when.hour, when.minute, when.second}),
              (std::vector<int>{2021, 1, 2, 3, 4, 6}));  // zip times have 2-second steps
}

TEST_F(ZipCodecTest, RefusesArchivesItCannotRead) {
    EXPECT_EQ(ZipCodec::decodezipFromPath(folder.path("none.zip"), out), ZipCodec::UnpackResult::failed);
    EXPECT_EQ(ZipCodec::decodezipFromPath(folder.write("junk.zip", "not a zip at all"), out),
              ZipCodec::UnpackResult::failed);
    writeArchive(archive, {{"a.txt", "a"}});
    EXPECT_EQ(ZipCodec::decodezipFromPath(archive, out, ""), ZipCodec::UnpackResult::failed);
}

// A failed pack must leave the previous archive byte for byte as it was and clean up its own
// temporary file.
TEST_F(ZipCodecTest, APackThatCannotWriteKeepsTheArchiveWhole) {
    writeArchive(archive, {{"F/a.html", "original"}});
    const auto before = pf::FileUtil::read(archive);
    std::string noise(64 * 1024, '\0');
    uint32_t state = 12345;
    // A small generator with a fixed start gives the same bytes at each run. They hardly compress,
    // so the 64 KiB cannot fit under the 4096-byte limit, as a block of zeros would.
    for (char& byte : noise) byte = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    folder.write("F/photo.jpg", noise);
    {
        // The limit applies only within this block, so the checks after it run without it.
        const qvtest::FileSizeLimit limit(4096);
        EXPECT_FALSE(ZipCodec::encodezipFromPath(folder.path("F"), archive, true));
    }
    EXPECT_EQ(pf::FileUtil::read(archive), before);
    // The two are F and doc.zip.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.root()), fs::directory_iterator()), 2)
        << "the temporary archive is removed";
}

}  // namespace
}  // namespace qv::test
