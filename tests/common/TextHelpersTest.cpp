/*
 * Pins down the plain text helpers by calling them with literal input and comparing the result.
 * The tests share no state, and the larger ones walk a table or list and print the failing input.
 * Much of the weight lies on input that must come back unchanged or be refused, such as overlong
 * paths, a login text of blanks, or bytes in neither encoding. The tilde test alone needs
 * surroundings: a temporary sandbox to supply the home folder.
 */
#include "common/TextHelpers.h"

#include "platform/foundation/Sandbox.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace qv;

TEST(TextHelpers, EmptyTestIsTrueOnlyForNilAndEmpty) {
    EXPECT_TRUE(isEmptyString(std::optional<std::string>()));
    EXPECT_TRUE(isEmptyString(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(isEmptyString(""));
    EXPECT_TRUE(isEmptyString(std::string()));
    // A blank or a tab counts as content: the test for empty does not trim first.
    EXPECT_FALSE(isEmptyString(" "));
    EXPECT_FALSE(isEmptyString(std::optional<std::string>("\t")));
    EXPECT_FALSE(isEmptyString(std::string_view("a")));
}

TEST(TextHelpers, Trimming) {
    struct Case {
        std::string input, spaces, login;
    };
    // The middle column loses spaces at the ends but keeps tabs and line breaks; the last column
    // loses those too. Inner spaces survive both.
    const Case cases[] = {
        {"  abc\t\r\n", "abc\t\r\n", "abc"},
        {"   ", "", "   "},
        {" \t ", "\t", " \t "},  // nothing would be left: the login text comes back as it was
        {"", "", ""},
        {"\ta b\n", "\ta b\n", "a b"},
        {" 日本 ", "日本", "日本"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trimSpaces(c.input), c.spaces) << c.input;
        EXPECT_EQ(trimLoginText(c.input), c.login) << c.input;
    }
}

// The suffix " ..." takes four units of the limit. In the last case the text has 1 + 2 + 5 = 8
// units and the limit is 6, so two remain; "a" uses one, the emoji needs two, and it is dropped
// whole.
TEST(TextHelpers, TruncateWithEllipsisCountsUtf16Units) {
    const std::string ten = "abcdefghij";
    EXPECT_EQ(truncateWithEllipsis(ten, 10), ten);
    EXPECT_EQ(truncateWithEllipsis(ten, 8), "abcd ...");
    EXPECT_EQ(truncateWithEllipsis(ten, 4), " ...");
    // Below four the suffix still comes back whole, so the result can be longer than the limit.
    EXPECT_EQ(truncateWithEllipsis(ten, 3), " ...");
    EXPECT_EQ(truncateWithEllipsis(ten, -1), " ...");
    // Five kanji are five units (fifteen UTF-8 bytes).
    EXPECT_EQ(truncateWithEllipsis("日本語です", 5), "日本語です");
    EXPECT_EQ(truncateWithEllipsis("日本語です!", 5), "日 ...");
    // An emoji is two units and is never cut in half.
    EXPECT_EQ(truncateWithEllipsis("a\xF0\x9F\x98\x80" "bcdef", 6), "a ...");
}

TEST(TextHelpers, NewlinesToSpacesKeepsCarriageReturns) {
    EXPECT_EQ(newlinesToSpaces("a\nb\r\nc"), "a b\r c");
    EXPECT_EQ(newlinesToSpaces(""), "");
}

TEST(TextHelpers, StandardizePathIfShort) {
    struct Case {
        std::string input, expected;
    };
    // Parent steps cannot climb above the root, but in a relative path the ones left over stay:
    // two of the three cancel "a/b" and one remains.
    const Case cases[] = {
        {"/FOLDER//Photos/", "/FOLDER/Photos"},
        {"/a/./b/../c", "/a/c"},
        {"/..", "/"},
        {"/", "/"},
        {"a/b/../../..", ".."},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(standardizePathIfShort(c.input), c.expected) << c.input;
    }
    // This is 1 + 1024 + 2 = 1027 bytes and is left alone, trailing slashes included. The next one
    // is 1 + 1021 + 2 = 1024 bytes and is still cleaned up.
    const std::string longPath = "/" + std::string(1024, 'x') + "//";
    EXPECT_EQ(standardizePathIfShort(longPath), longPath);
    const std::string shortPath = "/" + std::string(1021, 'x') + "//";
    EXPECT_EQ(standardizePathIfShort(shortPath), "/" + std::string(1021, 'x'));
}

TEST(TextHelpers, StandardizePathExpandsTildeToHome) {
    pf::TemporarySandbox sandbox;
    EXPECT_EQ(standardizePathIfShort("~/Documents/"), pf::Sandbox::home() + "/Documents");
    EXPECT_EQ(standardizePathIfShort("~other/x"), "~other/x");
}

TEST(TextHelpers, IPv4AddressText) {
    for (const char* valid : {"192.168.0.1", "0.0.0.0", "255.255.255.255", "10.0.0.1"}) {
        EXPECT_TRUE(isIPv4AddressText(valid)) << valid;
    }
    for (const char* invalid : {"256.1.1.1", "1.2.3", "01.2.3.4", "-1.2.3.4", "+1.2.3.4", "1.2.3.4.5", " 1.2.3.4",
                                "1.2.3.4 ", "1..2.3", "server.example", "", "1.2.3.4a", "1.2.3.0004"}) {
        EXPECT_FALSE(isIPv4AddressText(invalid)) << invalid;
    }
}

TEST(TextHelpers, TextFilesAreCrLfUtf8AndReadBackFromShiftJis) {
    EXPECT_EQ(decodeTextFileData(pf::Bytes{'a', '\r', '\n', 'b'}), "a\nb");
    EXPECT_EQ(decodeTextFileData(pf::Bytes{'a', '\r', 'b'}), "a\rb");
    // "日本" in Shift_JIS, which is not valid UTF-8.
    EXPECT_EQ(decodeTextFileData(pf::Bytes{0x93, 0xFA, 0x96, 0x7B, '\r', '\n'}), "日本\n");
    // Neither UTF-8 nor Shift_JIS.
    EXPECT_EQ(decodeTextFileData(pf::Bytes{0x82, 0xFF, 0xFF}), std::nullopt);

    EXPECT_EQ(encodeTextFileData("a\nb"), (pf::Bytes{0x61, 0x0D, 0x0A, 0x62}));
    // The line feed gains a carriage return even where one already stands before it.
    EXPECT_EQ(encodeTextFileData("a\r\nb"), (pf::Bytes{0x61, 0x0D, 0x0D, 0x0A, 0x62}));
    EXPECT_EQ(encodeTextFileData("日"), (pf::Bytes{0xE6, 0x97, 0xA5}));
    EXPECT_TRUE(encodeTextFileData("").empty());
}

TEST(TextHelpers, ExtensionTestsIgnoreCase) {
    for (const char* audio : {"mp3", "WAV", "m4a", "Qt"}) {
        EXPECT_TRUE(isAudioExtension(audio)) << audio;
    }
    // The extension is expected without its dot, so ".mp3" does not match.
    for (const char* other : {"caf", "mp4", "", ".mp3"}) {
        EXPECT_FALSE(isAudioExtension(other)) << other;
    }
    EXPECT_TRUE(isTiffExtension("TIF"));
    EXPECT_TRUE(isTiffExtension("tiff"));
    EXPECT_FALSE(isTiffExtension("tiffx"));
}

}  // namespace
