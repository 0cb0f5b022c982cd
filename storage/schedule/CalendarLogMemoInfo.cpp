/*
 * Constructing the memo entry's record only sets its entity name to kEntityName.
 */
#include "storage/schedule/CalendarLogMemoInfo.h"

#include <string>

namespace qv {

CalendarLogMemoInfo::CalendarLogMemoInfo() { setEntityName(std::string(kEntityName)); }

}  // namespace qv
