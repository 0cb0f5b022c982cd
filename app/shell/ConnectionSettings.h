#pragma once
// The connection settings as the system's settings application keeps them in the user
// defaults (server, login, proxy and phone addresses), and how they meet the settings the
// command service runs on: their registered defaults from the settings bundle, the check for
// a missing server address, the comparison with the settings in effect and their intake.
//
// The two passwords ("ProxyPass_key", "PhonePass_key") never stay in the user defaults: a
// value found there is moved into the keychain store under the same name, and the proxy
// password in effect is compared with the keychain's value.
//
// Any thread (the user defaults, the keychain store and the settings' fields are thread-safe).

#include "platform/foundation/Value.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace qv {

class CommonAppConfig;
class StorageServiceConfig;

class ConnectionSettings {
public:
    ConnectionSettings() = delete;

    static constexpr std::string_view kProxyPassKey = "ProxyPass_key";
    static constexpr std::string_view kPhonePassKey = "PhonePass_key";
    // The twelve connection keys, in the order their defaults are registered.
    static constexpr std::array<std::string_view, 12> kConnectionKeys = {
        "ServerIP_key",   "ServerPort_key", "LoginServerIP_key", "LoginServerPort_key",
        "ProxyIP_key",    "ProxyPort_key",  "ProxyUser_key",     kProxyPassKey,
        "PhoneIP_key",    "PhonePort_key",  "PhoneUser_key",     kPhonePassKey};

    // The settings bundle's default values of the connection keys, the four server values
    // passed through the edition's filter. Keys without a value are left out, and so are the
    // two passwords (a password has no place among the defaults).
    static pf::Value::Dictionary bundleDefaults(const CommonAppConfig& edition);

    // Whether the storage or login host or port is missing or empty.
    static bool serverAddressMissing();

    // Moves a password found under either key into the keychain store (an empty one only
    // leaves the defaults); `removeDefault` takes the key out of the user defaults.
    static void moveSecretsToKeychain(const std::function<void(const std::string& key)>& removeDefault);
    // The keychain store's text under the key; empty when none.
    static std::string keychainText(std::string_view key);

    // Whether the user defaults differ from the settings in effect: login host and port, the
    // server address, the proxy switch and, with the proxy on, its host, port, user and the
    // keychain's password. A missing value reads as empty.
    static bool differFromDefaults(const StorageServiceConfig& inEffect);
    // Takes the defaults' values into the settings in effect (the proxy fields only with the
    // proxy on) and the edition's certificate rule for the server host.
    static void apply(StorageServiceConfig& inEffect, const CommonAppConfig& edition);
};

}  // namespace qv
