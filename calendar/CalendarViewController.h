#pragma once
// The calendar: months, days and schedules.
// Not built yet: a placeholder screen titled with its name. Main thread only.

#include "app/PlaceholderScreen.h"

namespace qv {

class CalendarViewController : public PlaceholderScreen {
public:
    CalendarViewController();
};

}  // namespace qv
