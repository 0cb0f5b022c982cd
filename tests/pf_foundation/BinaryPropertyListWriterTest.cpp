/*
 * Checks the binary property list writer against bytes laid out by hand, the program's own reader
 * and libplist. Many trees go through expectRoundTrip, which writes a tree, compares what both
 * readers make of it and hands back the bytes, so a test can go on to read object counts and field
 * sizes from the trailer. Trees that should read back changed, and dates with fractions, bypass
 * that helper and are compared through BinaryPropertyList::read alone. The other tests cover the
 * trees that are refused with a message.
 */
#include "platform/foundation/BinaryPropertyList.h"
#include "platform/foundation/BinaryPropertyListWriter.h"
#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <plist/plist.h>

#include <cmath>
#include <limits>

using pf::BinaryPropertyList;
using pf::BinaryPropertyListWriter;
using pf::Bytes;
using pf::PropertyList;
using pf::Value;

namespace {

// An independent reader: libplist reads the binary form, and its XML of that is parsed back.
// (Its XML keeps dates to the second only.)
std::optional<Value> readWithLibplist(const Bytes& bytes) {
    plist_t root = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &root);
    // The root stays null when libplist cannot read the bytes.
    if (!root) return std::nullopt;
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    plist_free(root);
    if (!xml) return std::nullopt;
    // Copied out first, because the text belongs to libplist and is released on the next line.
    Bytes text(xml, xml + length);
    plist_to_xml_free(xml);
    return PropertyList::parse(text);
}

// Writes the tree and checks that both readers give it back unchanged.
Bytes expectRoundTrip(const Value& tree, BinaryPropertyListWriter::Options options = {}) {
    std::string problem;
    auto bytes = BinaryPropertyListWriter::write(tree, options, &problem);
    EXPECT_TRUE(bytes) << problem;
    // Without bytes there is nothing to read back. The failure is already recorded, and the caller
    // gets an empty result.
    if (!bytes) return {};
    auto ours = BinaryPropertyList::read(*bytes);
    EXPECT_TRUE(ours);
    if (ours) {
        EXPECT_EQ(*ours, tree);
    }
    auto theirs = readWithLibplist(*bytes);
    EXPECT_TRUE(theirs);
    if (theirs) {
        EXPECT_EQ(*theirs, tree);
    }
    return *bytes;
}

// The fields of the list's closing 32 bytes that the tests look at.
struct Trailer {
    uint8_t offsetSize;
    uint8_t referenceSize;
    uint64_t objectCount;
};

// The bytes must hold a whole list, at least 32 bytes. The count is big-endian: a last pair of
// 0x01 0x2D gives 1 × 256 + 45 = 301.
Trailer trailerOf(const Bytes& bytes) {
    size_t at = bytes.size() - 32;
    uint64_t count = 0;
    for (size_t i = 8; i < 16; ++i) count = (count << 8) | bytes[at + i];
    return {bytes[at + 6], bytes[at + 7], count};
}

// Wraps an empty array `depth` times, so there is one array more than the depth: nested(2) is
// [[[]]].
Value nested(int depth) {
    Value tree = Value::array();
    for (int i = 0; i < depth; ++i) tree = Value::array({tree});
    return tree;
}

}  // namespace

// The offsets follow from the sizes: the dictionary starts after the 8-byte header, the key 3
// bytes later at 11, the value 2 bytes later at 13, and the offset table at 15.
TEST(BinaryPropertyListWriter, WritesTheStandardLayout) {
    // {"a": 1}: dictionary, key, value, offset table, trailer.
    const Bytes expected = {
        'b', 'p', 'l', 'i', 's', 't', '0', '0',              //
        0xD1, 0x01, 0x02,                                    // dictionary of one pair: key 1, value 2
        0x51, 'a',                                           // "a"
        0x10, 0x01,                                          // 1
        0x08, 0x0B, 0x0D,                                    // offsets
        0, 0, 0, 0, 0, 0, 0x01, 0x01,                        // offset and reference sizes
        0, 0, 0, 0, 0, 0, 0, 3,                              // objects
        0, 0, 0, 0, 0, 0, 0, 0,                              // top object
        0, 0, 0, 0, 0, 0, 0, 15,                             // offset table
    };
    EXPECT_EQ(BinaryPropertyListWriter::write(Value::dictionary({{"a", 1}})), expected);
}

TEST(BinaryPropertyListWriter, EveryKindReadsBackThroughBothReaders) {
    // A marker byte has room for lengths up to 14 only, so longer strings take the form with a
    // separate length. The integers below sit on both sides of each change of width, such as 255
    // and 256.
    const std::string longAscii = "a string longer than fifteen characters";
    const Value trees[] = {
        Value::dictionary({
            {"true", true},
            {"false", false},
            {"integers", Value::array({0, 255, 256, 65535, 65536, int64_t{0xFFFFFFFF}, int64_t{1} << 32,
                                       std::numeric_limits<int64_t>::max()})},
            {"negatives", Value::array({-1, -256, std::numeric_limits<int64_t>::min()})},
            {"reals", Value::array({0.25, -1e300, 0.0})},
            {"dates", Value::array({pf::Date(1700000000), pf::Date(900000000), pf::Date(0)})},
            {"data", Value::array({Bytes{}, Bytes{0, 1, 255}, Bytes(300, 0xAB)})},
            {"strings", Value::array({"", longAscii, "日本語のファイル名.txt", "emoji 😀 and ü",
                                      std::string(40, 'x') + "日本"})},
            {"日本語のキー", "値"},
            {"empty array", Value::array()},
            {"empty dictionary", Value::dictionary()},
        }),
        Value::array(),
        Value::dictionary(),
        Value("top-level text"),
        Value(int64_t{-42}),
        nested(100),
    };
    for (const Value& tree : trees) {
        expectRoundTrip(tree);
        // Storing equal values separately changes the object numbers in the file but must not
        // change the tree that is read.
        expectRoundTrip(tree, {.shareEqualValues = false});
    }
    // Dates keep their fractions.
    const Value dates = Value::array({pf::Date(1700000000.25), pf::Date(-0.5)});
    // Read with our own reader only, as libplist's XML would drop the fractions.
    EXPECT_EQ(BinaryPropertyList::read(*BinaryPropertyListWriter::write(dates)), dates);
}

