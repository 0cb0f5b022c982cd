#include "storage/PhoneBookItem.h"

#include "storage/LogRecordChildren.h"

#include <string>

namespace qv {

namespace {

using Children = LogRecordChildren<PhoneBookItem>;

const std::array<Children::Child, 20>& ownChildren() {
    static const std::array<Children::Child, 20> table{{
        {"keyid", &PhoneBookItem::keyid},
        {"name_sei", &PhoneBookItem::name_sei},
        {"name_mei", &PhoneBookItem::name_mei},
        {"name_kana", &PhoneBookItem::name_kana},
        {"phonenumber1", &PhoneBookItem::phonenumber1},
        {"phonenumber2", &PhoneBookItem::phonenumber2},
        {"phonenumber3", &PhoneBookItem::phonenumber3},
        {"mailaddres1", &PhoneBookItem::mailaddres1},
        {"mailaddres2", &PhoneBookItem::mailaddres2},
        {"mailaddres3", &PhoneBookItem::mailaddres3},
        {"mailnumber", &PhoneBookItem::mailnumber},
        {"address", &PhoneBookItem::address},
        {"company", &PhoneBookItem::company},
        {"organize", &PhoneBookItem::organize},
        {"title", &PhoneBookItem::title},
        {"url", &PhoneBookItem::url},
        {"memo", &PhoneBookItem::memo},
        {"kanaIndex", &PhoneBookItem::kanaIndex},
        {"groupIndex", &PhoneBookItem::groupIndex},
        {"image", &PhoneBookItem::image},
    }};
    return table;
}

}  // namespace

PhoneBookItem::PhoneBookItem() {
    setEntityName(std::string(kEntityName));
    logType = kLogTypeContact;
}

std::unique_ptr<XmlDocument> PhoneBookItem::entity2XmlElement() const {
    auto document = CalendarLogInfo::entity2XmlElement();
    Children::write(*this, *document, ownChildren());
    return document;
}

void PhoneBookItem::xmlElement2Entity(const XmlElement* element) {
    if (element == nullptr) return;
    Children::read(*this, element, ownChildren());
    CalendarLogInfo::xmlElement2Entity(element);
}

QuorvaneEntity::Properties PhoneBookItem::describedProperties() const {
    Properties properties = CalendarLogInfo::describedProperties();
    Children::describe(*this, properties, ownChildren());
    return properties;
}

}  // namespace qv
