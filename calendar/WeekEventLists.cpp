/*
 * Builds the weekly lists by comparing days as yyyyMMdd integers, the one form in which an event's
 * dates and the lists' dates meet. spread copies the day lists, then in a single pass picks own
 * events and appends longer events to later days. carryOver adds to that result and is bounded by
 * its sizes, so it comes second. Lists share the event objects: one event can stand under several
 * days.
 */
#include "calendar/WeekEventLists.h"

#include "storage/schedule/CalendarEventInfo.h"
#include "storage/schedule/CompanionInfo.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr size_t kWeekDays = 7;

bool isBlank(const std::shared_ptr<CompanionInfo>& person) { return !person || person->isEmpty(); }

bool isUser(const std::shared_ptr<CompanionInfo>& person, const std::string& userName) {
    return person && person->user_id == userName;
}

bool isSubstituteOrCompanion(const CalendarEventInfo& event, const std::string& userName) {
    if (isUser(event.substitutionInfo, userName)) return true;
    return std::any_of(event.companion.begin(), event.companion.end(),
                       [&](const auto& person) { return isUser(person, userName); });
}

bool isAuthor(const CalendarEventInfo& event, const std::string& userName) { return event.author == userName; }

bool isLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be 1 to 12, since it indexes the table; dayKey tests it before calling.
// February has 29 days in 2000 and 2024, 28 in 1900.
int64_t daysInMonth(int64_t year, int64_t month) {
    static constexpr int64_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

struct Span {
    int64_t start = 0;
    int64_t end = 0;
};

// The event's first and last day as keys; nothing when either names no day.
std::optional<Span> spanOf(const CalendarEventInfo& event) {
    const auto start = WeekEventLists::dayKey(event.startyear, event.startmonth, event.startday);
    const auto end = WeekEventLists::dayKey(event.endyear, event.endmonth, event.endday);
    if (!start || !end) return std::nullopt;
    return Span{*start, *end};
}

std::vector<int64_t> keysOf(const std::vector<pf::Date>& dates) {
    std::vector<int64_t> keys;
    keys.reserve(dates.size());
    for (const pf::Date date : dates) keys.push_back(WeekEventLists::dayKey(date));
    return keys;
}

}  // namespace

std::optional<int64_t> WeekEventLists::dayKey(int64_t year, int64_t month, int64_t day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        return std::nullopt;
    }
    return year * 10000 + month * 100 + day;
}

int64_t WeekEventLists::dayKey(pf::Date date) {
    // The Gregorian calendar's reckoning from the zone's offset, without a calendar object of
    // its own (a list asks for many days); before the Gregorian reform the calendar decides.
    constexpr double kGregorianStart = -12219292800;  // 1582-10-15 00:00 UTC
    if (date.secondsSince1970 < kGregorianStart) {
        const pf::DateComponents parts = pf::Calendar().components(date);
        return int64_t{parts.year} * 10000 + parts.month * 100 + parts.day;
    }
    // The offset is the one in force at that instant. The floor below keeps instants before 1970
    // on their own day, where truncation would move them to the next.
    const double local = date.secondsSince1970 + pf::TimeZone::secondsFromGMT({}, date.secondsSince1970);
    // Days since 1970-01-01 to year, month and day (proleptic Gregorian, era of 400 years).
    const int64_t days = static_cast<int64_t>(std::floor(local / 86400.0)) + 719468;
    // Years are counted from 1 March here, so a leap day falls at the end of its year and January
    // and February need one year added back. For 2024-02-29 days is 739250: era 5, dayOfEra 8765,
    // yearOfEra 23, dayOfYear 365, shifted 11, which gives day 29, month 2, year 23 + 2000 + 1 and
    // the key 20240229.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shifted = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    const int64_t month = shifted < 10 ? shifted + 3 : shifted - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return year * 10000 + month * 100 + day;
}

std::optional<pf::Date> WeekEventLists::dateWithYear(int64_t year, int64_t month, int64_t day) {
    // Checked first, so the calendar is never asked about a day such as 30 February, and the casts
    // to int below cannot overflow.
    if (!dayKey(year, month, day)) return std::nullopt;
    const pf::Calendar calendar;
    const auto date = calendar.date(pf::DateComponents{static_cast<int>(year), static_cast<int>(month),
                                                       static_cast<int>(day)});
    return date ? std::optional<pf::Date>(calendar.startOfDay(*date)) : std::nullopt;
}

