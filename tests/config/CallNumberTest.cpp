// A number on its way into a call URL: what is dialable, how it is stripped, and how it fills
// a method's template (one encoded component, never a way out of the template's scheme).
#include "config/CallNumber.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qv {
namespace {

TEST(CallNumber, OnlyTheDialSetSurvivesTheStripping) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"03-1111-2222", "0311112222"},
        {" +81 3 1111\t2222 ", "+81311112222"},
        {"0311\xE3\x80\x80" "2222", "03112222"},  // an ideographic space
        {"*123#,1;2", "*123#,1;2"},
        {"0311/../x", std::nullopt},
        {"03:11", std::nullopt},
        {"0311?a=1", std::nullopt},
        {"0311%2F", std::nullopt},
        {"\xEF\xBC\x90\xEF\xBC\x93", std::nullopt},  // full-width digits
        {"", std::nullopt},
        {" - - ", std::nullopt},
    };
    for (const auto& [written, expected] : cases) EXPECT_EQ(CallNumber::dialable(written), expected) << written;
}

TEST(CallNumber, TheTemplateTakesTheNumberAsOneComponent) {
    struct Case {
        std::optional<std::string> urlTemplate;
        const char* number;
        const char* url;
    };
    const Case cases[] = {
        {"tel://%@", "0311112222", "tel://0311112222"},
        {"tel://%@", "+81#1", "tel://+81%231"},
        {"dial://call?n=%@&go", "+81#1", "dial://call?n=%2B81%231&go"},
        {"dial://keypad?%@", "+81", "dial://keypad?%2B81"},
        {"x://%@/%@", "1", "x://1/1"},
        {"x://%d%s%n", "1", "x://%d%s%n"},
        {"a%@:x", "12", "a%31%32:x"},
        {"", "0311", "0311"},
        {std::nullopt, "#1", "%231"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CallNumber::urlString(c.urlTemplate, c.number), c.url) << c.urlTemplate.value_or("(none)");
    }
    EXPECT_EQ(CallNumber::schemeOf("TEL://1"), "tel");
    EXPECT_EQ(CallNumber::schemeOf("0311"), "");
    EXPECT_TRUE(CallNumber::isValidURL("tel://0311"));
    EXPECT_TRUE(CallNumber::isValidURL("0311")) << "the number itself";
    EXPECT_FALSE(CallNumber::isValidURL(""));
    EXPECT_FALSE(CallNumber::isValidURL("tel://03 11")) << "a blank";
}

}  // namespace
}  // namespace qv
