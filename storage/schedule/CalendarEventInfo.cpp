/*
 * Ties the XML child names of a schedule event to the members that hold their values, and sets the
 * entity name and log type of a new event. The order of the table's rows is the order of the
 * children.
 */
#include "storage/schedule/CalendarEventInfo.h"

#include <string>

namespace qv {

const std::array<CalendarEventInfo::Child, 14>& CalendarEventInfo::ownChildren() {
    // Built once, on the first call, and then shared by reference. A further row needs a larger
    // count here and in the header's declaration.
    static const std::array<Child, 14> table{{
        {"startyear", &CalendarEventInfo::startyear},
        {"startmonth", &CalendarEventInfo::startmonth},
        {"startday", &CalendarEventInfo::startday},
        {"endyear", &CalendarEventInfo::endyear},
        {"endmonth", &CalendarEventInfo::endmonth},
        {"endday", &CalendarEventInfo::endday},
        {"beginHour", &CalendarEventInfo::beginHour},
        {"endHour", &CalendarEventInfo::endHour},
        {"beginMin", &CalendarEventInfo::beginMin},
        {"endMin", &CalendarEventInfo::endMin},
        {"isAllday", &CalendarEventInfo::isAllday},
        {"eventDetail", &CalendarEventInfo::eventDetail},
        {"position", &CalendarEventInfo::position},
        {"keyid", &CalendarEventInfo::keyid},
    }};
    return table;
}

CalendarEventInfo::CalendarEventInfo() {
    setEntityName(std::string(kEntityName));
    logType = kLogTypeSchedule;
}

}  // namespace qv
