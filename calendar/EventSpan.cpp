/*
 * Holds the editor's date rules as arithmetic on plain fields, with no clock or time zone
 * involved. A span is filled from a record or from a chosen start, changed in place, and copied
 * back with writeTo.
 */
#include "calendar/EventSpan.h"

#include "config/CalendarMonthModel.h"
#include "storage/schedule/CalendarEventInfo.h"

#include <tuple>

namespace qv {

namespace {

constexpr int64_t kHoursPerDay = 24;
constexpr int64_t kMonthsPerYear = 12;
constexpr int64_t kLastHour = 23;
constexpr int64_t kLastMinute = 59;

}  // namespace

EventSpan EventSpan::of(const CalendarEventInfo& event) {
    EventSpan span;
    span.beginyear = event.startyear;
    span.beginmonth = event.startmonth;
    span.beginday = event.startday;
    span.endyear = event.endyear;
    span.endmonth = event.endmonth;
    span.endday = event.endday;
    span.beginHour = event.beginHour;
    span.beginMin = event.beginMin;
    span.endHour = event.endHour;
    span.endMin = event.endMin;
    span.isAllday = event.isAllday;
    return span;
}

void EventSpan::writeTo(CalendarEventInfo& event) const {
    event.isAllday = isAllday;
    event.startyear = beginyear;
    event.startmonth = beginmonth;
    event.startday = beginday;
    event.endyear = endyear;
    event.endmonth = endmonth;
    event.endday = endday;
    event.beginHour = beginHour;
    event.beginMin = beginMin;
    event.endHour = endHour;
    event.endMin = endMin;
}

// endMin keeps its default 0, so hour 10 gives 10:00 to 11:00.
EventSpan EventSpan::startingAt(int64_t year, int64_t month, int64_t day, int64_t hour) {
    EventSpan span;
    span.beginyear = year;
    span.beginmonth = month;
    span.beginday = day;
    span.beginHour = hour;
    span.endFollowsStart();
    return span;
}

// Each return stops the carry at the first field that still fits. From 23:00 on 31 December 2023
// the hour becomes 24 and wraps to 0, day 32 wraps to 1, month 13 wraps to 1, and the year becomes
// 2024.
void EventSpan::endFollowsStart() {
    endyear = beginyear;
    endmonth = beginmonth;
    endday = beginday;
    endHour = beginHour + 1;
    if (endHour < kHoursPerDay) return;
    endHour = 0;
    endday = beginday + 1;
    if (endday <= CalendarMonthModel::daysInMonth(endyear, endmonth)) return;
    endday = 1;
    endmonth = beginmonth + 1;
    if (endmonth <= kMonthsPerYear) return;
    endmonth = 1;
    endyear = beginyear + 1;
}

// std::tie compares left to right, so the fields must stay ordered from year down to minute: 31
// January 23:00 lies before 1 February 00:00 because the month decides first.
bool EventSpan::startsBeforeEnd() const {
    return std::tie(beginyear, beginmonth, beginday, beginHour, beginMin) <
           std::tie(endyear, endmonth, endday, endHour, endMin);
}

// Leaves isAllday as it is; only the times and the end day change.
void EventSpan::coverWholeDay() {
    beginHour = 0;
    beginMin = 0;
    endyear = beginyear;
    endmonth = beginmonth;
    endday = beginday;
    endHour = kLastHour;
    endMin = kLastMinute;
}

}  // namespace qv
