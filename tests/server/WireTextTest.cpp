/*
 * Checks the text helpers of the wire layer as pure functions, with no server running: byte
 * ranges, HTTP dates, UTF-8, and escaping for logs, CSV and XML. Most tests are tables of input
 * and expected result, and the failure message names the input. Malformed input is as important
 * here as valid input, since a parser must reject it instead of returning a nearby value. The XML
 * test goes further and sends the escaped text through libxml2, so that a real parser judges the
 * result.
 */
#include <gtest/gtest.h>

#include "server/FaultInjector.h"
#include "server/WireText.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>

namespace qvserver {

TEST(WireText, ByteRangesOfTheFormsClientsSend) {
    struct Case {
        const char* header;
        int64_t size;
        // A range has two separate outcomes. Not present means the header is to be ignored as if
        // it were missing; present but not satisfiable means it was well formed but selects no
        // byte.
        bool present;
        bool satisfiable;
        int64_t first;
        int64_t last;
    };
    // Ends are inclusive and cut to the size: with 3000 bytes, "0-1048575" becomes 0 to 2999. A
    // suffix counts from the end, so "-500" starts at 3000 - 500 = 2500, and one longer than the
    // file starts at 0. A start at or past the size, or a suffix of 0, cannot be satisfied.
    const Case cases[] = {
        {"bytes=0-1048575", 3000, true, true, 0, 2999},
        {"bytes=1000-1999", 3000, true, true, 1000, 1999},
        {"bytes=2500-", 3000, true, true, 2500, 2999},
        {"bytes=-500", 3000, true, true, 2500, 2999},
        {"bytes=3000-3999", 3000, true, false, 3000, 2999},
        {"bytes=0-10239", 0, true, false, 0, -1},
        {"0-1048576", 3000, false, false, 0, 0},  // the probe's range without a unit
        {"bytes=5-2", 3000, false, false, 0, 0},
        {"bytes=0-1,5-6", 3000, false, false, 0, 0},
        {"", 3000, false, false, 0, 0},
        {"BYTES=0-9", 3000, true, true, 0, 9},  // the unit in any letter case
        {"Bytes=2990-", 3000, true, true, 2990, 2999},
        // Blanks inside make a malformed range: ignored, never read as a suffix.
        {"bytes= 0-9", 3000, false, false, 0, 0},
        {"bytes=0 -9", 3000, false, false, 0, 0},
        {"bytes=0- 9", 3000, false, false, 0, 0},
        {"bytes=+0-9", 3000, false, false, 0, 0},
        {"bytes=0--9", 3000, false, false, 0, 0},
        {"bytes=--9223372036854775808", 3000, false, false, 0, 0},
        {"bytes=-", 3000, false, false, 0, 0},
        {"bytes", 3000, false, false, 0, 0},
        // Lengths past int64_t are past the end, not overflows.
        {"bytes=-9223372036854775808", 3000, true, true, 0, 2999},
        {"bytes=-99999999999999999999999", 3000, true, true, 0, 2999},
        {"bytes=0-99999999999999999999999", 3000, true, true, 0, 2999},
        {"bytes=99999999999999999999999-", 3000, true, false, 0, 0},
        {"bytes=-0", 3000, true, false, 0, 0},
        {"bytes=-5", 0, true, false, 0, 0},
    };
    for (const auto& c : cases) {
        const auto range = wire::parseByteRange(c.header, c.size);
        EXPECT_EQ(range.present, c.present) << c.header;
        EXPECT_EQ(range.satisfiable, c.satisfiable) << c.header;
        // The bounds mean something only for a satisfiable range. The first and last given in the
        // other rows are not compared.
        if (c.satisfiable) {
            EXPECT_EQ(range.first, c.first) << c.header;
            EXPECT_EQ(range.last, c.last) << c.header;
        }
    }
}

TEST(WireText, HttpDatesInAllThreeFormsAndBack) {
    for (const char* text :
         {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994"}) {
        // All three spellings name the same second. The two-digit year 94 has to be read as 1994.
        EXPECT_EQ(wire::parseHttpDate(text), 784111777) << text;
    }
    // Second 60 rolls over into the next minute, so the result is midnight at the start of 1 March
    // 2024.
    EXPECT_EQ(wire::parseHttpDate("Thu, 29 Feb 2024 23:59:60 GMT"), 1709251200);  // a leap day and second
    // The years 0000 and 9999 are the ends of what four digits can express; the first gives a
    // negative time.
    EXPECT_EQ(wire::parseHttpDate("Sat, 01 Jan 0000 00:00:00 GMT"), -62167219200);
    EXPECT_EQ(wire::parseHttpDate("Fri, 31 Dec 9999 23:59:59 GMT"), 253402300799);
    // The forms are matched exactly: the case of month names, the number of blanks, the padding of
    // the day and the end of the text all count.
    for (const char* text : {
             "", "yesterday",
             "Sat, 31 Feb 2026 10:00:00 GMT",      // no such day
             "Thu, 29 Feb 2025 10:00:00 GMT",      // not a leap year
             "Sun, 06 Nov 1994 -1:49:37 GMT",      // a negative hour
             "Sun, 06 Nov 1994 24:00:00 GMT",
             "Sun, 06 Nov 1994 08:60:37 GMT",
             "Sun, 06 Nov 1994 08:49:37 GMT junk",  // trailing text
             "Sun, 06 Nov 1994 08:49:37",
             "Sun, 6 Nov 1994 08:49:37 GMT",
             "Sun, 06 nov 1994 08:49:37 GMT",
             "Sun,  06 Nov 1994 08:49:37 GMT",
             "Sun, 06 Nov 2147483647 08:49:37 GMT",  // a year past four digits
             "Sun, 06 Nov -2147483648 08:49:37 GMT",
             "Sunday, 06-Nov-1994 08:49:37 GMT",
             "Sun Nov 6 08:49:37 1994",
             "Sun Nov  6 08:49:37 1994 ",
         }) {
        EXPECT_FALSE(wire::parseHttpDate(text)) << text;
    }
    // Formatting takes milliseconds while parsing returns seconds, hence the three extra zeros
    // compared with the value above.
    EXPECT_EQ(wire::rfc1123(784111777000), "Sun, 06 Nov 1994 08:49:37 GMT");
}

TEST(WireText, Utf8AndControlBytes) {
    // The valid text mixes characters of one, two, three and four bytes.
    EXPECT_TRUE(wire::isUtf8("Fz \xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80"));
    // Well-formed lead and continuation bytes are not enough: overlong forms, surrogates and
    // values past U+10FFFF must fail too. The last text is a three-byte character cut after two
    // bytes.
    for (const char* text : {"Fz\xBA", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE6\x97"}) {
        EXPECT_FALSE(wire::isUtf8(text)) << text;
    }
    // Line breaks become visible escapes, so one path cannot spread over several lines. Blanks and
    // multi-byte letters stay as they are.
    EXPECT_EQ(wire::escapeControls("/a\rGET /b 200\n\x7F\xC3\xA9"), "/a%0DGET /b 200%0A%7F\xC3\xA9");
}

TEST(WireText, EscapesAndPatterns) {
    // An escape that is incomplete or not hexadecimal stays in the text unchanged, like "%zz" and
    // "%4" here.
    EXPECT_EQ(wire::percentDecode("/FILE/a%20b%2Bc%zz%4"), "/FILE/a b+c%zz%4");
    // A field with a comma or quote is wrapped in quotes, and each quote inside it is doubled.
    EXPECT_EQ(wire::csvField("a,\"b\""), "\"a,\"\"b\"\"\"");
    EXPECT_EQ(wire::xmlEscape("<a&'\">"), "&lt;a&amp;&apos;&quot;&gt;");
    // A star also matches slashes, so one pattern covers a whole subtree. Without a star the
    // pattern must match the entire path.
    EXPECT_TRUE(FaultInjector::globMatch("/FOLDER*", "/FOLDER/a/b"));
    EXPECT_TRUE(FaultInjector::globMatch("*/a.pdf", "/FILE/x/a.pdf"));
    EXPECT_FALSE(FaultInjector::globMatch("/FOLDER", "/FOLDER/a"));
    EXPECT_FALSE(FaultInjector::globMatch("/FILE/*.pdf", "/FILE/a.txt"));
}

// Whatever a parser normalises (line ends in text, white space in attribute values) is written
// so that the text comes back as it was, as an element's text and as an attribute's value.
TEST(WireText, EscapedTextSurvivesAnXmlParser) {
    for (const std::string text : {"a\r\nb", "a\rb", "line\nend", "tab\there", "  two  blanks ", "<&'\">"}) {
        const std::string xml = "<r a=\"" + wire::xmlEscape(text) + "\">" + wire::xmlEscape(text) + "</r>";
        // The options forbid network access during parsing; the text is complete in memory.
        xmlDocPtr document = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
        // The calls below need a parsed document, so the test stops here if the escaped text is
        // not well-formed XML.
        ASSERT_NE(document, nullptr) << xml;
        xmlNodePtr root = xmlDocGetRootElement(document);
        // Both this call and xmlGetProp return newly allocated strings, which are freed separately
        // from the document.
        xmlChar* content = xmlNodeGetContent(root);
        xmlChar* attribute = xmlGetProp(root, reinterpret_cast<const xmlChar*>("a"));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(content)), text) << xml;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(attribute)), text) << xml;
        xmlFree(content);
        xmlFree(attribute);
        xmlFreeDoc(document);
    }
    // Literal line ends and tabs would be normalised, a tab in an attribute to a blank for
    // example. Character references are exempt from that, so these are written as numbers.
    EXPECT_EQ(wire::xmlEscape("a\r\n\tb"), "a&#13;&#10;&#9;b");
}

}  // namespace qvserver
