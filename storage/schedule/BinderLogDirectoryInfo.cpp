/*
 * Gives binder records their entity name and reads their four own texts before the common fields;
 * a missing child keeps the earlier value, and a null element changes nothing.
 */
#include "storage/schedule/BinderLogDirectoryInfo.h"

#include <string>

namespace qv {

BinderLogDirectoryInfo::BinderLogDirectoryInfo() { setEntityName(std::string(kEntityName)); }

void BinderLogDirectoryInfo::xmlElement2Entity(const XmlElement* element) {
    if (element == nullptr) return;
    readText(element, "binderName", binderName);
    readText(element, "binderID", binderID);
    readText(element, "createTime", createTime);
    readText(element, "updateTime", updateTime);
    CalendarLogInfo::xmlElement2Entity(element);
}

}  // namespace qv
