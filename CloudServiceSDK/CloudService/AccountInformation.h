#pragma once
// The signed-in account as the authentication server describes it: the four parts of the
// "Authorization" value every storage request carries, the user's space, name and notice,
// and the telephony settings passed through to the caller. A plain value: the live record
// is swapped whole (httpHeaderInfo), so readers on other threads never see half of a sign-in.

#include "common/XmlDocument.h"

#include <array>
#include <string>
#include <string_view>

namespace qv {

class AccountInformation {
public:
    static constexpr std::array<std::string_view, 14> kIpPbxFieldNames = {
        "IpPbxAccount",      "IpPbxServerWAN",      "IpPbxServerLAN",      "IpPbxServerNetMask", "IpPbxUsername",
        "IpPbxPassword",     "IpPbxTransport",      "IpPbxAudioCodecsWAN", "IpPbxAudioCodecsLAN", "IpPbxSrtp",
        "IpPbxRegint",       "IpPbxNumber",         "IpPbxVoiceMailNumber", "IpPbxKeepAlive"};

    std::string AccountStatus;
    std::string UserKey;
    std::string VarID;
    std::string KigyoID;
    std::string TevID;
    std::string UsedSpaceSize;
    std::string QuorvaneVersion;
    std::string Information;
    std::string SpaceSize;
    std::string UserName;
    std::string UserId;  // the name typed at sign-in
    std::array<std::string, 14> ipPbx;  // in the order of kIpPbxFieldNames

    // Fills every field but UserId from the answer's root element; a missing child gives
    // the empty text, and without an "IpPbxInfo" child all telephony values are empty.
    void xmlElement2Entity(const XmlElement* root);
    // All four authorization parts are present.
    [[nodiscard]] bool validateCheck() const;
    // The four authorization parts can travel in a header: none holds CR, LF or NUL (an
    // answer may carry them as character references).
    [[nodiscard]] bool canBeSent() const;
    // "TevID:VarID:KigyoID:UserKey"
    [[nodiscard]] std::string authorization() const;
    // Every field by name; the UserKey and the telephony password are masked.
    [[nodiscard]] std::string description() const;
};

}  // namespace qv
