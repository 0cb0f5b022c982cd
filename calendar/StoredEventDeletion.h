#pragma once
// The one way the day page and the weekly list delete a stored event: by its own path (its
// start day, its half-day, its key as one segment), behind the activity overlay; a failure is
// shown by the storage client's own alert. A key that names no event of its own (absent,
// empty, "." or "..") would name the whole half-day folder: nothing is sent and "warning" /
// "get_event_failed" is shown instead. The caller reloads its lists either way.

namespace qv {

class CalendarEventInfo;

class StoredEventDeletion {
public:
    static void run(const CalendarEventInfo& event);
};

}  // namespace qv
