#pragma once
// A calendar date as the month screens use it: year, month 1–12, day of the month and
// weekday (0 = Sunday). A new record holds zeros.

#include <cstdint>

namespace qv {

struct TodayInfo {
    int64_t year = 0;
    int64_t month = 0;
    int64_t mday = 0;
    int64_t wday = 0;
};

}  // namespace qv
