/*
 * Turns the server's XML account answer into plain text fields, then offers them as a header
 * value, as checks on that value and as a masked description. The fields must be filled first,
 * since the checks and both text forms read whatever they hold at that moment. Sizes stay text
 * exactly as received, with no number parsing here.
 */
#include "CloudServiceSDK/CloudService/AccountInformation.h"

#include "common/QVCommon.h"
#include "platform/net/HttpHeaders.h"

#include <libxml/tree.h>

namespace qv {

namespace {

constexpr std::string_view kMask = "********";

// Only direct children count and the first match wins; the type test passes over the text nodes
// that white space between elements produces. The parent must not be null.
const XmlElement* firstChildElement(const XmlElement* parent, std::string_view name) {
    for (const xmlNode* child = parent->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(child->name)) return child;
    }
    return nullptr;
}

}  // namespace

void AccountInformation::xmlElement2Entity(const XmlElement* root) {
    const auto text = [root](std::string_view name) { return QVCommon::parserElementString(root, name, ""); };
    AccountStatus = text("AccountStatus");
    UserKey = text("UserKey");
    VarID = text("VarID");
    KigyoID = text("KigyoID");
    TevID = text("TevID");
    UsedSpaceSize = text("UsedSpaceSize");
    QuorvaneVersion = text("QuorvaneVersion");
    Information = text("Information");
    SpaceSize = text("SpaceSize");
    UserName = text("UserName");
    const XmlElement* telephony = firstChildElement(root, "IpPbxInfo");
    // Value i belongs to name i, so both arrays must keep the same length and order. Without the
    // telephony element each slot is overwritten with empty text, so nothing survives from an
    // earlier fill.
    for (size_t i = 0; i < ipPbx.size(); ++i) {
        ipPbx[i] = telephony ? QVCommon::parserElementString(telephony, kIpPbxFieldNames[i], "") : std::string();
    }
}

bool AccountInformation::validateCheck() const {
    return !TevID.empty() && !VarID.empty() && !KigyoID.empty() && !UserKey.empty();
}

bool AccountInformation::canBeSent() const {
    for (const std::string* part : {&TevID, &VarID, &KigyoID, &UserKey}) {
        if (!pf::HttpHeaders::isValidValue(*part)) return false;
    }
    return true;
}

std::string AccountInformation::authorization() const { return TevID + ":" + VarID + ":" + KigyoID + ":" + UserKey; }

std::string AccountInformation::description() const {
    std::string out = "AccountInformation {AccountStatus=" + AccountStatus + ", UserKey=" +
                      (UserKey.empty() ? "" : std::string(kMask)) + ", VarID=" + VarID + ", KigyoID=" + KigyoID +
                      ", TevID=" + TevID + ", UsedSpaceSize=" + UsedSpaceSize + ", QuorvaneVersion=" + QuorvaneVersion +
                      ", Information=" + Information + ", SpaceSize=" + SpaceSize + ", UserName=" + UserName +
                      ", UserId=" + UserId;
    for (size_t i = 0; i < ipPbx.size(); ++i) {
        // An empty password is shown as empty, which tells a missing value from a hidden one.
        const bool secret = kIpPbxFieldNames[i] == "IpPbxPassword" && !ipPbx[i].empty();
        out += ", " + std::string(kIpPbxFieldNames[i]) + "=" + (secret ? std::string(kMask) : ipPbx[i]);
    }
    return out + "}";
}

}  // namespace qv
