/*
 * Checks how the stored language list, the current locale identifier and the localization table
 * turn into language kinds, folder title paths and month and weekday texts. The tests write these
 * settings through the platform layer and then call plain helper functions that take no context
 * argument. TearDown clears the table after each test, while the locale test puts the old
 * identifier back itself.
 */
#include "common/LanguageHelpers.h"

#include "platform/foundation/Locale.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

using namespace qv;

class LanguageHelpers : public ::testing::Test {
protected:
    void TearDown() override { pf::Localization::clearTable(); }

    void setLanguages(pf::Value::Array languages) {
        pf::UserDefaults::standard().setObject(pf::Value(std::move(languages)), "AppleLanguages");
    }

    pf::TemporarySandbox sandbox_;
};

TEST_F(LanguageHelpers, PreferredLanguageKindFromFirstAppleLanguage) {
    struct Case {
        const char* language;
        int64_t kind;
    };
    // The second entry of the list is "ja" in each case, so a result other than 0 also shows that
    // later entries are ignored. "jav" must not pass as Japanese although it starts with "ja", and
    // "zh-Hans" gives 2 as the whole string while "zh-Hans-CN" gives 1.
    const Case cases[] = {{"ja", 0},      {"ja-JP", 0},      {"jav", 1},     {"zh-Hans", 2},
                          {"zh-Hans-CN", 1}, {"zh-Hant", 1}, {"en-US", 1}};
    for (const Case& c : cases) {
        setLanguages({pf::Value(c.language), pf::Value("ja")});
        EXPECT_EQ(preferredLanguageKind(), c.kind) << c.language;
        EXPECT_EQ(isNonJapaneseLanguage(), c.kind != 0) << c.language;
    }
}

TEST_F(LanguageHelpers, NonJapaneseLocale) {
    const std::string previous = pf::Locale::currentIdentifier();
    // The region decides, not the language: "en_JP" counts as Japanese, while a bare "ja" without
    // a region does not.
    pf::Locale::setCurrentIdentifier("ja_JP");
    EXPECT_FALSE(isNonJapaneseLocale());
    pf::Locale::setCurrentIdentifier("en_JP");
    EXPECT_FALSE(isNonJapaneseLocale());
    pf::Locale::setCurrentIdentifier("ja");
    EXPECT_TRUE(isNonJapaneseLocale());
    pf::Locale::setCurrentIdentifier("en_US");
    EXPECT_TRUE(isNonJapaneseLocale());
    // A failed EXPECT above does not end the test, so the old identifier is put back either way.
    pf::Locale::setCurrentIdentifier(previous);
}

TEST_F(LanguageHelpers, LocalizedTitlePath) {
    // A key missing from the table stands for itself, an empty part drops its separator, and a
    // first title that already is "/" gets no second slash.
    pf::Localization::setTable({{"root", "My Folder"}, {"sub", "Photos"}, {"slash", "/"}});
    EXPECT_EQ(localizedTitlePath("root", "sub"), "My Folder/Photos");
    EXPECT_EQ(localizedTitlePath("", "sub"), "Photos");
    EXPECT_EQ(localizedTitlePath("root", ""), "My Folder");
    EXPECT_EQ(localizedTitlePath("missing", "sub"), "missing/Photos");
    EXPECT_EQ(localizedTitlePath("slash", "sub"), "/Photos");
}

TEST_F(LanguageHelpers, MonthAndWeekdayTexts) {
    EXPECT_EQ(monthAbbreviation(1), "Jan.");
    EXPECT_EQ(monthAbbreviation(5), "May");
    EXPECT_EQ(monthAbbreviation(12), "Dec.");
    EXPECT_EQ(monthAbbreviationNoDot(5), "May");
    EXPECT_EQ(monthAbbreviationNoDot(9), "Sep");
    EXPECT_EQ(weekdayAbbreviation(0), "Mon");
    EXPECT_EQ(weekdayAbbreviation(6), "Sun");
    EXPECT_EQ(weekdayKanji(0), "月");
    EXPECT_EQ(weekdayKanji(6), "日");
    // Months count from 1 and weekdays from 0 for Monday, so 0 is outside one range and inside the
    // other; the two need separate loops.
    for (int64_t outside : {0, 13, -1}) {
        EXPECT_EQ(monthAbbreviation(outside), "") << outside;
        EXPECT_EQ(monthAbbreviationNoDot(outside), "") << outside;
        EXPECT_EQ(localizedMonthName(outside), "") << outside;
        EXPECT_EQ(localizedMonthShortName(outside), "") << outside;
    }
    for (int64_t outside : {7, -1}) {
        EXPECT_EQ(weekdayAbbreviation(outside), "") << outside;
        EXPECT_EQ(weekdayKanji(outside), "") << outside;
    }

    // February is not in this table, so its name comes back as the lower-case key.
    pf::Localization::setTable({{"january", "1月"}, {"dec", "12月"}});
    EXPECT_EQ(localizedMonthName(1), "1月");
    EXPECT_EQ(localizedMonthShortName(12), "12月");
    EXPECT_EQ(localizedMonthName(2), "february");
}

}  // namespace