std::optional<pf::Date> WeekEventLists::startDate(const CalendarEventInfo& event) {
    return dateWithYear(event.startyear, event.startmonth, event.startday);
}

std::optional<pf::Date> WeekEventLists::endDate(const CalendarEventInfo& event) {
    return dateWithYear(event.endyear, event.endmonth, event.endday);
}

bool WeekEventLists::isSameDay(pf::Date a, pf::Date b) { return dayKey(a) == dayKey(b); }

bool WeekEventLists::isOwnInShownWeek(const CalendarEventInfo& event, const std::string& userName) {
    if (isBlank(event.substitutionInfo)) return isAuthor(event, userName);
    return isSubstituteOrCompanion(event, userName);
}

// Differs from the shown week's rule when there are companions but no substitute: an event by A
// with companion B is A's there, but B's here.
bool WeekEventLists::isOwnCarried(const CalendarEventInfo& event, const std::string& userName) {
    if (!isBlank(event.substitutionInfo) || !event.companion.empty()) return isSubstituteOrCompanion(event, userName);
    return isAuthor(event, userName);
}

WeekEventLists WeekEventLists::spread(const std::vector<Events>& days, const std::vector<pf::Date>& dates,
                                      const std::string& userName) {
    WeekEventLists lists;
    lists.all = days;
    lists.own.resize(lists.all.size());
    const std::vector<int64_t> keys = keysOf(dates);
    const size_t dated = std::min(lists.all.size(), keys.size());
    for (size_t day = 0; day < lists.all.size(); ++day) {
        // By index: spreading appends to later days only, never to this one.
        for (size_t row = 0; row < lists.all[day].size(); ++row) {
            const auto event = lists.all[day][row];
            // Copies appended to a later day are met again when the loop reaches that day, so own
            // needs no spreading of its own.
            if (isOwnInShownWeek(*event, userName)) lists.own[day].push_back(event);
            const auto span = spanOf(*event);
            // Only the entry on the event's start day spreads; this also keeps a copy appended to
            // a later day from spreading again. In the week of 20240429, an event from 20240503 to
            // 20240505 is found at index 4 and appended to 5 and 6.
            if (day >= dated || !span || span->start == span->end || keys[day] != span->start) continue;
            // The following days up to and including the end day (none when it ends first).
            for (size_t later = day + 1; later < dated && keys[later] <= span->end; ++later) {
                lists.all[later].push_back(event);
            }
        }
    }
    return lists;
}

void WeekEventLists::carryOver(const std::vector<Events>& lastWeek, const std::vector<pf::Date>& lastWeekDates,
                               const std::vector<pf::Date>& dates, const std::string& userName) {
    if (lastWeekDates.size() < kWeekDays) return;
    const std::vector<int64_t> lastKeys = keysOf(lastWeekDates);
    const std::vector<int64_t> keys = keysOf(dates);
    const size_t shownDays = std::min({all.size(), own.size(), keys.size()});
    for (size_t day = 0; day < std::min(lastWeek.size(), kWeekDays); ++day) {
        for (const auto& event : lastWeek[day]) {
            const auto span = spanOf(*event);
            // An event that ends by the last Sunday does not reach the shown week. Requiring the
            // start day takes an event listed under several days from that one day only.
            if (!span || span->start != lastKeys[day] || span->end <= lastKeys[kWeekDays - 1]) continue;
            const bool mine = isOwnCarried(*event, userName);
            for (size_t shown = 0; shown < shownDays; ++shown) {
                all[shown].push_back(event);
                if (mine) own[shown].push_back(event);
                // Stops on equality, so dates must be the week directly after lastWeekDates: an
                // end before its first day would never match and the event would fill the week. An
                // event from 20240425 to 20240430 lands on Monday 20240429 and Tuesday; one ending
                // after the shown Sunday lands on all its days.
                if (keys[shown] == span->end) break;
            }
        }
    }
}

}  // namespace qv
