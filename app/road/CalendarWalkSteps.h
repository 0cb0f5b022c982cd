#pragma once
// The steps the demo walk offers for the month calendar (`do NAME ARGUMENT` lines):
//   calendar-day N        the calendar on top taps the cell of day N of the month shown
//   calendar-day N next   … of day N of the month after (a greyed cell)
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
