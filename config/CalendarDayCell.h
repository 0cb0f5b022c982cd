#pragma once
// One day cell of a month grid, as the month model fills it: the day it shows, its kind and
// its morning and afternoon marks. The calendar's day buttons are such cells; the model
// knows no view. Main thread only.

#include <cstdint>

namespace qv {

class CalendarDayCell {
public:
    // Kinds of day a cell shows.
    enum DayFlag : int64_t { kPreviousMonth = 0, kSunday = 1, kSaturday = 2, kToday = 3, kOtherDay = 4, kNextMonth = 5 };

    virtual ~CalendarDayCell() = default;

    int64_t year = 0;
    int64_t month = 0;
    int64_t day = 0;
    int64_t dayFlag = kOtherDay;
    bool morning = false;    // the day has a morning event
    bool afternoon = false;  // the day has an afternoon event
    bool isSelectedView = false;

    // Redraws the cell from the fields above; the model calls it after filling them.
    virtual void updateButtonWithDayState() = 0;
};

}  // namespace qv
