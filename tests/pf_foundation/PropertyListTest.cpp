/*
 * Checks that property lists survive a trip to bytes and back in the XML and binary forms, along
 * with generated identifiers and an in-memory pasteboard. The property-list tests serialize a
 * Value, then either parse the bytes and compare, or damage them first and expect no result. A
 * shared fixture feeds both the round trip and the scrambled-input run. The tests share no mutable
 * state, so their order does not matter.
 */
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Uuid.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>

using pf::PropertyList;
using pf::Value;

namespace {

// The members are picked to stress the writers: a number needing 64 bits, a real that is exact in
// binary, markup characters that XML must escape, bytes 0 and 255, and an empty dictionary inside
// a list.
Value everyKind() {
    return Value::dictionary({
        {"bool", true},
        {"negative", int64_t{-5}},
        {"large", int64_t{1} << 62},
        {"real", 0.25},
        {"text", "日本語 & <tags> \"q\" and emoji 😀"},
        {"data", pf::Bytes{0, 1, 255}},
        {"date", pf::Date(1700000000)},  // XML keeps whole seconds only
        {"list", Value::array({1, "two", Value::dictionary()})},
    });
}

}  // namespace

TEST(PropertyList, RoundTripsEveryKindInBothFormats) {
    for (auto format : {PropertyList::Format::Xml, PropertyList::Format::Binary}) {
        auto bytes = PropertyList::serialize(everyKind(), format);
        ASSERT_TRUE(bytes);
        // No format is passed, so parse has to recognise it from the bytes alone.
        auto back = PropertyList::parse(*bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, everyKind());
    }
}

TEST(PropertyList, NullsAndDamageAreHandled) {
    // A null in a dictionary is left out; in an array it has no form.
    auto bytes = PropertyList::serialize(Value::dictionary({{"gone", nullptr}, {"kept", 1}}), PropertyList::Format::Xml);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*PropertyList::parse(*bytes), Value::dictionary({{"kept", 1}}));
    pf::Error error;
    EXPECT_FALSE(PropertyList::serialize(Value::array({nullptr}), PropertyList::Format::Binary, &error));
    EXPECT_FALSE(error.message.empty());

    // "bplist00" is a binary header with nothing behind it, and the third text stops inside an
    // open element.
    for (const std::string& damaged : {std::string(""), std::string("bplist00"), std::string("<plist><dict><key>"),
                                       std::string("random text")}) {
        EXPECT_FALSE(PropertyList::parse(pf::Bytes(damaged.begin(), damaged.end()))) << damaged;
    }
}

// The platform reads a binary ASCII string with a byte outside ASCII as damage; keeping the
// byte would hand out text that is not UTF-8 (and a key unlike the one written back).
TEST(PropertyList, BinaryAsciiStringsWithOtherBytesAreDamage) {
    auto bytes = *PropertyList::serialize(Value::dictionary({{"key", "cafe"}}), PropertyList::Format::Binary);
    const std::string text(bytes.begin(), bytes.end());
    // The untouched bytes must parse, so that the failures below can only come from the one
    // changed byte.
    ASSERT_TRUE(PropertyList::parse(bytes));
    for (const char* word : {"cafe", "key"}) {
        pf::Bytes damaged = bytes;
        // One byte replaces one byte, so the lengths and offsets stored in the binary form still
        // hold.
        damaged[text.find(word)] = 0xE9;
        EXPECT_FALSE(PropertyList::parse(damaged)) << word;
    }
}

TEST(Uuid, UpperCaseVersionFourAndUnique) {
    // The fixed 4 marks the version, and 8, 9, A or B in the fourth group marks the variant.
    std::regex canonical("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string id = pf::Uuid::make();
        EXPECT_TRUE(std::regex_match(id, canonical)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Pasteboard, HoldsOneItemAndCountsChanges) {
    pf::Pasteboard board;
    EXPECT_FALSE(board.string());
    board.setString("device-id");
    EXPECT_EQ(board.string(), "device-id");
    EXPECT_EQ(board.data(pf::Pasteboard::plainTextType), (pf::Bytes{'d', 'e', 'v', 'i', 'c', 'e', '-', 'i', 'd'}));
    board.setData("public.png", pf::Bytes{1, 2});
    EXPECT_FALSE(board.string());  // replaced, not added
    board.clear();
    EXPECT_FALSE(board.data("public.png"));
    // One change each for setString, setData and clear; the reads in between do not count.
    EXPECT_EQ(board.changeCount(), 3);
}

TEST(PropertyList, ScrambledXmlNeverCrashes) {
    auto xml = *PropertyList::serialize(everyKind(), PropertyList::Format::Xml);
    std::mt19937 random(777);
    for (int round = 0; round < 3000; ++round) {
        // The cut keeps 0 to size - 1 bytes, so the document is always shortened, possibly to
        // nothing; the empty check below then avoids a modulo by zero.
        pf::Bytes scrambled(xml.begin(), xml.begin() + static_cast<std::ptrdiff_t>(random() % xml.size()));
        for (int flips = 0; flips < round % 5 && !scrambled.empty(); ++flips) {
            // The literal has twelve characters with its explicit NUL, so index 11 can plant a
            // zero byte.
            scrambled[random() % scrambled.size()] = "<>/&#;x0 a\"\0"[random() % 12];
        }
        (void)PropertyList::parse(scrambled);  // any answer but a crash
    }
    const std::string nulReference = "<plist><dict><key>a&#0;b</key><string>x</string></dict></plist>";
    EXPECT_FALSE(PropertyList::parse(pf::Bytes(nulReference.begin(), nulReference.end())));
}
