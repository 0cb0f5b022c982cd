#pragma once
// The OEM edition's first layer over the standard edition: its URL prefix, the memo and chat
// switches, the fixed storage and login hosts, the keychain name and the help page. The
// hosts, the help page address and the dialer's URL scheme are settings of the edition, read
// from "settings/OemEdition.plist" in the bundle's resources (empty when it is missing).

#include "config/AppConfig.h"

#include <string>

namespace qv {

class CommonOemConfig : public AppConfig {
public:
    // Resource and keys of the edition's settings.
    static constexpr std::string_view kSettingsResource = "settings/OemEdition.plist";
    static constexpr std::string_view kStorageHostKey = "StorageHost";
    static constexpr std::string_view kLoginHostKey = "LoginHost";
    static constexpr std::string_view kHelpPageKey = "HelpPageURL";
    static constexpr std::string_view kDialerSchemeKey = "DialerURLScheme";

    std::string oemKeyChainDataBase() const override { return "KeyChainDB.ZELM"; }

    const std::string& fixedStorageHost() const { return fixedStorageHost_; }
    const std::string& fixedLoginHost() const { return fixedLoginHost_; }
    const std::string& helpPageAddress() const { return helpPageAddress_; }
    const std::string& dialerUrlScheme() const { return dialerUrlScheme_; }

protected:
    CommonOemConfig();

private:
    std::string fixedStorageHost_;
    std::string fixedLoginHost_;
    std::string helpPageAddress_;
    std::string dialerUrlScheme_;
};

}  // namespace qv
