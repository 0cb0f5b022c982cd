#pragma once
// What the schedule event editor tells the screen that opened it: an event was saved, so its
// lists must be read again when it shows. Main thread.

namespace qv {

class CalendarEventViewDelegate {
public:
    virtual ~CalendarEventViewDelegate() = default;
    virtual void needRefreshWhenExitCalendarEventView() = 0;
};

}  // namespace qv
