// The user reference of schedule events: its blank form, equality, its XML form read back with
// a child missing, and the two list helpers the event screens use.
#include "common/XmlDocument.h"
#include "storage/schedule/CompanionInfo.h"
#include "storage/phonebook/DepartmentUsers.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace qv {
namespace {

using Text = std::optional<std::string>;

// Takes the texts in the order id, name, key. std::nullopt leaves a field unset, which these tests
// keep apart from an empty text.
std::shared_ptr<CompanionInfo> person(Text id, Text name, Text key) {
    auto record = std::make_shared<CompanionInfo>();
    record->user_id = std::move(id);
    record->user_nm = std::move(name);
    record->user_key = std::move(key);
    return record;
}

TEST(CompanionRecordTest, BlankAndEqual) {
    struct Case {
        const char* what;
        Text id, name, key;
        bool empty;
    };
    // A record is empty when all three texts are set and are "". One unset field is enough to make
    // it false, so a fresh record does not count as empty.
    const Case cases[] = {
        {"three empty texts", "", "", "", true},
        {"only the key", "", "", "k", false},
        {"only the name", "", "n", "", false},
        {"unset fields (a fresh record)", std::nullopt, std::nullopt, std::nullopt, false},
        {"one unset", "", "", std::nullopt, false},
    };
    for (const Case& row : cases) EXPECT_EQ(person(row.id, row.name, row.key)->isEmpty(), row.empty) << row.what;

    const auto a = person("u1", "Ann", "K1");
    struct Pair {
        const char* what;
        std::shared_ptr<CompanionInfo> other;
        bool equal;
    };
    // Each unequal row differs from a in a single field, so a comparison that skipped that field
    // would fail here. The loop checks both directions because an unset key on one side must not
    // be treated differently from one on the other.
    const Pair pairs[] = {
        {"same three", person("u1", "Ann", "K1"), true},
        {"key differs", person("u1", "Ann", "K2"), false},
        {"name differs in case", person("u1", "ann", "K1"), false},
        {"id differs", person("u2", "Ann", "K1"), false},
        {"unset key", person("u1", "Ann", std::nullopt), false},
    };
    for (const Pair& row : pairs) {
        EXPECT_EQ(a->isEqualToCompanionInfo(*row.other), row.equal) << row.what;
        EXPECT_EQ(row.other->isEqualToCompanionInfo(*a), row.equal) << row.what << " (reversed)";
    }
}

TEST(CompanionRecordTest, TheXmlFormRoundTripsAndAMissingChildReadsEmpty) {
    // The & and the angle brackets make the round trip depend on escaping when writing and
    // unescaping when reading. The search text also pins user_id before user_nm and the type
    // attribute.
    const auto written = person("u1", "Ann & Co", "K<1>");
    const std::string xml = written->entity2XmlElement()->serialized();
    EXPECT_NE(xml.find("<CompanionInfo><user_id type=\"string\">u1</user_id><user_nm type=\"string\">Ann &amp; Co"),
              std::string::npos)
        << xml;
    CompanionInfo read;
    read.xmlElement2Entity(XmlDocument::parse(xml)->rootElement());
    EXPECT_TRUE(read.isEqualToCompanionInfo(*written));

    CompanionInfo partial;
    // The root has another name, the children are in reverse order without type attributes, and
    // user_key is absent. Fields are therefore found by child name, and the missing one becomes ""
    // rather than staying unset.
    partial.xmlElement2Entity(
        XmlDocument::parse("<UserInfo><user_nm>Bo</user_nm><user_id>u2</user_id></UserInfo>")->rootElement());
    EXPECT_EQ(partial.user_key, "");
    EXPECT_EQ(partial.user_nm, "Bo");
    EXPECT_EQ(partial.entityName(), "CompanionInfo") << "reading keeps the entity name";
}

TEST(CompanionRecordTest, NamesJoinedAndListsComparedInOrder) {
    const auto a = person("a", "Ann", "KA");
    // The comma inside this name is not escaped by the join: two people give "Ann,Bo, Jr", which
    // cannot be split back into names.
    const auto b = person("b", "Bo, Jr", "KB");
    const auto aWithOtherKey = person("a", "Ann", "KX");
    EXPECT_EQ(DepartmentUsers::joinCompanionNames({a, b}), "Ann,Bo, Jr");
    EXPECT_EQ(DepartmentUsers::joinCompanionNames({a}), "Ann");
    EXPECT_EQ(DepartmentUsers::joinCompanionNames({}), "");
    // A blank name keeps its place, so the joined text begins with a comma.
    EXPECT_EQ(DepartmentUsers::joinCompanionNames({person("", "", ""), b}), ",Bo, Jr");

    struct Case {
        const char* what;
        DepartmentUsers::Users first, second;
        bool same;
    };
    // Lists match by the values at each position: the second row builds new objects and still
    // matches. With {a} against {a, a} the common part is equal, so the counts have to be compared
    // as well.
    const Case cases[] = {
        {"both empty", {}, {}, true},
        {"same order", {a, b}, {person("a", "Ann", "KA"), person("b", "Bo, Jr", "KB")}, true},
        {"reordered", {a, b}, {b, a}, false},
        {"counts differ", {a}, {a, a}, false},
        {"key differs", {a}, {aWithOtherKey}, false},
    };
    for (const Case& row : cases) EXPECT_EQ(DepartmentUsers::sameCompanionArrays(row.first, row.second), row.same) << row.what;
}

}  // namespace
}  // namespace qv
