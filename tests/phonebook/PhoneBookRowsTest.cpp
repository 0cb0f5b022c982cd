// Which contacts a phone-book tab, group filter and search show, and the texts of a row.
#include "phonebook/ContactLinks.h"
#include "phonebook/PhoneBookRows.h"

#include "config/KanaIndex.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv {
namespace {

// Checks the rules behind the phone-book rows and the contact links on plain values, without a
// server or screen. The two builders below make contacts and groups; the table test sends one
// fixed set of them through PhoneBookRows::rows with a different tab, group filter and search per
// case, and compares the family names in order. The remaining tests call the filter without
// groups, the row texts, and the home-page and map links directly. No state is shared between
// tests.
std::shared_ptr<PhoneBookItem> contact(const std::string& family, const std::string& reading, bool latin,
                                       const std::string& group = "-1") {
    auto item = std::make_shared<PhoneBookItem>();
    item->name_sei = family;
    item->name_kana = reading;
    item->groupIndex = group;
    item->setKanaIndex(latin ? KanaIndex::ofLatin(reading) : KanaIndex::ofKana(reading));
    return item;
}

// The key is what a contact's groupIndex refers to; the name serves only to tell the groups apart
// here.
std::shared_ptr<PhoneGroupItem> group(const std::string& key, const std::string& name) {
    auto item = std::make_shared<PhoneGroupItem>();
    item->keyid = key;
    item->groupName = name;
    return item;
}

// Dereferences the family name unchecked, so a contact passed in must have one, as those from
// contact() do.
std::vector<std::string> familyNames(const PhoneBookRows::Contacts& rows) {
    std::vector<std::string> names;
    for (const auto& row : rows) names.push_back(*row->name_sei);
    return names;
}

// Tab 0 shows all contacts and group filter 0 all groups; other filters count the groups from 1.
// An empty search field means no search. The latin flag goes into no filter: it decides which
// index the contacts get from their readings.
struct RowCase {
    const char* what;
    bool latin;
    int64_t tab;
    int64_t groupFilter;
    std::optional<std::string> search;
    std::vector<std::string> rows;
};

class PhoneBookRowsTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(PhoneBookRowsTest, ShowsTheContactsOfTheTabGroupAndSearch) {
    const RowCase& row = GetParam();
    const bool latin = row.latin;
    auto unset = contact("Unset", "", latin);
    // Replaces the index just computed from the empty reading, giving the contact the value of one
    // whose index was never set.
    unset->setKanaIndex(PhoneBookItem::kNewKanaIndex);
    // The order matters, as the expected rows keep it. G1 has two contacts, one with a kana and
    // one with a Latin reading, so that group and tab can be tested together; G2 has none.
    const PhoneBookRows::Contacts contacts{contact("山田", "やまだ", latin, "G1"), contact("Tanaka", "tanaka", latin),
                                           contact("Tom", "Tom", latin, "G1"), contact("Seven", "7eleven", latin),
                                           contact("ばば", "ばば", latin), unset};
    const PhoneBookRows::Groups groups{group("G1", "Sales"), group("G2", "Board")};
    PhoneBookRows::Filter filter;
    filter.tab = row.tab;
    filter.currentGroupIndex = row.groupFilter;
    filter.searchedText = row.search;
    EXPECT_EQ(familyNames(PhoneBookRows::rows(contacts, groups, filter)), row.rows) << row.what;
}

// For the group filter within a tab, filter 1 is G1, which leaves 山田 and Tom; tab 11 takes
// readings that are not kana, which leaves Tom. Filter 2 finds the group without contacts and
// shows nothing, while filter 3 is past the two groups and is ignored. The search looks at names
// and readings: やま is found in a reading, Tana in a name. Cases are named by number because gtest
// names cannot hold the blanks and signs of the descriptions.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhoneBookRowsTest,
    ::testing::Values(
        RowCase{"all", false, 0, 0, {}, {"山田", "Tanaka", "Tom", "Seven", "ばば", "Unset"}},
        RowCase{"kana や", false, 8, 0, {}, {"山田"}},
        RowCase{"kana は: voiced ば", false, 6, 0, {}, {"ばば"}},
        RowCase{"kana other: Latin and digit readings, never the unset 11", false, 11, 0, {}, {"Tanaka", "Tom", "Seven"}},
        RowCase{"kana index 11 is under no tab", false, 0, 0, std::string("Unset"), {"Unset"}},
        RowCase{"Latin T: small and capital", true, 20, 0, {}, {"Tanaka", "Tom"}},
        RowCase{"Latin #: a digit and kana", true, 27, 0, {}, {"山田", "Seven", "ばば"}},
        RowCase{"group filter", false, 0, 1, {}, {"山田", "Tom"}},
        RowCase{"group filter within a tab", false, 11, 1, {}, {"Tom"}},
        RowCase{"a group with no contact", false, 0, 2, {}, {}},
        RowCase{"a stale filter works as none", false, 0, 3, {}, {"山田", "Tanaka", "Tom", "Seven", "ばば", "Unset"}},
        RowCase{"search found only in the reading", false, 0, 0, std::string("やま"), {"山田"}},
        RowCase{"search is case-sensitive", false, 0, 0, std::string("TANAKA"), {}},
        RowCase{"search in the right case", false, 0, 0, std::string("Tana"), {"Tanaka"}}),
    [](const ::testing::TestParamInfo<RowCase>& param) { return "case" + std::to_string(param.index); });

