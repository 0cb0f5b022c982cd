#pragma once
// A schedule event of the calendar: a CalendarLogInfo of log type 1 under the entity name
// "CalendarEventInfo". The schedule's own fields come with the schedule operations; until
// then the base writer and reader serve.

#include "storage/CalendarLogInfo.h"

#include <string_view>

namespace qv {

class CalendarEventInfo : public CalendarLogInfo {
public:
    static constexpr std::string_view kEntityName = "CalendarEventInfo";
    CalendarEventInfo();
};

}  // namespace qv
