/*
 * Gives the contact record its entity name and log type, and holds the ordered table that pairs
 * each XML child name with a pointer to the field behind it.
 */
#include "storage/phonebook/PhoneBookItem.h"

#include <string>

namespace qv {

// The row order is the order in which the children are written. A third value of true marks a
// field that the description shows by its length only. The row count is part of the return type,
// so a new child changes it here and in the header.
const std::array<PhoneBookItem::Child, 20>& PhoneBookItem::ownChildren() {
    static const std::array<Child, 20> table{{
        {"keyid", &PhoneBookItem::keyid},
        {"name_sei", &PhoneBookItem::name_sei},
        {"name_mei", &PhoneBookItem::name_mei},
        {"name_kana", &PhoneBookItem::name_kana},
        {"phonenumber1", &PhoneBookItem::phonenumber1, true},
        {"phonenumber2", &PhoneBookItem::phonenumber2, true},
        {"phonenumber3", &PhoneBookItem::phonenumber3, true},
        {"mailaddres1", &PhoneBookItem::mailaddres1, true},
        {"mailaddres2", &PhoneBookItem::mailaddres2, true},
        {"mailaddres3", &PhoneBookItem::mailaddres3, true},
        {"mailnumber", &PhoneBookItem::mailnumber, true},
        {"address", &PhoneBookItem::address, true},
        {"company", &PhoneBookItem::company},
        {"organize", &PhoneBookItem::organize},
        {"title", &PhoneBookItem::title},
        {"url", &PhoneBookItem::url},
        {"memo", &PhoneBookItem::memo, true},
        {"kanaIndex", &PhoneBookItem::kanaIndex},
        {"groupIndex", &PhoneBookItem::groupIndex},
        {"image", &PhoneBookItem::image, true},
    }};
    return table;
}

PhoneBookItem::PhoneBookItem() {
    setEntityName(std::string(kEntityName));
    logType = kLogTypeContact;
}

}  // namespace qv
