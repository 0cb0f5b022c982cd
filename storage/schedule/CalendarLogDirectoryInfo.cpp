/*
 * Names folder records and reads their two own texts. The base reader then takes the same two
 * children into fileName and resourcename as well.
 */
#include "storage/schedule/CalendarLogDirectoryInfo.h"

#include <string>

namespace qv {

CalendarLogDirectoryInfo::CalendarLogDirectoryInfo() { setEntityName(std::string(kEntityName)); }

void CalendarLogDirectoryInfo::xmlElement2Entity(const XmlElement* element) {
    if (element == nullptr) return;
    readText(element, "Name", dirName);
    readText(element, "resourcename", dirUrl);
    CalendarLogInfo::xmlElement2Entity(element);
}

}  // namespace qv