TEST(BinaryPropertyListWriter, ReferenceAndOffsetSizesGrowWithTheList) {
    struct Case {
        int objects;
        uint8_t referenceSize;
    };
    // The array itself is an object too: 201 objects still fit one-byte references, 301 need two
    // bytes, and 70001 are too many for two and go to four, not three.
    for (const Case& c : {Case{200, 1}, Case{300, 2}, Case{70000, 4}}) {
        Value::Array items;
        // Even places hold integers and odd ones strings, all different, so sharing merges nothing
        // and the object count is the items plus one.
        for (int i = 0; i < c.objects; ++i) items.emplace_back(i % 2 ? Value("s" + std::to_string(i)) : Value(i));
        Bytes bytes = expectRoundTrip(Value(std::move(items)));
        Trailer trailer = trailerOf(bytes);
        EXPECT_EQ(trailer.objectCount, static_cast<uint64_t>(c.objects) + 1);
        EXPECT_EQ(trailer.referenceSize, c.referenceSize) << c.objects;
    }
    // A large blob pushes later offsets past two bytes.
    Bytes bytes = expectRoundTrip(Value::array({Bytes(70000, 7), "after"}));
    // The string after the blob starts beyond 65535, and the size goes from two bytes straight to
    // four.
    EXPECT_EQ(trailerOf(bytes).offsetSize, 4);
}

TEST(BinaryPropertyListWriter, EqualValuesAreStoredOnce) {
    Value::Array rows;
    for (int i = 0; i < 50; ++i) {
        // Repeats on purpose: "same" occurs twice in each row, and the 7 equals the "n" of row 7.
        rows.push_back(Value::dictionary({{"name", "same"}, {"kind", "same"}, {"n", i}, {"type", 7}}));
    }
    const Value tree(std::move(rows));
    Bytes shared = expectRoundTrip(tree);
    Bytes separate = expectRoundTrip(tree, {.shareEqualValues = false});
    // Shared: the array, 50 rows, the integers 0…49 (7 among them) and five strings.
    EXPECT_EQ(trailerOf(shared).objectCount, 1u + 50u + 50u + 5u);
    // Each row is nine objects: the dictionary, its four keys and its four values. With the outer
    // array that makes 451, against 106 when shared.
    EXPECT_EQ(trailerOf(separate).objectCount, 1u + 50u * 9u);
    EXPECT_LT(shared.size(), separate.size());
}

TEST(BinaryPropertyListWriter, NullsAndNulsAreRefusedOrLeftOut) {
    struct Case {
        const char* name;
        Value tree;
    };
    // The strings with a NUL are given their length, since a plain literal would end at the NUL
    // and the case would test only "a".
    const Case refused[] = {
        {"null root", Value()},
        {"null in array", Value::array({1, nullptr})},
        {"NUL in string", Value::array({std::string("a\0b", 3)})},
        {"NUL in key", Value::dictionary({{std::string("a\0b", 3), 1}})},
        {"date not finite", Value::array({pf::Date(std::nan(""))})},
        {"too deep", nested(BinaryPropertyListWriter::maxNesting + 1)},
    };
    for (const Case& c : refused) {
        std::string problem;
        EXPECT_FALSE(BinaryPropertyListWriter::write(c.tree, &problem)) << c.name;
        // A refusal must also say why, through the message.
        EXPECT_FALSE(problem.empty()) << c.name;
    }
    // The deepest tree the reader accepts is written.
    expectRoundTrip(nested(BinaryPropertyListWriter::maxNesting));
    // Unlike in an array, a null in a dictionary is no error: its pair is left out, key and all,
    // and the neighbours stay.
    auto bytes = BinaryPropertyListWriter::write(
        Value::dictionary({{"a", 1}, {"b", nullptr}, {"c", "two"}, {"d", nullptr}, {"e", Value::array({3})}}));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(BinaryPropertyList::read(*bytes), Value::dictionary({{"a", 1}, {"c", "two"}, {"e", Value::array({3})}}));
}

TEST(BinaryPropertyListWriter, MalformedUtf8BecomesReplacementCharacters) {
    // 0xFF can never occur in UTF-8, and 0xC3 opens a two-byte character that the end of the
    // string cuts off. Each becomes one U+FFFD, the bytes EF BF BD. The literals are split because
    // the "b" would otherwise be read as another hex digit of the escape.
    auto bytes = BinaryPropertyListWriter::write(Value::array({std::string("a\xFF" "b\xC3")}));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(BinaryPropertyList::read(*bytes), Value::array({"a\xEF\xBF\xBD" "b\xEF\xBF\xBD"}));
}
