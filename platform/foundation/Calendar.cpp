/*
 * Does calendar arithmetic by creating a fresh ICU calendar for each call, loading a date or a set
 * of fields into it and reading the result back. No ICU object is kept between calls, so the zone
 * name is the only state. Where ICU fails, the methods returning a plain Date give back the date
 * they were passed.
 */
#include "platform/foundation/Calendar.h"

#include "platform/foundation/IcuTime.h"


namespace pf {
namespace {

// ICU works out the time from changed fields only here, so fields it cannot resolve show up as a
// failure at this point.
std::optional<Date> timeOf(icu::Calendar& calendar) {
    UErrorCode status = U_ZERO_ERROR;
    UDate time = calendar.getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return Date(icutime::fromUDate(time));
}

bool setTime(icu::Calendar& calendar, Date date) {
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(icutime::toUDate(date.secondsSince1970), status);
    return U_SUCCESS(status);
}

}  // namespace

Date Calendar::adding(int field, int amount, Date date) const {
    auto calendar = icutime::calendar(timeZone_);
    if (!calendar || !setTime(*calendar, date)) return date;
    UErrorCode status = U_ZERO_ERROR;
    calendar->add(static_cast<UCalendarDateFields>(field), amount, status);
    if (U_FAILURE(status)) return date;
    return timeOf(*calendar).value_or(date);
}

Calendar::Calendar(std::string timeZone) : timeZone_(std::move(timeZone)) {}

DateComponents Calendar::components(Date date) const {
    DateComponents parts;
    auto calendar = icutime::calendar(timeZone_);
    if (!calendar || !setTime(*calendar, date)) return parts;
    // ICU calls do nothing once `status` holds a failure, so the single check at the end covers
    // all the reads.
    UErrorCode status = U_ZERO_ERROR;
    parts.year = calendar->get(UCAL_YEAR, status);
    // Makes years continuous across the era change: 1 BC becomes 0 and 2 BC becomes -1. This is
    // the numbering UCAL_EXTENDED_YEAR takes in date(), so the year survives a round trip.
    if (calendar->get(UCAL_ERA, status) == 0) parts.year = 1 - parts.year;  // before the common era
    parts.month = calendar->get(UCAL_MONTH, status) + 1;
    parts.day = calendar->get(UCAL_DATE, status);
    parts.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    parts.minute = calendar->get(UCAL_MINUTE, status);
    parts.second = calendar->get(UCAL_SECOND, status);
    parts.weekday = calendar->get(UCAL_DAY_OF_WEEK, status);
    return U_SUCCESS(status) ? parts : DateComponents{};
}

std::optional<Date> Calendar::date(const DateComponents& parts) const {
    auto calendar = icutime::calendar(timeZone_);
    if (!calendar) return std::nullopt;
    // Drops the time the calendar was created with; otherwise fields not set below, such as the
    // milliseconds, could leak into the result.
    calendar->clear();
    calendar->setLenient(true);
    calendar->set(UCAL_EXTENDED_YEAR, parts.year);
    calendar->set(UCAL_MONTH, parts.month - 1);
    calendar->set(UCAL_DATE, parts.day);
    calendar->set(UCAL_HOUR_OF_DAY, parts.hour);
    calendar->set(UCAL_MINUTE, parts.minute);
    calendar->set(UCAL_SECOND, parts.second);
    return timeOf(*calendar);
}

Date Calendar::addingMonths(Date date, int months) const { return adding(UCAL_MONTH, months, date); }

Date Calendar::addingDays(Date date, int days) const { return adding(UCAL_DATE, days, date); }

Date Calendar::startOfDay(Date date) const {
    auto calendar = icutime::calendar(timeZone_);
    if (!calendar || !setTime(*calendar, date)) return date;
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    return timeOf(*calendar).value_or(date);
}

// Both dates are cut to midnight in this calendar's zone, so the same two instants can share a day
// in one zone and not in another.
bool Calendar::isSameDay(Date a, Date b) const { return startOfDay(a) == startOfDay(b); }

}  // namespace pf
