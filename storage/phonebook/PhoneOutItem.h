#pragma once
// One entry of the call history, outgoing or incoming (entity and element "event1"; log type
// 20 outgoing, 19 incoming, set by whoever makes the record). Own children after the base
// children: "element1" phoneTime (RFC 1123, GMT), "element2" phoneName, "element3"
// phoneNumber, "keyid", "element4" phoneType (the call method's number). The description
// shows the number by its length only.
//
// Archive: class "PhoneOutItem" with "kPhoneTimeKey", "kPhoneNameKey", "kPhoneNumberKey" and
// "kKeyId"; the call method and the base fields are not archived.

#include "platform/foundation/KeyedArchive.h"
#include "storage/schedule/LogRecordChildren.h"

#include <memory>
#include <array>
#include <string_view>

namespace qv {

class PhoneOutItem final : public LogRecordChildren<PhoneOutItem>, public pf::Archivable {
public:
    static constexpr std::string_view kEntityName = "event1";
    static constexpr std::string_view kArchiveClassName = "PhoneOutItem";

    PhoneOutItem();

    Text phoneTime;
    Text phoneName;
    Text phoneNumber;
    Text keyid;
    int64_t phoneType = 0;

    // The own children, in order.
    static const std::array<Child, 5>& ownChildren();

    std::string archiveClassName() const override { return std::string(kArchiveClassName); }
    void encodeFields(pf::Value::Dictionary& fields) const override;
    // nullptr for a value that is not an archived call record.
    static std::shared_ptr<PhoneOutItem> initWithCoder(const pf::Value& archived);
};

}  // namespace qv
