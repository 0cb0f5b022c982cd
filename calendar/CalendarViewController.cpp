#include "calendar/CalendarViewController.h"

namespace qv {

CalendarViewController::CalendarViewController() : PlaceholderScreen("CalendarViewController") {}

}  // namespace qv
