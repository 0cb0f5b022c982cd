#pragma once
// Language and locale tests that choose Japanese or English layouts, localised titles,
// and the month and weekday texts of the calendar screens.

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// 0 for Japanese ("ja", "ja-…"), 2 for exactly "zh-Hans", 1 for everything else; read from
// the first entry of the user default "AppleLanguages".
int64_t preferredLanguageKind();
bool isNonJapaneseLanguage();
// True when the current locale's identifier does not end in "_JP".
bool isNonJapaneseLocale();
// The localised key1 with the localised key2 appended as a path component; only key2's text
// when key1 is empty; only key1's text when key2 is empty.
std::string localizedTitlePath(std::string_view key1, std::string_view key2);

// Months 1–12 and weekdays 0 (Monday) – 6; any other value gives the empty text.
std::string monthAbbreviation(int64_t month);        // "Jan." … "May" … "Dec."
std::string monthAbbreviationNoDot(int64_t month);   // "Jan" … "Dec"
std::string weekdayAbbreviation(int64_t index);      // "Mon" … "Sun"
std::string weekdayKanji(int64_t index);             // "月" … "日"
std::string localizedMonthShortName(int64_t month);  // localised "jan" … "dec"
std::string localizedMonthName(int64_t month);       // localised "january" … "december"

}  // namespace qv
