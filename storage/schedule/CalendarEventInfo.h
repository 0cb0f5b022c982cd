#pragma once
// A schedule event of the calendar: a log record of log type 1 under the entity name
// "CalendarEventInfo". Its own children follow the base children in the order of
// ownChildren(): the start and end dates, the begin and end hours and minutes, "isAllday"
// (written 1 or 0, read as set for any nonzero number), "eventDetail", "position" and
// "keyid" (an empty element for a new event). The companions and the substitute owner are
// written by the schedule writer (ScheduleOperations), not by entity2XmlElement.

#include "storage/schedule/CompanionInfo.h"
#include "storage/schedule/LogRecordChildren.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace qv {

class CalendarEventInfo final : public LogRecordChildren<CalendarEventInfo> {
public:
    static constexpr std::string_view kEntityName = "CalendarEventInfo";
    CalendarEventInfo();

    int64_t startyear = 0;
    int64_t startmonth = 0;
    int64_t startday = 0;
    int64_t endyear = 0;
    int64_t endmonth = 0;
    int64_t endday = 0;
    int64_t beginHour = 0;
    int64_t endHour = 0;
    int64_t beginMin = 0;
    int64_t endMin = 0;
    bool isAllday = false;
    Text eventDetail{std::string()};
    Text position{std::string()};
    Text keyid;  // the server's key of a stored event
    std::vector<std::shared_ptr<CompanionInfo>> companion;
    std::shared_ptr<CompanionInfo> substitutionInfo;

    // The own children, in order.
    static const std::array<Child, 14>& ownChildren();
};

}  // namespace qv
