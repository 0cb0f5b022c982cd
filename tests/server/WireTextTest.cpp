#include <gtest/gtest.h>

#include "server/FaultInjector.h"
#include "server/WireText.h"

namespace qvserver {

TEST(WireText, ByteRangesOfTheFormsClientsSend) {
    struct Case {
        const char* header;
        int64_t size;
        bool present;
        bool satisfiable;
        int64_t first;
        int64_t last;
    };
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
    };
    for (const auto& c : cases) {
        const auto range = wire::parseByteRange(c.header, c.size);
        EXPECT_EQ(range.present, c.present) << c.header;
        EXPECT_EQ(range.satisfiable, c.satisfiable) << c.header;
        if (c.satisfiable) {
            EXPECT_EQ(range.first, c.first) << c.header;
            EXPECT_EQ(range.last, c.last) << c.header;
        }
    }
}

TEST(WireText, HttpDatesInAllThreeFormsAndBack) {
    for (const char* text :
         {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994"}) {
        EXPECT_EQ(wire::parseHttpDate(text), 784111777) << text;
    }
    EXPECT_FALSE(wire::parseHttpDate(""));
    EXPECT_FALSE(wire::parseHttpDate("yesterday"));
    EXPECT_EQ(wire::rfc1123(784111777000), "Sun, 06 Nov 1994 08:49:37 GMT");
}

TEST(WireText, EscapesAndPatterns) {
    EXPECT_EQ(wire::percentDecode("/FILE/a%20b%2Bc%zz%4"), "/FILE/a b+c%zz%4");
    EXPECT_EQ(wire::csvField("a,\"b\""), "\"a,\"\"b\"\"\"");
    EXPECT_EQ(wire::xmlEscape("<a&'\">"), "&lt;a&amp;&apos;&quot;&gt;");
    EXPECT_TRUE(FaultInjector::globMatch("/FOLDER*", "/FOLDER/a/b"));
    EXPECT_TRUE(FaultInjector::globMatch("*/a.pdf", "/FILE/x/a.pdf"));
    EXPECT_FALSE(FaultInjector::globMatch("/FOLDER", "/FOLDER/a"));
    EXPECT_FALSE(FaultInjector::globMatch("/FILE/*.pdf", "/FILE/a.txt"));
}

}  // namespace qvserver
