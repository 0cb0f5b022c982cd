#pragma once
// The steps the demo walk offers for the month calendar (`do NAME ARGUMENT` lines):
//   calendar-day N        the calendar on top taps the cell of day N of the month shown
//   calendar-day N next   … of day N of the month after (a greyed cell)
//   daypage-loaded [S]    the day page on top has its rows: its reload is over and the overlay
//                         down (at most S seconds, 10 by default); tells the number of rows
//   calendar-span-event FROM TO TEXT
//                         stores an event of the user's from 10:00 FROM days after today to
//                         15:00 TO days after it (negative: before), as the editor would;
//                         "TEXT for USER" enters it for that substitute owner
//   week-pass-done S      waits up to S seconds until the weekly list on top has carried the
//                         week before over (its pass on Thread-1 has swapped its lists in)
// and the value ${reviewDay}: the day two after today ("N", or "N next" when it falls in the
// month after), where the demo server keeps its "Review". Main thread only.

#include "platform/ui/DriverScriptRunner.h"

namespace pf {
class Driver;
}

namespace qv {

class CalendarWalkSteps {
public:
    CalendarWalkSteps() = delete;
    static void add(pf::DriverScriptRunner::Options& options, pf::Driver& driver);
};

}  // namespace qv
