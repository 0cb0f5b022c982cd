#pragma once
// The days of the weekly list: seven lists of events (0 = Monday … 6 = Sunday) and, beside
// them, the user's own events of each day.
//
//   shown week:  the hub's day lists → an event of several days is appended to the following
//                days of the week up to its end day → own events picked per day
//   carry-over:  the events of the week before that began on their day and end after its
//                Sunday → appended to the first days of the shown week up to their end day
//
// Within a day: the day's events in the hub's order, then those spread from earlier days of
// the week, then those carried over. An event whose dates do not form a valid day stays where
// the server put it and is neither spread nor carried. Days are calendar days of the device's
// zone. The two ownership rules differ on purpose (people see the difference):
//   shown week:  no substitute → own when the user is the author; with one → own when the
//                user is the substitute or a companion
//   carried:     with a substitute or any companion → own when the user is one of them;
//                with neither → own when the user is the author
// A plain value; one thread at a time (the carry-over pass works on its own copy).

#include "platform/foundation/Date.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class CalendarEventInfo;

struct WeekEventLists {
    using Events = std::vector<std::shared_ptr<CalendarEventInfo>>;

    std::vector<Events> all;
    std::vector<Events> own;

    // The shown week from the hub's day lists and their dates.
    static WeekEventLists spread(const std::vector<Events>& days, const std::vector<pf::Date>& dates,
                                 const std::string& userName);
    // Appends the events of the week before (its day lists and seven dates) that run into the
    // shown week (its dates); nothing without seven dates of the week before.
    void carryOver(const std::vector<Events>& lastWeek, const std::vector<pf::Date>& lastWeekDates,
                   const std::vector<pf::Date>& dates, const std::string& userName);

    // The local midnight of that day; nothing when the numbers name no day (month 13, 30 Feb).
    static std::optional<pf::Date> dateWithYear(int64_t year, int64_t month, int64_t day);
    static std::optional<pf::Date> startDate(const CalendarEventInfo& event);
    static std::optional<pf::Date> endDate(const CalendarEventInfo& event);
    // The same calendar year, month and day in the device's zone.
    static bool isSameDay(pf::Date a, pf::Date b);

    // yyyyMMdd of a valid day, else nothing; ordered as the days are.
    static std::optional<int64_t> dayKey(int64_t year, int64_t month, int64_t day);
    static int64_t dayKey(pf::Date date);

    static bool isOwnInShownWeek(const CalendarEventInfo& event, const std::string& userName);
    static bool isOwnCarried(const CalendarEventInfo& event, const std::string& userName);
};

}  // namespace qv
