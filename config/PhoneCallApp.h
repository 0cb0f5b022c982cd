#pragma once
// One outgoing-call method: whether it is offered, its method key (its identity, also the
// localisation key of its name through the display table), its URL template ("%@" stands for
// the number; empty: the number itself is the URL) and what happens when no application opens
// its URL. Archived under the class name "PhoneCallApp" with the keys "flag", "errorDisplay",
// "disName" and "urI"; a missing key reads as clear, 0 and none.

#include "platform/foundation/KeyedArchive.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class PhoneCallApp : public pf::Archivable {
public:
    static constexpr std::string_view kClassName = "PhoneCallApp";
    // errorDisplay: what happens when no application can open the method's URL.
    enum ErrorDisplay : int64_t { kShowNoAppError = 0, kFallBackToTelephone = 1, kNoChoice = -1 };

    bool flag = false;  // set: switched off
    int64_t errorDisplay = kNoChoice;
    std::optional<std::string> disName;  // the method key
    std::optional<std::string> urI;      // the URL template

    PhoneCallApp() = default;
    PhoneCallApp(bool flag, int64_t errorDisplay, std::string disName, std::string urI);

    // Copies the four fields of `other`.
    void objectCopy(const PhoneCallApp& other);
    // The localised name of the method key; a key not in the table is shown as it is.
    std::string disNameShow() const;
    // The call history's number of the method key; -1 for a key not in the table.
    static int64_t callHistoryNumber(std::string_view methodKey);

    std::string archiveClassName() const override { return std::string(kClassName); }
    void encodeFields(pf::Value::Dictionary& fields) const override;
    // Nothing when the value is not an archived PhoneCallApp.
    static std::shared_ptr<PhoneCallApp> initWithCoder(const pf::Value& value);
};

}  // namespace qv
