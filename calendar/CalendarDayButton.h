#pragma once
// One day cell of the month screen. The data hub fills the cell's fields and then calls
// updateButtonWithDayState(), which redraws the button from them. Main thread only.

#include "config/CalendarDayCell.h"

#include "platform/ui/Button.h"

namespace qv {

class CalendarDayButton : public pf::Button, public CalendarDayCell {
public:
    explicit CalendarDayButton(pf::Rect frame = {});

    // Shows the day number; the calendar screens draw more (colours, marks, cursor).
    void updateButtonWithDayState() override;
};

}  // namespace qv
