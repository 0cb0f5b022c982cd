#pragma once
// The calendar: months, days and schedules.
// Not built yet: a placeholder screen titled with its name. It registers itself with the
// application delegate (commonAppDelegate::calendarController, held weakly) once its view is
// made, which is when the menu pushes it. Main thread only.

#include "screens/PlaceholderScreen.h"

namespace qv {

class CalendarViewController : public PlaceholderScreen {
public:
    CalendarViewController();
    void viewDidLoad() override;
};

}  // namespace qv
