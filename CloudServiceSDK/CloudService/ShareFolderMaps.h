#pragma once
// The share-folder maps kept in the user defaults: confidential-distribution folders with
// their ids ("ACLFolder_key") and folders of other owners ("VirtualFolder_key"). Keys are
// share-folder paths relative to "/SHAREFOLDER", starting with "/", percent-decoded.

#include "platform/foundation/Value.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class ShareFolderMaps {
public:
    ShareFolderMaps() = delete;

    static constexpr std::string_view kACLFolderKey = "ACLFolder_key";
    static constexpr std::string_view kVirtualFolderKey = "VirtualFolder_key";
    // The account the maps were filled for ("<company code>\n<user id>").
    static constexpr std::string_view kAccountKey = "ShareFolderMapsAccount_key";

    static std::optional<std::string> idWithACLPath(const std::string& serverPath);
    static void setID(const std::string& folderId, const std::string& keyPath);
    static std::optional<pf::Value::Dictionary> userIDWithVirtualPath(const std::string& serverPath);
    static void setUserID(const pf::Value::Dictionary& owner, const std::string& keyPath);
    // Removes both maps: at sign-out and forced logout.
    static void clearACLInfo();
    // Clears both maps when the company code or user id differs from the account they were
    // filled for, so no folder id or owner of one account reaches the next one's requests.
    static void noteAccount(const std::string& companyCode, const std::string& userId);

    // Counts the changes made to the maps in this process (an entry set to the value it has is
    // no change): a listing's answer read again at the same count notes nothing new and gives
    // the same records.
    static uint64_t generation();

    // The ACL folder map as path → folder id.
    static std::map<std::string, std::string> aclFolderMap();
};

}  // namespace qv
