#pragma once
// One phone-book group (entity and element "PhoneGroupItem", log type 18). Its own children
// follow the base children: "groupDetail", "groupName", "keyid", "noDelete" (a standard
// group that may not be deleted; written 0 or 1, any nonzero number reads as set).

#include "storage/schedule/LogRecordChildren.h"

#include <array>
#include <string_view>

namespace qv {

class PhoneGroupItem final : public LogRecordChildren<PhoneGroupItem> {
public:
    static constexpr std::string_view kEntityName = "PhoneGroupItem";

    PhoneGroupItem();

    Text groupDetail{std::string()};
    Text groupName{std::string()};
    Text keyid;
    bool noDelete = false;

    using CalendarLogInfo::copyObjectDeep;
    // The four own fields, then the base fields by the base copy.
    void copyObjectDeep(const PhoneGroupItem& other);

    // The own children, in order.
    static const std::array<Child, 4>& ownChildren();
};

}  // namespace qv
