/*
 * Stamps each new schedule record with its entity name and log type.
 */
#include "storage/CalendarEventInfo.h"

#include <string>

namespace qv {

CalendarEventInfo::CalendarEventInfo() {
    setEntityName(std::string(kEntityName));
    logType = kLogTypeSchedule;
}

}  // namespace qv
