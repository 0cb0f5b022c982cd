#include "calendar/CalendarDayButton.h"

#include <string>

namespace qv {

CalendarDayButton::CalendarDayButton(pf::Rect frame) : pf::Button(pf::ButtonType::Custom, frame) {}

void CalendarDayButton::updateButtonWithDayState() { setTitle(std::to_string(day)); }

}  // namespace qv
