/*
 * Checks the text helpers, from UTF-16 measuring and charset decoding to collation, formatting and
 * regular expressions. Tables of literal cases fix the simple rules. Where a helper has a faster
 * path, its answer is compared with a plainer reading of the same bytes: lengths with a loop over
 * characters, text-file lines with decodeText followed by replacing CR LF. Strings are held as
 * UTF-8 while lengths and ranges count UTF-16 units, so an emoji takes four bytes but two units.
 * Input that cannot be decoded yields an empty optional, not partial text.
 */
#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RegularExpression.h"
#include "platform/foundation/TextUtil.h"
#include "platform/foundation/Utf8.h"

#include <gtest/gtest.h>

using namespace pf;

namespace {

// Taking ints lets the cases mix hex values and character literals without a cast at each one;
// only the low eight bits are kept.
Bytes bytesOf(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

}  // namespace

TEST(Text, Utf16LengthsAndRangesKeepCharactersWhole) {
    struct Case {
        const char* text;
        size_t units;
    };
    // The thumb with a skin tone is two code points of two units each, hence 4. Malformed bytes
    // count one unit apiece: "ab", two bad bytes and an emoji make 2 + 2 + 2 = 6.
    for (const Case& c : {Case{"", 0}, Case{"abc", 3}, Case{"日本語", 3}, Case{"😀", 2}, Case{"a😀b", 4},
                          Case{"👍🏽", 4}, Case{"\xff", 1}, Case{"ab\xff\xfe😀", 6},
                          Case{"/FILE/abcdefgh\xff" "ijklmnop😀", 25}}) {
        EXPECT_EQ(utf16Length(c.text), c.units) << c.text;
    }
    EXPECT_EQ(utf16Substring("a😀b日本", 1, 2), "😀");
    EXPECT_EQ(utf16Substring("a😀b日本", 2, 1), "😀");  // inside the pair: widened
    // The units are a at 0, the emoji at 1 and 2, b at 3 and the kanji at 4 and 5; a count past
    // the end is cut to what is there.
    EXPECT_EQ(utf16Substring("a😀b日本", 4, 99), "日本");
    EXPECT_EQ(utf16Substring("abc", 9, 1), "");
    EXPECT_EQ(utf16Replace("a😀b", 1, 2, "x"), "axb");
    // A length of zero at the end position inserts without removing anything.
    EXPECT_EQ(utf16Replace("日本", 2, 0, "語"), "日本語");
    // A limit never splits a pair: the prefix stops before it.
    EXPECT_EQ(utf16Prefix("ab😀", 3), "ab");
    EXPECT_EQ(utf16Prefix("ab😀", 4), "ab😀");
    EXPECT_EQ(utf16Prefix("ab😀", 2), "ab");
    // The literal is split because "\xffc" would be read as a single hex escape.
    EXPECT_EQ(utf16Prefix("ab\xff" "c", 3), "ab\xff");  // a bad byte counts one unit
    EXPECT_EQ(utf16Prefix("/FILE/abc", 99), "/FILE/abc");
    // The ASCII part fills 14 units and the emoji the next two, so a limit of 15 falls inside the
    // pair and 16 takes it whole.
    EXPECT_EQ(utf16Prefix("/FILE/abcdefgh😀ijklmnop", 15), "/FILE/abcdefgh");
    EXPECT_EQ(utf16Prefix("/FILE/abcdefgh😀ijklmnop", 16), "/FILE/abcdefgh😀");
    EXPECT_FALSE(isValidUtf8("\xc0\xaf"));  // overlong '/'
    EXPECT_FALSE(isValidUtf8("\xed\xa0\x80"));  // surrogate
    EXPECT_TRUE(isValidUtf8("日本😀"));
}

// Lengths and validity are found eight ASCII bytes or four kana at a time and a sequence at a
// time: each sequence, well-formed or not, at every place against an eight-byte word's edge or
// within a run of kana, measures as reading one character at a time does.
TEST(Text, LengthsAndValidityAgreeWithReadingCharacterByCharacter) {
    // The reference reading goes on after a malformed sequence, so the unit count is compared for
    // bad text too, not just the validity. The loop ends because next moves index forward.
    const auto byCharacters = [](std::string_view text) {
        size_t units = 0;
        bool valid = true;
        for (size_t index = 0; index < text.size();) {
            const int32_t c = utf8::next(text, index);
            valid = valid && c != utf8::invalid;
            units += utf8::utf16Units(c);
        }
        return std::make_pair(units, valid);
    };
    // The first seven are well formed and include the edges of the ranges: U+0800, U+D7FF, U+FFFF
    // and U+10FFFF. The rest are overlong forms, a surrogate, values past U+10FFFF, a stray
    // continuation byte, sequences cut short and a byte that UTF-8 does not use.
    const char* const sequences[] = {
        "\xc3\xa9", "\xe6\x97\xa5", "\xf0\x9f\x98\x80", "\xe0\xa0\x80", "\xed\x9f\xbf", "\xef\xbf\xbf",
        "\xf4\x8f\xbf\xbf", "\xc1\xbf", "\xe0\x9f\xbf", "\xed\xa0\x80", "\xf0\x8f\xbf\xbf", "\xf4\x90\x80\x80",
        "\xf5\x80\x80\x80", "\x80", "\xe6\x97", "\xe6\x97x", "\xf0\x9f\x98", "\xc3", "\xff"};
    for (const char* sequence : sequences) {
        for (const std::string_view character : {"a", "\xe3\x81\x82"}) {
            // Zero to nine characters of one or three bytes put the sequence at each of the eight
            // offsets within a word: with kana the offsets run 0, 3, 6, 1, 4, 7, 2, 5.
            for (size_t before = 0; before < 10; ++before) {
                // The empty tail leaves a sequence at the very end, where one cut short must not
                // be read past the text.
                for (const char* after : {"", "abcdefghij", "\xe6\x97\xa5" "abcdefgh", "日本語の文章を書いて"}) {
                    std::string text;
                    for (size_t i = 0; i < before; ++i) text += character;
                    text += std::string(sequence) + after;
                    const auto [units, valid] = byCharacters(text);
                    EXPECT_EQ(utf16Length(text), units) << before << " " << text;
                    EXPECT_EQ(isValidUtf8(text), valid) << before << " " << text;
                }
            }
        }
    }
}

TEST(Text, PercentEncodingWithStandardAndExplicitSets) {
    struct Case {
        const char* text;
        CharacterSet allowed;
        const char* expected;
    };
    // The same characters fare differently by set: ? and ; stay in a query but are escaped in a
    // path. A percent sign is escaped as well, so encoding twice changes the text again.
    // Characters outside ASCII are escaped byte by byte, three escapes for each kanji here.
    const Case cases[] = {
        {"/FOLDER/a b/日本.txt", CharacterSet::urlQueryAllowed(), "/FOLDER/a%20b/%E6%97%A5%E6%9C%AC.txt"},
        {"a?b;c#d%", CharacterSet::urlQueryAllowed(), "a?b;c%23d%25"},
        {"a?b;c", CharacterSet::urlPathAllowed(), "a%3Fb%3Bc"},
        {"[::1]:80/x", CharacterSet::urlHostAllowed(), "[::1]:80%2Fx"},
        {"user@x:y", CharacterSet::urlUserAllowed(), "user%40x%3Ay"},
        {"a:b/c?d=e.f", CharacterSet::urlQueryAllowed().removing(":/?-=."), "a%3Ab%2Fc%3Fd%3De%2Ef"},
        {"+&=", CharacterSet::alphanumerics(), "%2B%26%3D"},
    };
    for (const Case& c : cases) EXPECT_EQ(percentEncode(c.text, c.allowed), c.expected) << c.text;

    EXPECT_EQ(percentDecode("a%20b%E6%97%A5"), "a b日");
    EXPECT_EQ(percentDecode("%2f%2F"), "//");
    // "%FF" is a proper escape, but the byte it gives is not UTF-8, so it fails like the
    // incomplete ones.
    for (const char* bad : {"%", "%4", "%zz", "abc%", "%FF"}) EXPECT_FALSE(percentDecode(bad)) << bad;
}

TEST(Text, DecodesUtf8ElseShiftJis) {
    // "日本語" in Shift_JIS, and a text of NEC special characters (circled one).
    EXPECT_EQ(decodeUtf8OrShiftJis(bytesOf({0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA})), "日本語");
    EXPECT_EQ(decodeUtf8OrShiftJis(bytesOf({0x87, 0x40})), "①");
    // Bytes that are valid UTF-8 are taken as such before Shift_JIS is considered.
    EXPECT_EQ(decodeUtf8OrShiftJis(bytesOf({0xE6, 0x97, 0xA5})), "日");
    EXPECT_FALSE(decodeUtf8OrShiftJis(bytesOf({0x81})));  // a lone lead byte is neither
    EXPECT_EQ(decodeText(bytesOf({0x63, 0x61, 0x66, 0xE9}), "ISO-8859-1"), "café");
    EXPECT_FALSE(decodeText(bytesOf({0x41}), "no-such-charset"));
    // Half-width katakana: one byte each in Shift_JIS, three in UTF-8 (the text outgrows its
    // first buffer); a bad byte at the very end still fails the whole text.
    Bytes kana(5000, 0xB1);
    EXPECT_EQ(decodeText(kana, "Shift_JIS"), [] {
        std::string text;
        for (int i = 0; i < 5000; ++i) text += "\xEF\xBD\xB1";
        return text;
    }());
    kana.push_back(0x81);
    EXPECT_FALSE(decodeText(kana, "Shift_JIS"));
    EXPECT_EQ(decodeText({}, "Shift_JIS"), "");
    EXPECT_EQ(encodeText("日本語", "Shift_JIS"), bytesOf({0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA}));
    // A character the charset cannot hold fails the whole call; no substitute is written.
    EXPECT_FALSE(encodeText("😀", "Shift_JIS"));
}

TEST(Text, TextFilesReadCrLfAsLfAndCountUtf16Units) {
    const struct {
        const char* what;
        Bytes bytes;
        // Empty where the bytes must be refused, which differs from the empty text expected of an
        // empty file.
        std::optional<std::string> text;
    } cases[] = {
        {"UTF-8 with CR LF, a lone CR and a pair of units", bytesOf({'a', '\r', '\n', 'b', '\r', 0xF0, 0x9F, 0x98, 0x80, 0xC3, 0xA9}),
         "a\nb\r😀é"},
        {"Shift_JIS with CR LF at the end", bytesOf({0x93, 0xFA, 0x96, 0x7B, '\r', '\n', 0x8C, 0xEA, '\r', '\n'}), "日本\n語\n"},
        {"Shift_JIS with a lone CR and half-width kana", bytesOf({0xB1, '\r', 0x87, 0x40, '\r'}), "ｱ\r①\r"},
        {"empty", Bytes{}, ""},
        {"neither", bytesOf({0x81}), std::nullopt},
    };
    // Long texts are decoded a piece at a time: CR LF pairs and characters fall on every
    // boundary of one of them, and the text equals the whole text decoded at once.
    Bytes longText;
    for (int i = 0; i < 20'000; ++i) {
        // Seven steps write five two-byte characters, a CR LF pair and a lone CR: 13 bytes. As
        // that is odd, successive runs start on even and odd offsets in turn.
        const int pick = i % 7;
        if (pick == 3) {
            longText.insert(longText.end(), {'\r', '\n'});
        } else if (pick == 5) {
            longText.push_back('\r');
        } else {
            longText.insert(longText.end(), {0x82, static_cast<uint8_t>(0xA0 + i % 80)});
        }
    }
    // The first piece ends on the CR of a CR LF pair.
    Bytes straddling;
    for (int i = 0; i < 8191; ++i) straddling.insert(straddling.end(), {0x82, 0xA0});
    straddling.insert(straddling.end(), {'\r', '\n', 'z'});
    const auto straddled = decodeTextFileLines(straddling);
    ASSERT_TRUE(straddled);
    EXPECT_TRUE(straddled->text.ends_with("あ\nz"));
    // 8191 kana, one LF for the CR LF pair and the z make 8193 units.
    EXPECT_EQ(straddled->utf16Units, 8193U);
    const auto whole = decodeText(longText, "Shift_JIS");
    ASSERT_TRUE(whole);
    // 16,383 bytes are 1,260 runs of 13 and three bytes more, which leaves a lead byte alone at
    // the end, so both readings must refuse that part. 16,384 bytes end on a whole character and
    // must be read.
    for (const size_t cut : {longText.size(), size_t{8191 * 2 + 1}, size_t{16'383}, size_t{16'384}}) {
        const Bytes part(longText.begin(), longText.begin() + static_cast<std::ptrdiff_t>(cut));
        const auto lines = decodeTextFileLines(part);
        const auto expected = decodeText(part, "Shift_JIS");
        ASSERT_EQ(lines.has_value(), expected.has_value()) << cut;
        if (!lines) continue;
        // decodeText keeps line ends as they are, so the expected text has its pairs replaced
        // here; a lone CR stays in both.
        EXPECT_EQ(lines->text, replaceAll(*expected, "\r\n", "\n")) << cut;
        EXPECT_EQ(lines->utf16Units, utf16Length(lines->text)) << cut;
    }
    for (const auto& c : cases) {
        const auto lines = decodeTextFileLines(c.bytes);
        ASSERT_EQ(lines.has_value(), c.text.has_value()) << c.what;
        if (!lines) continue;
        EXPECT_EQ(lines->text, *c.text) << c.what;
        EXPECT_EQ(lines->utf16Units, utf16Length(*c.text)) << c.what;
    }
}

// Shift_JIS is read through a table of the converter's own mappings: every one- and two-byte
// sequence reads as the converter reads it, or is refused by both, alone and inside a text.
TEST(Text, ShiftJisReadsAsTheConverterReadsEverySequence) {
    // Counts the texts that were accepted, so the comparison cannot pass merely because both sides
    // refused everything.
    size_t read = 0;
    Bytes everyPair;  // every sequence read, one after another: no mapping reaches past its own
    for (int lead = 0x80; lead < 0x100; ++lead) {
        for (int trail = 0; trail < 0x100; ++trail) {
            const Bytes pair = bytesOf({static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)});
            // A pair such as C3 A9 is valid UTF-8 and would be read as that by
            // decodeTextFileLines, while decodeText is told to use Shift_JIS; the two could not be
            // compared.
            if (isValidUtf8(std::string_view(reinterpret_cast<const char*>(pair.data()), pair.size()))) continue;
            // The leading kana rules out UTF-8 for the whole text, and the line end shows whether
            // a trail byte wrongly swallows what follows it.
            const Bytes inText = bytesOf({0x82, 0xA0, static_cast<uint8_t>(lead), static_cast<uint8_t>(trail), '\r', '\n'});
            for (const Bytes& bytes : {pair, inText}) {
                const auto lines = decodeTextFileLines(bytes);
                const auto expected = decodeText(bytes, "Shift_JIS");
                ASSERT_EQ(lines.has_value(), expected.has_value()) << lead << " " << trail;
                if (!lines) continue;
                ASSERT_EQ(lines->text, replaceAll(*expected, "\r\n", "\n")) << lead << " " << trail;
                ASSERT_EQ(lines->utf16Units, utf16Length(lines->text)) << lead << " " << trail;
                ++read;
            }
            // Only pairs the converter accepts on their own are joined, since a single bad one
            // would fail the whole text.
            if (decodeText(pair, "Shift_JIS")) everyPair.insert(everyPair.end(), pair.begin(), pair.end());
        }
    }
    EXPECT_GT(read, 7'000U);  // the table is not empty
    const auto whole = decodeTextFileLines(everyPair);
    ASSERT_TRUE(whole);
    // No CR LF needs replacing here: each pair starts at 0x80 or above, so a CR in trail position
    // is never followed by LF.
    EXPECT_EQ(whole->text, decodeText(everyPair, "Shift_JIS"));
}

// A text over the caller's limit is measured, not copied: UTF-8 to its whole length (CR LF
// pairs on either side of an eight-byte word's edge counted once), Shift_JIS as far as it went.
TEST(Text, TextFilesOverALimitAreMeasuredWithoutTheirText) {
    std::string crLfs;
    // Runs of zero to eight letters shift the pairs against the word edges. Every third round adds
    // a lone CR right after a pair, which must survive as a CR.
    for (size_t i = 0; i < 40; ++i) crLfs += std::string(i % 9, 'a') + "\r\n" + (i % 3 == 0 ? "\r" : "日");
    const Bytes utf8(crLfs.begin(), crLfs.end());
    const auto whole = decodeTextFileLines(utf8);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->text, replaceAll(crLfs, "\r\n", "\n"));
    EXPECT_EQ(whole->utf16Units, utf16Length(whole->text));
    // The limit is inclusive: a text of exactly that many units is still returned.
    const auto atLimit = decodeTextFileLines(utf8, whole->utf16Units);
    ASSERT_TRUE(atLimit);
    EXPECT_EQ(atLimit->text, whole->text);
    const auto overLimit = decodeTextFileLines(utf8, whole->utf16Units - 1);
    ASSERT_TRUE(overLimit);
    EXPECT_EQ(overLimit->text, "");
    // The caller still learns the full size, although no text comes back.
    EXPECT_EQ(overLimit->utf16Units, whole->utf16Units);

