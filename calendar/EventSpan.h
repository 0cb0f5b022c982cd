#pragma once
// The working start and end of a schedule event in the editor: days, hours and minutes as
// whole numbers (months 1-12, hours 0-23), and the all-day flag. The rules the editor and its
// picker share: a new event's first hour, the end that follows a chosen start, the check that
// the start lies before the end, and the one day an all-day event covers. Plain value; no lock.

#include <cstdint>

namespace qv {

class CalendarEventInfo;

struct EventSpan {
    int64_t beginyear = 0;
    int64_t beginmonth = 0;
    int64_t beginday = 0;
    int64_t endyear = 0;
    int64_t endmonth = 0;
    int64_t endday = 0;
    int64_t beginHour = 0;
    int64_t beginMin = 0;
    int64_t endHour = 0;
    int64_t endMin = 0;
    bool isAllday = false;

    // The record's start, end and all-day flag.
    static EventSpan of(const CalendarEventInfo& event);
    // Written back into the record.
    void writeTo(CalendarEventInfo& event) const;
    bool operator==(const EventSpan&) const = default;

    // A new event on that day: from the hour given, at minute 0, to one hour later (00:00 of
    // the next day, month or year after 23:00).
    static EventSpan startingAt(int64_t year, int64_t month, int64_t day, int64_t hour);
    // The end moves to the start's day and one hour after its hour (rolling over as above);
    // the end's minute stays.
    void endFollowsStart();
    // Compared field by field; an equal start and end is not before.
    bool startsBeforeEnd() const;
    // All day: 00:00 to 23:59 of the start's day.
    void coverWholeDay();
};

}  // namespace qv
