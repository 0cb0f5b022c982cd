/*
 * Ties each child element name of a phone-book entry to the member that holds its value, and gives
 * a new entry its entity name and log type.
 */
#include "storage/PhoneBookItem.h"

#include <string>

namespace qv {

// The table is built on the first call and returned by reference afterwards. The names are the
// stored spelling, "mailaddres1" included, so correcting one here would stop it matching existing
// data. A new field needs a row and a larger array size.
const std::array<PhoneBookItem::Child, 20>& PhoneBookItem::ownChildren() {
    static const std::array<Child, 20> table{{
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

PhoneBookItem::PhoneBookItem() {
    setEntityName(std::string(kEntityName));
    logType = kLogTypeContact;
}

}  // namespace qv
