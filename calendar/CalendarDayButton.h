#pragma once
// One day cell of the month screen. The data hub fills the fields and then calls
// updateButtonWithDayState(), which redraws the cell from them. Main thread only.

#include "platform/ui/Button.h"

#include <cstdint>

namespace qv {

class CalendarDayButton : public pf::Button {
public:
    // Kinds of day a cell shows.
    enum DayFlag : int64_t { kPreviousMonth = 0, kSunday = 1, kSaturday = 2, kToday = 3, kOtherDay = 4, kNextMonth = 5 };

    explicit CalendarDayButton(pf::Rect frame = {});

    int64_t year = 0;
    int64_t month = 0;
    int64_t day = 0;
    int64_t dayFlag = kOtherDay;
    bool morning = false;    // the day has a morning event
    bool afternoon = false;  // the day has an afternoon event
    bool isSelectedView = false;

    // Shows the day number; the calendar screens draw more (colours, marks, cursor).
    virtual void updateButtonWithDayState();
};

}  // namespace qv
