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
    static constexpr std::string_view kFixedPort = "443";

    std::string oemKeyChainDataBase() const override { return "KeyChainDB.ZELM"; }
    bool isSupportServer2_7() const override { return false; }
    std::string helpUrl() const override { return helpPageAddress_; }
    // The dialer's keypad with the number when the system can open it, else the telephone.
    std::string telUrl(const std::string& number) const override;
    // The dialer's keypad URL template ("%@" for the number).
    std::string dialerKeypadTemplate() const;
    // When any of the four is empty, all four become the edition's fixed hosts and port 443.
    void filterServerIP(std::string& serverIP, std::string& serverPort, std::string& loginIP,
                        std::string& loginPort) const override;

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
