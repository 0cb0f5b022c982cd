/*
 * Carries an outgoing call record through two stored forms. The XML form writes the base children
 * and then five own ones from a table; the keyed archive uses a second table with its own keys and
 * holds four texts.
 */
#include "storage/PhoneOutItem.h"

#include "storage/LogRecordChildren.h"

#include <string>
#include <utility>

namespace qv {

namespace {

using Children = LogRecordChildren<PhoneOutItem>;

// The row order is the order handed to the writer, which puts "keyid" before "element4".
const std::array<Children::Child, 5>& ownChildren() {
    static const std::array<Children::Child, 5> table{{
        {"element1", &PhoneOutItem::phoneTime},
        {"element2", &PhoneOutItem::phoneName},
        {"element3", &PhoneOutItem::phoneNumber},
        {"keyid", &PhoneOutItem::keyid},
        {"element4", &PhoneOutItem::phoneType},
    }};
    return table;
}

// Saving and restoring share this table, so a key changed here no longer finds values archived
// under the old one. phoneType has no row and is not archived by it.
constexpr std::array<std::pair<std::string_view, PhoneOutItem::Text PhoneOutItem::*>, 4> kArchived{{
    {"kPhoneTimeKey", &PhoneOutItem::phoneTime},
    {"kPhoneNameKey", &PhoneOutItem::phoneName},
    {"kPhoneNumberKey", &PhoneOutItem::phoneNumber},
    {"kKeyId", &PhoneOutItem::keyid},
}};

}  // namespace

PhoneOutItem::PhoneOutItem() { setEntityName(std::string(kEntityName)); }

std::unique_ptr<XmlDocument> PhoneOutItem::entity2XmlElement() const {
    auto document = CalendarLogInfo::entity2XmlElement();
    Children::write(*this, *document, ownChildren());
    return document;
}

void PhoneOutItem::xmlElement2Entity(const XmlElement* element) {
    if (element == nullptr) return;
    Children::read(*this, element, ownChildren());
    CalendarLogInfo::xmlElement2Entity(element);
}

void PhoneOutItem::encodeFields(pf::Value::Dictionary& fields) const {
    for (const auto& [key, member] : kArchived) {
        // An unset text gets no key, while an empty one is stored as empty.
        if (const Text& value = this->*member) fields[std::string(key)] = *value;
    }
}

std::shared_ptr<PhoneOutItem> PhoneOutItem::initWithCoder(const pf::Value& archived) {
    // An archive of another class gives no record rather than an empty one.
    if (pf::KeyedArchive::classNameOf(archived) != kArchiveClassName) return nullptr;
    auto record = std::make_shared<PhoneOutItem>();
    for (const auto& [key, member] : kArchived) {
        // A missing or non-text value leaves the member as the constructor set it.
        if (const std::string* text = archived.get(std::string(key)).asString()) record.get()->*member = *text;
    }
    return record;
}

QuorvaneEntity::Properties PhoneOutItem::describedProperties() const {
    Properties properties = CalendarLogInfo::describedProperties();
    Children::describe(*this, properties, ownChildren());
    return properties;
}

}  // namespace qv