TEST(PhoneBookRowsRules, WithoutGroupsTheFilterComparesRangeAndDepartment) {
    auto sales = group("G1", "Sales");
    sales->shareRange = 1;
    sales->shareTarget1 = "D1";
    PhoneBookItem mine;
    mine.shareRange = 1;
    mine.shareTarget1 = "D1";
    PhoneBookRows::Filter filter;
    filter.currentGroupIndex = 1;
    // Without groups the key plays no part: the contact is given none and still passes, because
    // range 1 and target D1 equal the group's. A different target alone is enough to fail it.
    filter.hasGroup = false;
    EXPECT_TRUE(PhoneBookRows::passes(mine, sales.get(), filter));
    mine.shareTarget1 = "D2";
    EXPECT_FALSE(PhoneBookRows::passes(mine, sales.get(), filter));
    mine.shareRange = 2;
    EXPECT_FALSE(PhoneBookRows::passes(mine, sales.get(), filter));
}

// A lone given name gets no leading blank, and with both names the family name comes first. Unset
// numbers and addresses are skipped without leaving a gap, so the second number counts as the
// first. firstNumber keeps the blanks for display, numbers drops them, and a contact without a
// number shows one blank rather than an empty text.
TEST(PhoneBookRowsRules, RowTextsAndNumbers) {
    PhoneBookItem item;
    item.name_mei = "太郎";
    item.phonenumber2 = "03 1234 5678";
    item.mailaddres1 = "a@x.jp";
    item.mailaddres3 = "c@x.jp";
    EXPECT_EQ(PhoneBookRows::displayName(item), "太郎");
    item.name_sei = "山田";
    EXPECT_EQ(PhoneBookRows::displayName(item), "山田 太郎");
    EXPECT_EQ(PhoneBookRows::firstNumber(item), "03 1234 5678");
    EXPECT_EQ(PhoneBookRows::numbers(item), std::vector<std::string>{"0312345678"});
    EXPECT_EQ(PhoneBookRows::mailAddresses(item), (std::vector<std::string>{"a@x.jp", "c@x.jp"}));
    EXPECT_EQ(PhoneBookRows::firstNumber(PhoneBookItem()), " ");
    // Twelve kana tabs are all, ten kana rows and other; 28 Latin tabs are all, 26 letters and #.
    // The position is the tab number used by the filter, so T, the twentieth letter, is at 20.
    EXPECT_EQ(PhoneBookRows::tabTitles(false).size(), 12u);
    EXPECT_EQ(PhoneBookRows::tabTitles(true).size(), 28u);
    EXPECT_EQ(PhoneBookRows::tabTitles(true)[20], "T");
}

TEST(ContactLinksRules, HomePagesOpenOnlyOverTheWeb) {
    struct Case {
        const char* text;
        std::optional<std::string> url;
    };
    // Text starting with www gets the http scheme in front, and an existing scheme is kept as
    // typed, capitals included. Outer blanks go, while port, path and query stay. Other schemes
    // and empty text give no address.
    for (const Case& row : std::vector<Case>{{"www.x.jp", "http://www.x.jp"},
                                             {"http://x.jp/a?b=1", "http://x.jp/a?b=1"},
                                             {"HTTPS://x.jp", "HTTPS://x.jp"},
                                             {" www.x.jp:8080/top ", "http://www.x.jp:8080/top"},
                                             {"tel:0312345678", std::nullopt},
                                             {"file:///etc/passwd", std::nullopt},
                                             {"javascript:alert(1)", std::nullopt},
                                             {"myapp://open", std::nullopt},
                                             {"", std::nullopt}}) {
        EXPECT_EQ(ContactLinks::homePage(row.text), row.url) << row.text;
    }
    // A control byte inside is refused; outer line breaks are blanks, trimmed.
    using namespace std::string_literals;
    // These are std::string values because a const char* would end at the zero byte; the s suffix
    // keeps that byte in the literal. Line breaks are trimmed at the ends but refused inside.
    for (const auto& [text, url] : std::vector<std::pair<std::string, std::optional<std::string>>>{
             {"http://x.jp/a\nb", std::nullopt},
             {"http://x.jp/a\r\nLocation: y", std::nullopt},
             {"www.x.jp\0.evil"s, std::nullopt},
             {"www.x.jp/\x01", std::nullopt},
             {"www.x.jp/\x7F", std::nullopt},
             {"www.x.jp/a\tb", std::nullopt},
             {"\r\nwww.x.jp\n", "http://www.x.jp"},
         }) {
        EXPECT_EQ(ContactLinks::homePage(text), url) << ::testing::PrintToString(text);
    }
}

TEST(ContactLinksRules, TheMapLinkEscapesTheAddressAsOneQueryValue) {
    using namespace std::string_literals;
    const std::string base = "http://maps.example.com";
    // Letters, digits, underscore and tilde stay; the other bytes become a percent sign and two
    // capital hex digits, even the hyphen (%2D) and the dot (%2E). 東 is three bytes in UTF-8 and
    // so gives %E6%9D%B1. Left as they are, & would start another parameter, # would end the query
    // and + could be read as a blank.
    for (const auto& [address, query] : std::vector<std::pair<std::string, std::string>>{
             {"1-2 A&B #3 +x 100% 東", "1%2D2%20A%26B%20%233%20%2Bx%20100%25%20%E6%9D%B1"},
             {"Tokyo\nChiyoda 1.2", "Tokyo%0AChiyoda%201%2E2"},
             {"a\r\nb", "a%0D%0Ab"},
             {"a\0b\x01\x1F\x7F"s, "a%00b%01%1F%7F"},
             {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
             {"x:/?=;,@!$'()*[]", "x%3A%2F%3F%3D%3B%2C%40%21%24%27%28%29%2A%5B%5D"},
             {"under_score~tilde", "under_score~tilde"},
         }) {
        EXPECT_EQ(ContactLinks::mapLink(base, address), base + "/maps?q=" + query) << ::testing::PrintToString(address);
    }
}

}  // namespace
}  // namespace qv