    Bytes shiftJis;
    for (int i = 0; i < 20'000; ++i) shiftJis.insert(shiftJis.end(), {0x93, 0xFA, '\r', '\n'});
    const auto counted = decodeTextFileLines(shiftJis, 100);
    ASSERT_TRUE(counted);
    EXPECT_EQ(counted->text, "");
    // Counting may stop at some point beyond the limit, so only a lower bound is checked.
    EXPECT_GT(counted->utf16Units, 100U);
    // Each round reads as one kanji and one LF: two units, so 40,000 just fits, and 3 + 1 bytes of
    // UTF-8.
    EXPECT_EQ(decodeTextFileLines(shiftJis, 40'000)->text.size(), 20'000U * 4);
    // Undecodable bytes give no result at all, even where any text would be over the limit.
    EXPECT_FALSE(decodeTextFileLines(bytesOf({0x81}), 0));
}

TEST(Text, SortKeysOrderAsTheCaseInsensitiveCollation) {
    const std::vector<std::string> texts = {"", "a", "A", "apple", "Banana", "b", "é", "E", "e", "Ä", "file10", "file9",
                                            "あ", "ア", "か", "漢字", "Zebra", "zebra", "😀", "a b", "ab"};
    for (const auto& a : texts) {
        for (const auto& b : texts) {
            const int keyOrder = localizedCaseInsensitiveSortKey(a).compare(localizedCaseInsensitiveSortKey(b));
            // std::string::compare promises only a sign, so it is reduced to -1, 0 or 1 before the
            // comparison. Each text meets each other one in both orders and itself, so "a" and "A"
            // must get equal keys.
            EXPECT_EQ((keyOrder > 0) - (keyOrder < 0), compareLocalizedCaseInsensitive(a, b)) << a << " / " << b;
        }
    }
}

TEST(Text, CaseComparisonsAndCollation) {
    EXPECT_EQ(compareCaseInsensitive("Report.PDF", "report.pdf"), 0);
    EXPECT_LT(compareCaseInsensitive("apple", "Banana"), 0);
    EXPECT_TRUE(equalsCaseInsensitive("STRASSE", "strasse"));
    EXPECT_EQ(caseFold("ÄB"), "äb");
    EXPECT_EQ(toLower("ÉCOLE"), "école");
    // Only ASCII letters are raised, so the é stays small.
    EXPECT_EQ(toUpperAscii("école"), "éCOLE");
    EXPECT_TRUE(containsCaseInsensitive("My Report", "REPORT"));

    // The setting is static and outlives this test, which is why it is set again at the end.
    Locale::setCurrentIdentifier("en_US");
    EXPECT_LT(compareLocalized("apple", "Banana"), 0);   // a byte compare would say the opposite
    // The accented letter sorts with e, ahead of z; by bytes it would come after, as its first
    // byte is 0xC3 against 0x7A.
    EXPECT_LT(compareLocalized("résumé", "rz"), 0);
    EXPECT_EQ(compareLocalizedCaseInsensitive("Apple", "apple"), 0);
    EXPECT_NE(compareLocalized("Apple", "apple"), 0);
    Locale::setCurrentIdentifier("");
}

TEST(Text, TrimSplitJoinAndPrefixes) {
    // The ideographic space U+3000 counts as white space too, while spaces inside the text are
    // kept.
    EXPECT_EQ(trimWhitespace(" \t\n x y \r\n\u3000"), "x y");
    EXPECT_EQ(trimWhitespace(" \n "), "");
    EXPECT_EQ(split("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
    // There is one piece more than there are separators, so an empty text gives one empty piece
    // and a trailing separator an empty last one.
    EXPECT_EQ(split("", ","), std::vector<std::string>{""});
    EXPECT_EQ(split("a^^b^^", "^^"), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(join({"a", "b", "c"}, "/"), "a/b/c");
    EXPECT_EQ(replaceAll("a.b.c", ".", ""), "abc");
    EXPECT_TRUE(hasPrefix("/SHAREFOLDER/x", "/SHAREFOLDER"));
    EXPECT_FALSE(hasSuffix("a", "ab"));
}

TEST(Text, FormatIsTypeSafe) {
    std::string name = "memo";
    EXPECT_EQ(format("%@://%@:%@", "https", std::string("host"), 443), "https://host:443");
    EXPECT_EQ(format("%ld-%ld", int64_t{0}, int64_t{1048575}), "0-1048575");
    // Zero padding counts the whole field: 3.1 becomes 003.1 in a width of five.
    EXPECT_EQ(format("%05.1f|%-4d|%x|%08X", 3.14159, 7, 255u, 48879), "003.1|7   |ff|0000BEEF");
    EXPECT_EQ(format("%f", 0.734), "0.734000");
    EXPECT_EQ(format("%s has %d%%", name, 5), "memo has 5%");
    EXPECT_EQ(format("%2$@ %1$@", "world", "hello"), "hello world");
    EXPECT_EQ(format("%.3s", "abcdef"), "abc");
    // The star takes its width from the arguments, 4 here, before the value 7.
    EXPECT_EQ(format("%*d", 4, 7), "   7");
    // Mismatched or missing arguments never misbehave.
    EXPECT_EQ(format("%d and %s", "12abc", 42), "12 and 42");
    EXPECT_EQ(format("%s %s %s", "one"), "one  ");
    // Directives the formatter does not know are copied out as written and take no argument.
    EXPECT_EQ(format("%n%q"), "%n%q");
    EXPECT_EQ(format("%@", static_cast<const char*>(nullptr)), "(null)");
}

TEST(Text, RegularExpressions) {
    // Group 1 is optional and group 2 stops at the next slash, so the rest of a path is left out
    // of the match.
    auto expression = RegularExpression::make("^/(SHARE)?FOLDER/([^/]+)");
    ASSERT_TRUE(expression);
    auto groups = expression->firstMatch("/SHAREFOLDER/team/a.txt");
    ASSERT_TRUE(groups);
    EXPECT_EQ((*groups)[1], "SHARE");
    EXPECT_EQ((*groups)[2], "team");
    EXPECT_EQ(expression->firstMatch("/FOLDER/日本/x")->at(2), "日本");
    EXPECT_FALSE(expression->matches("/FOLDER/x/y"));  // needs the whole text
    EXPECT_TRUE(expression->matches("/FOLDER/x"));
    EXPECT_TRUE(regexMatches("/FOLDER/.*", "/FOLDER/x"));
    EXPECT_TRUE(regexFind("pdf\\?srcid=", "/PDF/a.pdf?srcid=1"));
    EXPECT_EQ(RegularExpression::make("a", RegularExpression::CaseInsensitive)->numberOfMatches("aAba"), 3u);
    EXPECT_EQ(RegularExpression::make("(\\d+)")->replaceAll("a1b22", "<$1>"), "a<1>b<22>");

    Error error;
    EXPECT_EQ(RegularExpression::make("(unclosed", RegularExpression::None, &error), nullptr);
    EXPECT_FALSE(error.message.empty());
    // An invalid pattern matches nothing through the helper, not even a text identical to it.
    EXPECT_FALSE(regexMatches("(unclosed", "(unclosed"));
}
