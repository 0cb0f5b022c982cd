#pragma once
// The text of one event row of the month screen: the event's detail with its times, by the
// first case that fits: no detail → the empty text; all day → "custom_end_day"; start and end
// on one day → "custom_date_format3"; the same year → "custom_date_format2"; else
// "custom_date_format". The formats come from the string tables and go through pf::format
// with typed arguments. Outside Japanese the end month is its abbreviation without a dot, and
// the year format takes (hour, min, month text, day, year, hour, min, text).

#include "platform/foundation/Format.h"

#include <string>
#include <vector>

namespace qv {

class CalendarEventInfo;

struct CalendarEventRowText {
    std::string formatKey;  // "" when the row shows the empty text
    std::vector<pf::FormatArgument> arguments;

    static CalendarEventRowText of(const CalendarEventInfo& event, bool nonJapaneseLanguage);
    // The row's text with the localised format.
    std::string text() const;
};

}  // namespace qv
