/*
 * Defines the XML children of a call-history entry, and stores four of its text fields in a keyed
 * archive and reads them back through one shared key table.
 */
#include "storage/phonebook/PhoneOutItem.h"

#include <string>
#include <utility>

namespace qv {

namespace {

// Writing and reading both walk this table, so after a key is changed here, entries archived under
// the old key come back without that field.
constexpr std::array<std::pair<std::string_view, PhoneOutItem::Text PhoneOutItem::*>, 4> kArchived{{
    {"kPhoneTimeKey", &PhoneOutItem::phoneTime},
    {"kPhoneNameKey", &PhoneOutItem::phoneName},
    {"kPhoneNumberKey", &PhoneOutItem::phoneNumber},
    {"kKeyId", &PhoneOutItem::keyid},
}};

}  // namespace

const std::array<PhoneOutItem::Child, 5>& PhoneOutItem::ownChildren() {
    static const std::array<Child, 5> table{{
        {"element1", &PhoneOutItem::phoneTime},
        {"element2", &PhoneOutItem::phoneName},
        {"element3", &PhoneOutItem::phoneNumber, true},
        {"keyid", &PhoneOutItem::keyid},
        {"element4", &PhoneOutItem::phoneType},
    }};
    return table;
}

PhoneOutItem::PhoneOutItem() { setEntityName(std::string(kEntityName)); }

void PhoneOutItem::encodeFields(pf::Value::Dictionary& fields) const {
    for (const auto& [key, member] : kArchived) {
        // An absent field writes no key and so is absent again when read, while an empty string is
        // kept.
        if (const Text& value = this->*member) fields[std::string(key)] = *value;
    }
}

std::shared_ptr<PhoneOutItem> PhoneOutItem::initWithCoder(const pf::Value& archived) {
    if (pf::KeyedArchive::classNameOf(archived) != kArchiveClassName) return nullptr;
    auto record = std::make_shared<PhoneOutItem>();
    for (const auto& [key, member] : kArchived) {
        // A missing or non-text value leaves the field absent. phoneType is not in the table, so
        // it comes back as 0.
        if (const std::string* text = archived.get(std::string(key)).asString()) record.get()->*member = *text;
    }
    return record;
}

}  // namespace qv
