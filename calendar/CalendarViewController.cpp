#include "calendar/CalendarViewController.h"

#include "common/commonAppDelegate.h"

namespace qv {

CalendarViewController::CalendarViewController() : PlaceholderScreen("CalendarViewController") {}

void CalendarViewController::viewDidLoad() {
    PlaceholderScreen::viewDidLoad();
    commonAppDelegate::setCalendarController(weak_from_this());
}

}  // namespace qv
