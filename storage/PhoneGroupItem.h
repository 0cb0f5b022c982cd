#pragma once
// One phone-book group (entity and element "PhoneGroupItem", log type 18). Its own children
// follow the base children: "groupDetail", "groupName", "keyid", "noDelete" (a standard
// group that may not be deleted; written 0 or 1, any nonzero number reads as set).

#include "storage/CalendarLogInfo.h"

#include <string_view>

namespace qv {

class PhoneGroupItem final : public CalendarLogInfo {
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

    std::unique_ptr<XmlDocument> entity2XmlElement() const override;
    void xmlElement2Entity(const XmlElement* element) override;

protected:
    Properties describedProperties() const override;
};

}  // namespace qv
