/*
 * Chooses a format key and its typed arguments for one event, and formats them only when text() is
 * called, so the choice does not depend on the string tables.
 */
#include "calendar/CalendarEventRowText.h"

#include "common/LanguageHelpers.h"
#include "storage/schedule/CalendarEventInfo.h"

#include "platform/foundation/Localization.h"

namespace qv {

CalendarEventRowText CalendarEventRowText::of(const CalendarEventInfo& event, bool nonJapaneseLanguage) {
    const std::string detail = event.eventDetail.value_or("");
    if (detail.empty()) return {};
    // Tested before the dates, so an all-day event shows no times even when it spans several days.
    if (event.isAllday) return {"custom_end_day", {detail}};
    const bool sameYear = event.startyear == event.endyear;
    if (sameYear && event.startmonth == event.endmonth && event.startday == event.endday) {
        return {"custom_date_format3", {event.beginHour, event.beginMin, event.endHour, event.endMin, detail}};
    }
    // The month is text or a number, and the localised format must expect the same type at that
    // place.
    const pf::FormatArgument endMonth = nonJapaneseLanguage ? pf::FormatArgument(monthAbbreviationNoDot(event.endmonth))
                                                            : pf::FormatArgument(event.endmonth);
    if (sameYear) {
        return {"custom_date_format2",
                {event.beginHour, event.beginMin, endMonth, event.endday, event.endHour, event.endMin, detail}};
    }
    if (nonJapaneseLanguage) {
        return {"custom_date_format", {event.beginHour, event.beginMin, endMonth, event.endday, event.endyear,
                                       event.endHour, event.endMin, detail}};
    }
    return {"custom_date_format", {event.beginHour, event.beginMin, event.endyear, endMonth, event.endday,
                                   event.endHour, event.endMin, detail}};
}

std::string CalendarEventRowText::text() const {
    // An empty key means no detail, so no table lookup is made.
    if (formatKey.empty()) return {};
    return pf::formatArguments(pf::localized(formatKey), arguments);
}

}  // namespace qv
