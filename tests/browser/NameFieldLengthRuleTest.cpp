/*
 * Runs a table of edits to a name field through the length rule, with a limit of 10 UTF-16 units
 * that also has to hold the selected file's extension.
 */
#include "browser/NameFieldLengthRule.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

TEST(NameFieldLengthRule, InsertionsAreCutToTheLimitOfTheNameAsSent) {
    fileInformation report;
    report.displayName = "report.pdf";
    report.fileExt = 8;
    fileInformation shortcut;
    shortcut.displayName = "a.pdf.fvrt";
    shortcut.fileExt = fileInformation::kFileExtShortCut;

    const std::string full(10, 'x');
    // No value in fieldTakes means the rule offers no text of its own: an accepted edit simply
    // goes ahead, and a refused one leaves the field as it was.
    const struct {
        const char* what;
        std::string current;
        pf::TextRange range;
        std::string typed;
        const fileInformation* selected;
        bool accepted;
        std::optional<std::string> fieldTakes;
    } cases[] = {
        {"fits", "abc", {3, 0}, "def", nullptr, true, std::nullopt},
        {"deleting over the limit", full + "yy", {11, 1}, "", nullptr, true, std::nullopt},
        {"exactly full", "abcdefg", {7, 0}, "hij", nullptr, true, std::nullopt},
        {"a paste too long keeps its start", "abcdefg", {7, 0}, "hijkl", nullptr, false, "abcdefghij"},
        {"a replacement counts what it replaces", "abcdefghij", {2, 3}, "XYZW", nullptr, false, "abXYZfghij"},
        {"nothing fits", full, {10, 0}, "z", nullptr, false, std::nullopt},
        {"the selected file's extension counts", "ab", {2, 0}, "cdefgh", &report, false, "abcdef"},
        {"a shortcut's does not", "ab", {2, 0}, "cdefgh", &shortcut, true, std::nullopt},
        {"UTF-16 units: a character beyond the plane takes two", "abcdefgh", {8, 0}, "😀😀", nullptr, false,
         "abcdefgh😀"},
        {"the extension's room comes from whole characters", "abcd", {4, 0}, "e😀fgh", &report, false, "abcde"},
        {"a typed extension cut short is no extension", "ab", {2, 0}, "cdefg.pdf", &report, false, "abcdef"},
        {"a typed extension that fits is not added again", "ab", {2, 0}, "cd.PDF", &report, true, std::nullopt},
    };
    for (const auto& c : cases) {
        // With report.pdf selected, ".pdf" takes 4 of the 10 units and leaves 6, so "ab" plus
        // "cdefgh" becomes "abcdef". In "abcd" plus "e😀fgh" one unit is left after the e, but the
        // emoji needs two; the cut ends there and does not go on to the f.
        const auto outcome = NameFieldLengthRule::apply(c.current, c.range, c.typed, 10, c.selected);
        EXPECT_EQ(outcome.acceptEdit, c.accepted) << c.what;
        EXPECT_EQ(outcome.replacementText, c.fieldTakes) << c.what;
    }
}

}  // namespace
}  // namespace qv::test
