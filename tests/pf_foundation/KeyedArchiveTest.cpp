/*
 * Checks that value trees survive encoding to a keyed archive and back, and that decoding refuses
 * what it should not accept. The archive is a binary property list with a marker, a version and
 * the tree under "$top"; inside the tree, keys with one leading "$" are reserved, so user keys of
 * that kind are escaped. Decoding takes a set of permitted class names and reports failures
 * through an error with a domain and code. Refusal cases build the property list directly, since
 * the encoder would not produce such envelopes.
 */
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

#include <gtest/gtest.h>

#include <random>

using namespace pf;

namespace {

// The archived name differs from the C++ name, and it is the archived one that the set of
// permitted classes must contain.
struct Task : Archivable {
    std::string name;
    int64_t offset = 0;
    std::string archiveClassName() const override { return "TaskInfo"; }
    void encodeFields(Value::Dictionary& fields) const override {
        fields["name"] = name;
        fields["offset"] = offset;
    }
};

Value sampleTree() {
    Task task;
    task.name = "upload";
    task.offset = 1048576;
    // The values are picked for what is easily lost: a null inside an array, a fraction of a
    // second, an embedded NUL, which needs the explicit length 3, and a key that must be escaped.
    return Value::dictionary({
        {"tasks", Value::array({task.archived(), nullptr})},
        {"when", Date(1700000000.25)},
        {"$price", 1.5},  // user key beginning with "$"
        {"nul", std::string("a\0b", 3)},
        {"latin1", std::string("caf\xE9")},  // not UTF-8: kept byte for byte
        {"bytes", Bytes{0, 255}},
        {"nothing", nullptr},
    });
}

const KeyedArchive::ClassSet allowed{"TaskInfo"};

}  // namespace

TEST(KeyedArchive, RoundTripsValuesAndAllowedObjects) {
    Bytes bytes = KeyedArchive::encode(sampleTree());
    ASSERT_FALSE(bytes.empty());
    auto back = KeyedArchive::decode(bytes, allowed);
    ASSERT_TRUE(back);
    // sampleTree builds a new tree at each call, so this compares content and not a shared object.
    EXPECT_EQ(*back, sampleTree());
    EXPECT_EQ(KeyedArchive::classNameOf(back->get("tasks").at(0)), "TaskInfo");
    EXPECT_EQ(back->get("tasks").at(0).get("offset").toInteger(), 1048576);

    // The stored form is a self-describing binary property list.
    auto raw = PropertyList::parse(bytes);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->get("$archiver").toString(), "QVKeyedArchive");
    EXPECT_EQ(raw->get("$version").toInteger(), 1);
}

TEST(KeyedArchive, MarkersAndEscapesHoldAtTheRootAndWhenNested) {
    // Null, dates and text that is not UTF-8 stand at the root here, where no enclosing dictionary
    // or array helps to carry them.
    const Value roots[] = {
        Value(),
        Value(Date(1700000000.5)),
        Value(std::string("caf\xE9")),
        Value::dictionary({{"$top", 1}, {"$null", true}}),  // user keys that look like the archive's
        Value::dictionary({{"$date", 5}}),
        Value::dictionary({{"$a", Value::dictionary({{"$b", Value::array({Date(0), nullptr})}, {"$$c", nullptr}})}}),
    };
    for (const Value& root : roots) {
        auto back = KeyedArchive::decode(KeyedArchive::encode(root), allowed);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, root);
    }
    // Escaping copies a dictionary; its stored form keeps one "$" more, once.
    auto raw = PropertyList::parse(KeyedArchive::encode(roots[5]));
    ASSERT_TRUE(raw);
    // Each leading "$" run grows by exactly one: "$a" is stored as "$$a" and "$$c" as "$$$c".
    // Escaping twice on the way down would make the nested keys longer than this.
    EXPECT_TRUE(raw->get("$top").get("$$a").get("$$b").isArray());
    EXPECT_TRUE(raw->get("$top").get("$$a").contains("$$$c"));
}

TEST(KeyedArchive, ReadsArchivesWrittenByTheEarlierWriter) {
    // Written before the writer was our own (libplist: a 4-byte real, 3-byte offsets).
    const std::string hex =
        "62706c6973743030d301031d020409592461726368697665725e51564b657965"
        "64417263686976655424746f70d505070d111906080e121a5724247072696365"
        "22bfc00000546c697374a2090a1001d10b0c55246e756c6c09536e756cd10f10"
        "55247465787443610062547461736bd31315171416185624636c617373585461"
        "736b496e666f546e616d65665199771f002e006a00700067566f666673657413"
        "0000010000000000547768656ed11b1c552464617465224ecaa7e25824766572"
        "73696f6e080f19282d3840454a4d4f5258595d60666a6f767d868b989fa8adb0"
        "b6bb0000000000000101000000000000001e0000000000000000000000000000"
        "00c4";
    Bytes bytes;
    // Every two hex digits make one byte, read in base 16.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    // The offset of 2 to the 40th does not fit in 32 bits, and -1.5 is exact even in a 4-byte
    // real, so plain equality works for both.
    const Value expected = Value::dictionary({
        {"task", KeyedArchive::object("TaskInfo", {{"name", "写真.jpg"}, {"offset", int64_t{1} << 40}})},
        {"when", Date(1700000000)},
        {"$price", -1.5},
        {"list", Value::array({1, nullptr})},
        {"nul", std::string("a\0b", 3)},
    });
    EXPECT_EQ(KeyedArchive::decode(bytes, allowed), expected);
}

