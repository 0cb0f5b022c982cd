#pragma once
// One month of the calendar: its year and month, the weekday of its first day
// (0 = Sunday … 6 = Saturday) and its number of days. A new record holds zeros.

#include <cstdint>

namespace qv {

struct MonthInfo {
    int64_t year = 0;
    int64_t month = 0;
    int64_t firstDayInWeek = 0;
    int64_t maxMonthDay = 0;
};

}  // namespace qv
