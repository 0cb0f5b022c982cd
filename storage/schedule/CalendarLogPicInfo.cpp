/*
 * Constructing the picture entry's record only sets its entity name to kEntityName.
 */
#include "storage/schedule/CalendarLogPicInfo.h"

#include <string>

namespace qv {

CalendarLogPicInfo::CalendarLogPicInfo() { setEntityName(std::string(kEntityName)); }

}  // namespace qv
