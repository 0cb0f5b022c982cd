#pragma once
// The steps the demo walk offers for the month calendar (`do NAME ARGUMENT` lines):
//   calendar-day N        the calendar on top taps the cell of day N of the month shown
//   calendar-day N next   … of day N of the month after (a greyed cell)
//   daypage-loaded [S]    the day page on top has its rows: its reload is over and the overlay
//                         down (at most S seconds, 10 by default); tells the number of rows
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
