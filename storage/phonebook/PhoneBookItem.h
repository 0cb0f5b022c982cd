#pragma once
// One contact of the company phone book (entity and element "PhoneBookItem", log type 17).
// Its own children follow the base children in the order of the field list below, each
// always written ("keyid" empty for a contact the server has not stored yet).
// kanaIndex files the contact under a tab of the phone book (index / 100); 11 until the
// facade computes it. image: the card photo as line-broken Base64 JPEG text, "" for none.
// The description shows the numbers, mail addresses, postal code, address, memo and photo by
// their length only.

#include "storage/schedule/LogRecordChildren.h"

#include <array>
#include <string_view>

namespace qv {

class PhoneBookItem final : public LogRecordChildren<PhoneBookItem> {
public:
    static constexpr std::string_view kEntityName = "PhoneBookItem";
    static constexpr int64_t kNewKanaIndex = 11;
    static constexpr std::string_view kNoGroup = "-1";

    PhoneBookItem();

    Text keyid;
    Text name_sei{std::string()};
    Text name_mei{std::string()};
    Text name_kana{std::string()};
    Text phonenumber1{std::string()};
    Text phonenumber2{std::string()};
    Text phonenumber3{std::string()};
    Text mailaddres1{std::string()};
    Text mailaddres2{std::string()};
    Text mailaddres3{std::string()};
    Text mailnumber{std::string()};
    Text address{std::string()};
    Text company{std::string()};
    Text organize{std::string()};
    Text title{std::string()};
    Text url{std::string()};
    Text memo{std::string()};
    int64_t kanaIndex = kNewKanaIndex;
    Text groupIndex{std::string(kNoGroup)};
    Text image{std::string()};

    void setKanaIndex(int64_t index) { kanaIndex = index; }

    // The own children, in order.
    static const std::array<Child, 20>& ownChildren();
};

}  // namespace qv
