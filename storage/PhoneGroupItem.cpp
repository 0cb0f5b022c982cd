/*
 * Carries a phone-book group to and from XML. One table of element names and members drives
 * writing, reading and describing, so the three cannot drift apart; each also runs the base
 * class's step for the shared fields.
 */
#include "storage/PhoneGroupItem.h"

#include "storage/LogRecordChildren.h"

#include <string>

namespace qv {

namespace {

using Children = LogRecordChildren<PhoneGroupItem>;

// A field added here must also be added to copyObjectDeep, which does not use the table.
const std::array<Children::Child, 4>& ownChildren() {
    static const std::array<Children::Child, 4> table{{
        {"groupDetail", &PhoneGroupItem::groupDetail},
        {"groupName", &PhoneGroupItem::groupName},
        {"keyid", &PhoneGroupItem::keyid},
        {"noDelete", &PhoneGroupItem::noDelete},
    }};
    return table;
}

}  // namespace

PhoneGroupItem::PhoneGroupItem() {
    setEntityName(std::string(kEntityName));
    logType = kLogTypeContactGroup;
}

void PhoneGroupItem::copyObjectDeep(const PhoneGroupItem& other) {
    groupDetail = other.groupDetail;
    groupName = other.groupName;
    keyid = other.keyid;
    noDelete = other.noDelete;
    CalendarLogInfo::copyObjectDeep(other);
}

std::unique_ptr<XmlDocument> PhoneGroupItem::entity2XmlElement() const {
    // The base makes the document first; the own children are then added to it.
    auto document = CalendarLogInfo::entity2XmlElement();
    Children::write(*this, *document, ownChildren());
    return document;
}

void PhoneGroupItem::xmlElement2Entity(const XmlElement* element) {
    // A null element leaves the record unchanged, base fields included.
    if (element == nullptr) return;
    Children::read(*this, element, ownChildren());
    CalendarLogInfo::xmlElement2Entity(element);
}

QuorvaneEntity::Properties PhoneGroupItem::describedProperties() const {
    Properties properties = CalendarLogInfo::describedProperties();
    Children::describe(*this, properties, ownChildren());
    return properties;
}

}  // namespace qv
