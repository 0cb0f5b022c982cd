/*
 * Answers language and region questions from the user's settings and looks up title and calendar
 * texts. The language tests rest on the first preferred language and the locale test on the
 * current locale, so the two can disagree. The month and weekday functions share one
 * bounds-checked lookup that turns a bad number into empty text.
 */
#include "common/LanguageHelpers.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"

#include <array>

namespace qv {

namespace {

constexpr std::string_view kAppleLanguagesKey = "AppleLanguages";
constexpr std::string_view kJapaneseLocaleSuffix = "_JP";

constexpr std::array<std::string_view, 12> kMonthAbbreviations = {
    "Jan.", "Feb.", "Mar.", "Apr.", "May", "Jun.", "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};
constexpr std::array<std::string_view, 12> kMonthShortKeys = {
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
constexpr std::array<std::string_view, 12> kMonthKeys = {
    "january", "february", "march", "april", "may", "june",
    "july", "august", "september", "october", "november", "december"};
constexpr std::array<std::string_view, 7> kWeekdayAbbreviations = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 7> kWeekdayKanji = {"月", "火", "水", "木", "金", "土", "日"};

template <size_t N>
std::string_view entryOf(const std::array<std::string_view, N>& table, int64_t index) {
    // Both ends are checked before indexing: in a table of 12, indexes 0 and 11 give an entry, -1
    // and 12 an empty view.
    if (index < 0 || static_cast<uint64_t>(index) >= N) {
        return {};
    }
    return table[static_cast<size_t>(index)];
}

std::string_view monthEntry(const std::array<std::string_view, 12>& table, int64_t month) {
    // Months count from 1 and the tables from 0: month 12 reads entry 11, and month 0 becomes -1,
    // which entryOf rejects.
    return entryOf(table, month - 1);
}

// An empty key means the month was out of range, so no lookup is made for it.
std::string localizedOrEmpty(std::string_view key) { return key.empty() ? std::string() : pf::localized(std::string(key)); }

std::string firstPreferredLanguage() {
    const pf::Value::Array languages = pf::UserDefaults::standard().arrayForKey(std::string(kAppleLanguagesKey));
    // Only the first entry counts, even when Japanese stands later in the list; the locale's
    // language is the fallback for an empty list.
    if (!languages.empty()) {
        return languages.front().toString();
    }
    return pf::Locale::preferredLanguage();
}

}  // namespace

int64_t preferredLanguageKind() {
    const std::string language = firstPreferredLanguage();
    // The hyphen keeps other codes that merely begin with "ja" from matching.
    if (language == "ja" || language.starts_with("ja-")) {
        return 0;
    }
    if (language == "zh-Hans") {
        return 2;
    }
    return 1;
}

bool isNonJapaneseLanguage() { return preferredLanguageKind() != 0; }

// Looks only at the region ending, so "en_JP" counts as Japanese here.
bool isNonJapaneseLocale() { return !pf::Locale::currentIdentifier().ends_with(kJapaneseLocaleSuffix); }

std::string localizedTitlePath(std::string_view key1, std::string_view key2) {
    if (key1.empty()) {
        return pf::localized(std::string(key2));
    }
    const std::string title = pf::localized(std::string(key1));
    if (key2.empty()) {
        return title;
    }
    return pf::FileUtil::join(title, pf::localized(std::string(key2)));
}

std::string monthAbbreviation(int64_t month) { return std::string(monthEntry(kMonthAbbreviations, month)); }

std::string monthAbbreviationNoDot(int64_t month) {
    std::string text = monthAbbreviation(month);
    // "May" has no dot in the table, and an out-of-range month gives empty text, on which back()
    // would be undefined.
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

std::string weekdayAbbreviation(int64_t index) { return std::string(entryOf(kWeekdayAbbreviations, index)); }

std::string weekdayKanji(int64_t index) { return std::string(entryOf(kWeekdayKanji, index)); }

std::string localizedMonthShortName(int64_t month) { return localizedOrEmpty(monthEntry(kMonthShortKeys, month)); }

std::string localizedMonthName(int64_t month) { return localizedOrEmpty(monthEntry(kMonthKeys, month)); }

}  // namespace qv