TEST(KeyedArchive, RefusesForeignClassesMarkersAndVersions) {
    struct Case {
        Bytes bytes;
        KeyedArchive::ErrorCode code;
    };
    // Serialises a hand-made envelope without going through KeyedArchive::encode, which would
    // escape the very keys these cases need.
    auto plist = [](const Value& v) { return *PropertyList::serialize(v, PropertyList::Format::Binary); };
    // Each variant below copies this envelope and changes one entry, and the last line of the test
    // decodes it unchanged. A refusal is thus due to that one change.
    Value good = Value::dictionary({{"$archiver", "QVKeyedArchive"}, {"$version", 1}, {"$top", 1}});
    Value wrongMarker = good;
    wrongMarker.set("$archiver", "NSKeyedArchiver");
    Value newer = good;
    newer.set("$version", 2);
    Value unknownKey = good;
    // A single "$" marks a reserved key, so one the decoder does not know means damage and is not
    // passed on as user data.
    unknownKey.set("$top", Value::dictionary({{"$weird", 1}}));
    // An escaped "$$class" would unescape into the class tag without the class check.
    Value escapedClass = good;
    escapedClass.set("$top", Value::dictionary({{"$$class", "Evil"}}));
    Value posingClass = good;
    // The permitted class comes first here, and the escaped key would replace it with "Evil" once
    // unescaped.
    posingClass.set("$top", Value::dictionary({{"$class", "TaskInfo"}, {"$$class", "Evil"}}));
    // The second case hides the forbidden object in a field of a permitted one, so the class check
    // has to reach every level.
    const Case cases[] = {
        {KeyedArchive::encode(KeyedArchive::object("Evil")), KeyedArchive::ClassNotAllowed},
        {KeyedArchive::encode(Value::array({KeyedArchive::object("TaskInfo", {{"x", KeyedArchive::object("Evil")}})})),
         KeyedArchive::ClassNotAllowed},
        {plist(wrongMarker), KeyedArchive::WrongFormat},
        {plist(Value::array({1})), KeyedArchive::WrongFormat},
        {plist(newer), KeyedArchive::UnsupportedVersion},
        {plist(unknownKey), KeyedArchive::Damaged},
        {plist(escapedClass), KeyedArchive::Damaged},
        {plist(posingClass), KeyedArchive::Damaged},
        {Bytes{'b', 'p', 'l', 'i', 's', 't'}, KeyedArchive::Damaged},
        {Bytes{}, KeyedArchive::Damaged},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Error error;
        EXPECT_FALSE(KeyedArchive::decode(cases[i].bytes, allowed, &error)) << i;
        EXPECT_EQ(error.domain, KeyedArchive::errorDomain) << i;
        EXPECT_EQ(error.code, cases[i].code) << i;
    }
    EXPECT_TRUE(KeyedArchive::decode(plist(good), allowed));
}

TEST(KeyedArchive, TruncatedAndScrambledBytesNeverCrash) {
    Bytes bytes = KeyedArchive::encode(sampleTree());
    // Every proper prefix is tried, from no bytes to all but the last. A binary property list ends
    // in a trailer that is needed to find its objects, so any cut must be refused.
    for (size_t length = 0; length < bytes.size(); ++length) {
        Bytes truncated(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        auto decoded = KeyedArchive::decode(truncated, allowed);
        EXPECT_FALSE(decoded) << length;
    }
    // The fixed seed repeats the same inputs on every run, so a failing round can be reproduced.
    std::mt19937 random(12345);
    for (int round = 0; round < 2000; ++round) {
        Bytes scrambled = bytes;
        // Between one and four bytes are overwritten, depending on the round.
        for (int flips = 0; flips < 1 + round % 4; ++flips) {
            scrambled[random() % scrambled.size()] = static_cast<uint8_t>(random());
        }
        (void)KeyedArchive::decode(scrambled, allowed);  // any answer but a crash
        Bytes noise(random() % 200);
        for (auto& b : noise) b = static_cast<uint8_t>(random());
        // On even rounds noise of at least 8 bytes gets a valid header; otherwise the parser would
        // turn nearly all of it away at the first check.
        if (round % 2 == 0 && noise.size() >= 8) std::copy_n("bplist00", 8, noise.begin());
        (void)KeyedArchive::decode(noise, allowed);
    }
}

TEST(KeyedArchive, FilesAreWrittenAtomically) {
    TemporarySandbox sandbox;
    std::string path = FileUtil::join(Sandbox::library(), "history.archive");
    ASSERT_TRUE(KeyedArchive::writeFile(path, sampleTree(), FileUtil::Durability::durable));
    EXPECT_EQ(KeyedArchive::readFile(path, allowed), sampleTree());
    Error error;
    EXPECT_FALSE(KeyedArchive::readFile(path + ".missing", allowed, &error));
    // The key contains a NUL byte, which the writer refuses. The read below shows that the earlier
    // file is left as it was.
    EXPECT_FALSE(KeyedArchive::writeFile(path, Value::dictionary({{std::string("a\0b", 3), 1}}), FileUtil::Durability::durable, &error));
    EXPECT_EQ(KeyedArchive::readFile(path, allowed), sampleTree());
}
