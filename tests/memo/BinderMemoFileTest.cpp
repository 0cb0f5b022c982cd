// The binder memo file without a screen: the title text in a name, the marker kept by an
// edit, the title read back, the request path and the body.
#include "memo/BinderMemoFile.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "memo/BinderOperations.h"

#include "platform/foundation/TextUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

// Checks how the text of a binder memo becomes a file name, a request path and a body, and how
// each is read back, with plain function calls and no server. A name is a 35-character marker
// followed by the percent-escaped start of the text. The parameterized cases build a name and
// decode its title again. The later tests cover the edit that swaps only the title, the second
// escaping a name gets in a request path, and the body's line ends, encodings and size limit.
const std::string kMarker = "mem0123456789ABCDEF0123456789ABCDEF";

struct TitleCase {
    std::string name;
    std::string text;
    std::string titleText;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TitleCase for failures to print the case name.
void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.name; }

class TitleTextTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleTextTest, TheNameCarriesTheEscapedStartAndReadsBack) {
    const auto& c = GetParam();
    const std::string name = BinderMemoFile::nameFor(kMarker, c.text);
    EXPECT_EQ(name, kMarker + c.titleText);
    // The cut is made on the text's UTF-16 units before escaping, so the escaped name can be much
    // longer than kTitleLength while the title read back is exactly the cut text.
    EXPECT_EQ(BinderMemoFile::titleFromName(name), pf::utf16Prefix(c.text, BinderMemoFile::kTitleLength));
}

const std::string k256(256, 'a');
// 255 letters and a pair: the pair would straddle the cut, so it backs off one unit.
const std::string kStraddling = std::string(255, 'b') + "\xF0\x9F\x98\x80" + "tail";

// The cut is at 256 units and an emoji takes two. After 254 letters the pair ends at 256 and is
// kept, as twelve escaped characters. After 255 it would end at 257, so only the letters remain. A
// line feed stays raw in the name.
INSTANTIATE_TEST_SUITE_P(
    Names, TitleTextTest,
    ::testing::Values(TitleCase{"Blank", "a b?c", "a%20b%3Fc"}, TitleCase{"Japanese", "メモ", "%E3%83%A1%E3%83%A2"},
                      TitleCase{"LineFeed", "Packing list\nsocks", "Packing%20list\nsocks"},
                      TitleCase{"Reserved", "Q&A: 100% (done) #1 [x]=y!",
                                "Q%26A%3A%20100%25%20%28done%29%20%231%20%5Bx%5D%3Dy%21"},
                      TitleCase{"AtTheCut", k256, k256}, TitleCase{"OverTheCut", k256 + "z", k256},
                      TitleCase{"PairStraddlingTheCut", kStraddling, std::string(255, 'b')},
                      TitleCase{"PairEndingAtTheCut", std::string(254, 'c') + "\xF0\x9F\x98\x80" + "d",
                                std::string(254, 'c') + "%F0%9F%98%80"}),
    [](const ::testing::TestParamInfo<TitleCase>& named) { return named.param.name; });

TEST(BinderMemoFileTest, AnEditKeepsTheMarkerAndReplacesTheTitle) {
    const std::string name = BinderMemoFile::nameFor(kMarker, "Packing list");
    EXPECT_EQ(BinderMemoFile::renamed(name, "Packing list for Rome"), kMarker + "Packing%20list%20for%20Rome");
    EXPECT_EQ(BinderMemoFile::renamed("short", "x"), "shortx") << "a short name is kept whole as marker";
}

TEST(BinderMemoFileTest, TitlesOfShortNamesAndBadEscapes) {
    EXPECT_EQ(BinderOperations::memoTitleFromName("Shopping%20list.txt"), "Shopping list.txt") << "34 units or fewer";
    // One unit shorter than the marker, so the whole name counts as the title.
    EXPECT_EQ(BinderOperations::memoTitleFromName(std::string(34, 'x')), std::string(34, 'x'));
    EXPECT_EQ(BinderOperations::memoTitleFromName(kMarker + "two%20words"), "two words");
    // A title that cannot be decoded comes back empty, not as its raw escapes.
    EXPECT_EQ(BinderOperations::memoTitleFromName(kMarker + "bad%ZZescape"), "");
    EXPECT_EQ(BinderOperations::memoTitleFromName(kMarker + "%FF%FE"), "") << "not UTF-8";
    EXPECT_EQ(BinderOperations::memoTitleFromName(kMarker), "");
}

TEST(BinderMemoFileTest, PathsAreEscapedOneSegmentAtATime) {
    const std::string name = BinderMemoFile::nameFor(kMarker, "Packing list\nsocks");
    const std::string path = BinderMemoFile::memoPath("Trips", "2026/01", name);
    EXPECT_EQ(path, "/MEMOFILE/.MEMO./Trips/2026/01/" + name);
    // The name already holds %20, and the path escape turns its percent sign into %25, which gives
    // %2520. The raw line feed is escaped only here, so it becomes %0A.
    EXPECT_EQ(BinderMemoFile::escapedPath(path), "/MEMOFILE/.MEMO./Trips/2026/01/" + kMarker + "Packing%2520list%0Asocks");
    EXPECT_EQ(BinderMemoFile::escapedPath(path), Path::urlPathFromPath(path)) << "as the whole-path escape for legal names";
    EXPECT_EQ(BinderMemoFile::escapedPath("/MEMOCAT/.MEMO./Why? #2"), "/MEMOCAT/.MEMO./Why%3F%20%232")
        << "another client's binder name stays in the path";
}

TEST(BinderMemoFileTest, BodiesAreCrLfUtf8WithoutMarkAndReadBackFromShiftJis) {
    const auto body = BinderMemoFile::body("one\ntwo\n");
    EXPECT_EQ(std::string(body.begin(), body.end()), "one\r\ntwo\r\n");
    const auto japanese = BinderMemoFile::body("メモ");
    EXPECT_EQ(std::string(japanese.begin(), japanese.end()), "\xE3\x83\xA1\xE3\x83\xA2") << "no byte-order mark";
    // The byte 0x83 cannot start a UTF-8 sequence, so this body is not valid UTF-8 and has to be
    // read as Shift_JIS.
    const std::string shiftJis = "\x83\x81\x83\x82\r\nok";  // "メモ" in Shift_JIS
    EXPECT_EQ(BinderMemoFile::textOfBody(pf::Bytes(shiftJis.begin(), shiftJis.end())), "メモ\nok");
    const std::string atLimit(BinderMemoFile::kMaxTextLength, 'x');
    EXPECT_TRUE(BinderMemoFile::textOfBody(pf::Bytes(atLimit.begin(), atLimit.end())));
    const std::string over = atLimit + "y";
    EXPECT_FALSE(BinderMemoFile::textOfBody(pf::Bytes(over.begin(), over.end()))) << "refused whole";
}

TEST(BinderMemoFileTest, KeysMapBackByTheirLeadingRootOnly) {
    // Replacing every FOLDER would also change the binder's own name to "MEMOCAT notes", which is
    // another path.
    EXPECT_EQ(BinderOperations::memoAreaPathOfKey("/FOLDER/.MEMO./FOLDER notes"), "/MEMOCAT/.MEMO./FOLDER notes");
    EXPECT_EQ(BinderOperations::memoAreaPathOfKey("/FILE/.MEMO./FILE box/2026/01/m"), "/MEMOFILE/.MEMO./FILE box/2026/01/m");
    EXPECT_EQ(BinderOperations::memoAreaPathOfKey("/MEMOCAT/.MEMO./a"), "/MEMOCAT/.MEMO./a");
}

}  // namespace
}  // namespace qv
