/*
 * Runs a table of single edits through TextLengthLimit::apply and checks both parts of each
 * outcome: whether the edit may go ahead as it is, and which text, if any, takes the place of the
 * whole field instead.
 */
#include "config/TextLengthLimit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qv {
namespace {

TEST(TextLengthLimit, EditsAgainstTheLimitInUtf16Units) {
    struct Case {
        const char* name;
        std::string current;
        // Start and length in the current text: {1, 2} on "abcdef" selects "bc". Four units stay,
        // so a limit of 7 leaves room for "XYZ" out of "XYZW", giving "aXYZdef".
        pf::TextRange range;
        std::string replacement;
        size_t limit;
        bool accepted;
        // Empty both for an accepted edit and for a refused one of which nothing fits, so it has
        // to be read together with `accepted`.
        std::optional<std::string> replacedBy;
    };
    const std::string thirty(30, 'c');
    // Two letters, so that a cut to 30 shows that the front of the pasted text is what stays.
    const std::string forty = std::string(30, 'a') + std::string(10, 'b');
    const Case cases[] = {
        {"typing within the limit", "abc", {3, 0}, "d", 30, true, std::nullopt},
        {"a 31st character", thirty, {30, 0}, "x", 30, false, std::nullopt},
        {"pasting 40 into an empty field", "", {0, 0}, forty, 30, false, std::string(30, 'a')},
        {"pasting 300 into the user field", "", {0, 0}, std::string(300, 'u'), 255, false, std::string(255, 'u')},
        {"pasting in the middle keeps both ends", "abcd", {2, 0}, "123456", 7, false, "ab123cd"},
        {"replacing a selection with a longer text", "abcdef", {1, 2}, "XYZW", 7, false, "aXYZdef"},
        {"deleting from an over-long text", std::string(40, 'z'), {39, 1}, "", 30, true, std::nullopt},
        {"shortening by replacement over the limit", std::string(40, 'z'), {0, 5}, "y", 30, true, std::nullopt},
        // U+1F600 counts two units: with one unit of room it does not fit at all.
        {"a character outside the BMP never splits", std::string(29, 'e'), {29, 0}, "\xF0\x9F\x98\x80", 30, false,
         std::nullopt},
        {"two-unit characters count two", std::string(26, 'e'), {26, 0}, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
         30, false, std::string(26, 'e') + "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
        {"Japanese text counts one unit a character", "", {0, 0}, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 2, false,
         "\xE6\x97\xA5\xE6\x9C\xAC"},
    };
    for (const Case& c : cases) {
        const TextLengthLimit::Outcome outcome = TextLengthLimit::apply(c.current, c.range, c.replacement, c.limit);
        EXPECT_EQ(outcome.acceptEdit, c.accepted) << c.name;
        EXPECT_EQ(outcome.replacementText, c.replacedBy) << c.name;
    }
}

}  // namespace
}  // namespace qv
