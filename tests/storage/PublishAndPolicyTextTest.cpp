/*
 * Checks the parts of StorageServiceLogic that turn text into text, and the node walk of
 * XmlAnswerReader, with no server or screen behind them. A policy string becomes a list of rules,
 * a print service code becomes a message, and a publish answer becomes a string map. The two
 * message suites build their results from the localization table, so they share a fixture that
 * fills it before each test and clears it afterwards. The XML suites pass literal answers and need
 * no table.
 */
#include "storage/facade/StorageServiceLogic.h"
#include "storage/facade/XmlAnswerReader.h"

#include "platform/foundation/Localization.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using qv::StorageServiceLogic;

// The two aliases below let one fixture serve two suites, each reported under its own name.
class FixedStrings : public ::testing::Test {
protected:
    void SetUp() override {
        // Every text differs from the others, so an expected string shows exactly which key was
        // looked up. The %d takes the minimum length.
        pf::Localization::setTable({{"bullet_point", "* "},
                                    {"password_policy", "Rules:"},
                                    {"password_policy_characters", "%d or more characters"},
                                    {"password_policy_number", "a digit"},
                                    {"password_policy_letter", "a letter"},
                                    {"password_policy_capital_letter", "a capital"},
                                    {"password_policy_symbol", "a symbol"},
                                    {"password_policy_differ_prev_pass", "not the last one"},
                                    {"message_file_print_login_success", "registered"},
                                    {"message_can_not_login_print_for_sever_access_error", "print service down"},
                                    {"message_can_not_plan_for_big_file_size", "too big"},
                                    {"message_can_not_plan_for_not_existed_file", "no such file"},
                                    {"message_can_not_plan_for_max_plans", "too many"}});
    }
    void TearDown() override { pf::Localization::clearTable(); }
};

using PasswordPolicyText = FixedStrings;

TEST_F(PasswordPolicyText, RulesFromThePolicyFields) {
    struct Case {
        const char* policy;
        std::optional<std::string> text;
    };
    // The fields are read by position: minimum length, digit, letter, capital, symbol, differs
    // from the last password. The sixth may be absent, so "8,1,0,1,0" gives the length, digit and
    // capital lines. When no rule is on, the result is nullopt and not a bare "Rules:" heading.
    const Case cases[] = {
        {"8,1,0,1,0", "Rules:\n* 8 or more characters\n* a digit\n* a capital\n"},
        {"0,0,0,0,0", std::nullopt},
        {"8,1,1,1", std::nullopt},  // four fields: not a policy
        {"", std::nullopt},
        {"0,0,1,0,1,1", "Rules:\n* a letter\n* a symbol\n* not the last one\n"},
        {"6,0,0,0,0,0", "Rules:\n* 6 or more characters\n"},
        {"0,0,0,0,0,1", "Rules:\n* not the last one\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StorageServiceLogic::passwordPolicyContent(c.policy), c.text) << c.policy;
    }
}

using NetPrintMessages = FixedStrings;

TEST_F(NetPrintMessages, CodesOfThePrintService) {
    // Codes -1 to -4 have texts of their own and -7, a negative code without one, is named in the
    // message. Zero, positive, non-numeric and empty codes all read as registered.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"-1", "print service down"}, {"-2", "too big"},          {"-3", "no such file"},
        {"-4", "too many"},           {"-7", "Unknown type: -7"}, {"0", "registered"},
        {"12", "registered"},         {"abc", "registered"},      {"", "registered"},
    };
    for (const auto& [code, message] : cases) {
        EXPECT_EQ(StorageServiceLogic::netPrintResultMessage(code), message) << code;
    }
}

TEST_F(NetPrintMessages, RefusalWithoutATextIsUnknown) {
    // A blank text counts as no text, so the user sees the code and not an empty message.
    pf::Localization::setTable({{"message_can_not_plan_for_big_file_size", ""}});
    EXPECT_EQ(StorageServiceLogic::netPrintResultMessage("-2"), "Unknown type: -2");
}

TEST(PublishAnswer, ElementsBecomeKeysAndMissingOnesStayOut) {
    const std::string all =
        "<?xml version=\"1.0\"?><MakeUrlResult xmlns=\"urn:x\"><valid-day>2026/12/20</valid-day>"
        "<download-key>k123</download-key><download-password>4321</download-password>"
        "<download-key>second</download-key></MakeUrlResult>";
    // The first download-key wins, so "second" is dropped. The default namespace does not stop the
    // elements from being found.
    EXPECT_EQ(StorageServiceLogic::parsePublishXMLData(all),
              (pf::StringMap{{"validDay", "2026/12/20"}, {"downloadUrl", "k123"}, {"downloadPassword", "4321"}}));
    const std::string noPassword = "<r><valid-day>3</valid-day><download-key>k</download-key></r>";
    // A missing element adds no key at all, which callers can tell apart from an empty value.
    EXPECT_EQ(StorageServiceLogic::parsePublishXMLData(noPassword),
              (pf::StringMap{{"validDay", "3"}, {"downloadUrl", "k"}}));
    EXPECT_TRUE(StorageServiceLogic::parsePublishXMLData("not xml").empty());
    EXPECT_TRUE(StorageServiceLogic::parsePublishXMLData("").empty());
}

TEST(XmlAnswers, NodesOfTheServerNamespaceOnly) {
    const std::string ns = "http://example.invalid/doc/";
    const std::string body = "<List xmlns=\"" + ns +
                             "\"><FileInfo><Key>a</Key></FileInfo><x><FileInfo><Key>b</Key></FileInfo></x>"
                             "<FileInfo xmlns=\"urn:other\"><Key>c</Key></FileInfo></List>";
    std::vector<std::string> keys;
    // The result 1 means the body could be read; it is not a count, as two nodes are visited here.
    // The nested FileInfo inherits the list's namespace and is found at its depth, while the one
    // in urn:other is skipped.
    EXPECT_EQ(qv::XmlAnswerReader::readNodes(body, "FileInfo", ns,
                                             [&](qv::XmlElement& node) {
                                                 keys.push_back(*qv::XmlAnswerReader::firstChildText(node, "Key"));
                                             }),
              1);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));

    int visits = 0;
    const auto count = [&](qv::XmlElement&) { ++visits; };
    // A readable list without matching nodes is still a success; 2 is kept for a body or a query
    // that cannot be read.
    EXPECT_EQ(qv::XmlAnswerReader::readNodes("<List xmlns=\"" + ns + "\"/>", "FileInfo", ns, count), 1);
    EXPECT_EQ(qv::XmlAnswerReader::readNodes("", "FileInfo", ns, count), 2);
    EXPECT_EQ(qv::XmlAnswerReader::readNodes("{\"json\": 1}", "FileInfo", ns, count), 2);
    EXPECT_EQ(qv::XmlAnswerReader::readNodes(body, "File Info", ns, count), 2) << "a query error";
    // The counter runs over all four calls above, so one check covers them.
    EXPECT_EQ(visits, 0);
}

}  // namespace
