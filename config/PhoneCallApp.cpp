/*
 * Converts one call method to keyed-archive fields and back, and maps its method key to a
 * call-history number and a localised name. One table serves both lookups: callHistoryNumber finds
 * the index of the key, and disNameShow uses that index to pick the text to localise.
 */
#include "config/PhoneCallApp.h"

#include "platform/foundation/Localization.h"

#include <array>

namespace qv {

namespace {

// The display key is not always the method key without "UK_": "UK_word_call_with_lalacall" shows
// as "word_call_with_biz_lala_call". Both have to be spelled out for a new entry, and a new entry
// goes last so that the existing numbers stay.
struct MethodKey {
    std::string_view key;
    std::string_view displayKey;
};

// In call-history order: a method's number is its index.
constexpr std::array<MethodKey, 10> kMethodKeys = {{
    {"UK_word_call_with_sandard", "word_call_with_sandard"},
    {"UK_word_call_with_050plus", "word_call_with_050plus"},
    {"UK_word_call_with_mobile_choice", "word_call_with_mobile_choice"},
    {"UK_word_call_with_mobile_choice_050", "word_call_with_mobile_choice_050"},
    {"UK_word_call_with_smartalk", "word_call_with_smartalk"},
    {"UK_word_call_with_lalacall", "word_call_with_biz_lala_call"},
    {"UK_word_call_with_SIPPhone", "word_call_with_agephone_business"},
    {"UK_word_call_with_ip_phone", "call_with_ip_phone"},
    {"UK_word_call_with_call_recording", "word_call_with_call_recording"},
    {"UK_word_call_with_agephone", "word_call_with_agephone"},
}};

// Shared by encodeFields and initWithCoder; a changed spelling would make values in files already
// saved read as missing.
constexpr std::string_view kFlagKey = "flag";
constexpr std::string_view kErrorDisplayKey = "errorDisplay";
constexpr std::string_view kDisNameKey = "disName";
constexpr std::string_view kUrIKey = "urI";

std::optional<std::string> optionalText(const pf::Value& value) {
    const std::string* text = value.asString();
    if (text == nullptr) return std::nullopt;
    return *text;
}

}  // namespace

PhoneCallApp::PhoneCallApp(bool flagValue, int64_t errorDisplayValue, std::string disNameValue, std::string urIValue)
    : flag(flagValue), errorDisplay(errorDisplayValue), disName(std::move(disNameValue)), urI(std::move(urIValue)) {}

void PhoneCallApp::objectCopy(const PhoneCallApp& other) {
    flag = other.flag;
    errorDisplay = other.errorDisplay;
    disName = other.disName;
    urI = other.urI;
}

int64_t PhoneCallApp::callHistoryNumber(std::string_view methodKey) {
    for (size_t i = 0; i < kMethodKeys.size(); ++i) {
        if (kMethodKeys[i].key == methodKey) return static_cast<int64_t>(i);
    }
    return -1;
}

std::string PhoneCallApp::disNameShow() const {
    // With no method key the lookup gets an empty string, which is not in the table, so the shown
    // name is empty too.
    const std::string key = disName.value_or(std::string());
    const int64_t number = callHistoryNumber(key);
    if (number < 0) return key;
    return pf::localized(std::string(kMethodKeys[static_cast<size_t>(number)].displayKey));
}

void PhoneCallApp::encodeFields(pf::Value::Dictionary& fields) const {
    fields[std::string(kFlagKey)] = pf::Value(flag);
    fields[std::string(kErrorDisplayKey)] = pf::Value(errorDisplay);
    // An absent text is left out, not written as empty, so that it reads back as absent.
    if (disName) fields[std::string(kDisNameKey)] = pf::Value(*disName);
    if (urI) fields[std::string(kUrIKey)] = pf::Value(*urI);
}

std::shared_ptr<PhoneCallApp> PhoneCallApp::initWithCoder(const pf::Value& value) {
    if (pf::KeyedArchive::classNameOf(value) != kClassName) return nullptr;
    auto app = std::make_shared<PhoneCallApp>();
    app->flag = value.get(std::string(kFlagKey)).toBool(false);
    // A missing key gives 0 here, not the -1 a new object starts with, so such an entry counts as
    // one with a fallback choice.
    app->errorDisplay = value.get(std::string(kErrorDisplayKey)).toInteger(0);
    app->disName = optionalText(value.get(std::string(kDisNameKey)));
    app->urI = optionalText(value.get(std::string(kUrIKey)));
    return app;
}

}  // namespace qv
