/*
 * Sets up the phone-book group record, lists its XML children in writing order and copies it field
 * by field.
 */
#include "storage/phonebook/PhoneGroupItem.h"

#include <string>

namespace qv {

const std::array<PhoneGroupItem::Child, 4>& PhoneGroupItem::ownChildren() {
    static const std::array<Child, 4> table{{
        {"groupDetail", &PhoneGroupItem::groupDetail},
        {"groupName", &PhoneGroupItem::groupName},
        {"keyid", &PhoneGroupItem::keyid},
        {"noDelete", &PhoneGroupItem::noDelete},
    }};
    return table;
}

PhoneGroupItem::PhoneGroupItem() {
    setEntityName(std::string(kEntityName));
    logType = kLogTypeContactGroup;
}

void PhoneGroupItem::copyObjectDeep(const PhoneGroupItem& other) {
    groupDetail = other.groupDetail;
    groupName = other.groupName;
    keyid = other.keyid;
    noDelete = other.noDelete;
    // The base class must be named here: an unqualified call would pick this same overload and
    // recurse without end.
    CalendarLogInfo::copyObjectDeep(other);
}

}  // namespace qv
