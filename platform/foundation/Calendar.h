#pragma once
// Gregorian calendar arithmetic in a time zone (the device zone unless given).

#include "platform/foundation/Date.h"

#include <optional>
#include <string>

namespace pf {

struct DateComponents {
    int year = 1970;
    int month = 1;    // 1-12
    int day = 1;      // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 5;  // 1 = Sunday ... 7 = Saturday (ignored when making a date)
};

class Calendar {
public:
    // Empty zone = the device zone at the time of each call.
    explicit Calendar(std::string timeZone = {});

    DateComponents components(Date date) const;
    // Out-of-range fields roll over (month 13 is January of the next year).
    std::optional<Date> date(const DateComponents& components) const;

    Date addingMonths(Date date, int months) const;  // end of month clamps: Jan 31 + 1 → Feb 28/29
    Date addingDays(Date date, int days) const;       // calendar days, across daylight-saving shifts
    Date startOfDay(Date date) const;
    bool isSameDay(Date a, Date b) const;

private:
    // `field` is an ICU calendar field, kept as int so that ICU stays out of this header.
    Date adding(int field, int amount, Date date) const;

    std::string timeZone_;
};

}  // namespace pf
