/*
 * Compares and moves connection settings between the bundle's defaults, the user defaults, the
 * keychain and the configuration in effect. The two passwords are kept apart from the rest: they
 * are left out of the defaults, moved from the user defaults to the keychain, and read from there.
 * differFromDefaults tells whether the stored settings have moved away from those in effect, and
 * apply brings them into effect.
 */
#include "app/shell/ConnectionSettings.h"

#include "config/CommonAppConfig.h"
#include "config/KeyChainSave.h"

#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"

namespace qv {

namespace {

using Keys = StorageServiceConfig;

// A key that is absent and one stored as an empty string look the same to the callers.
std::string stored(std::string_view key) {
    return pf::UserDefaults::standard().stringForKey(std::string(key)).value_or("");
}

std::string textOf(const pf::Value::Dictionary& values, std::string_view key) {
    const auto it = values.find(std::string(key));
    return it == values.end() ? std::string() : it->second.toString();
}

bool isSecret(std::string_view key) {
    return key == ConnectionSettings::kProxyPassKey || key == ConnectionSettings::kPhonePassKey;
}

// Only the address and port come from the stored settings; the scheme is taken from the
// configuration in effect, so a difference in scheme alone is not noticed by differFromDefaults.
std::string serverAddress(const StorageServiceConfig& inEffect) {
    return pf::format("%@://%@:%@", inEffect.httpType(), stored(Keys::kServerIPKey), stored(Keys::kServerPortKey));
}

}  // namespace

// The four address values are copied into strings first, because the edition's filter may change
// them in place. The other connection keys are taken from the bundle as they are, without the
// passwords.
pf::Value::Dictionary ConnectionSettings::bundleDefaults(const CommonAppConfig& edition) {
    const pf::Value::Dictionary bundle = pf::Bundle::main().settingsDefaults();
    std::string serverIP = textOf(bundle, Keys::kServerIPKey);
    std::string serverPort = textOf(bundle, Keys::kServerPortKey);
    std::string loginIP = textOf(bundle, Keys::kLoginServerIPKey);
    std::string loginPort = textOf(bundle, Keys::kLoginServerPortKey);
    edition.filterServerIP(serverIP, serverPort, loginIP, loginPort);
    const std::pair<std::string_view, const std::string*> filtered[] = {{Keys::kServerIPKey, &serverIP},
                                                                        {Keys::kServerPortKey, &serverPort},
                                                                        {Keys::kLoginServerIPKey, &loginIP},
                                                                        {Keys::kLoginServerPortKey, &loginPort}};

    pf::Value::Dictionary defaults;
    for (const std::string_view key : kConnectionKeys) {
        if (isSecret(key)) continue;
        const auto it = bundle.find(std::string(key));
        if (it != bundle.end()) defaults[std::string(key)] = it->second;
    }
    // Runs after the copy loop so that the filtered values win over the bundle's. A value the
    // filter leaves empty is erased, so that key has no default at all instead of an empty one.
    for (const auto& [key, value] : filtered) {
        if (value->empty()) {
            defaults.erase(std::string(key));
        } else {
            defaults[std::string(key)] = pf::Value(*value);
        }
    }
    return defaults;
}

// One empty value out of the four is enough, so a login address without its port also counts as
// missing.
bool ConnectionSettings::serverAddressMissing() {
    for (const std::string_view key :
         {Keys::kServerIPKey, Keys::kServerPortKey, Keys::kLoginServerIPKey, Keys::kLoginServerPortKey}) {
        if (stored(key).empty()) return true;
    }
    return false;
}

void ConnectionSettings::moveSecretsToKeychain(const std::function<void(const std::string& key)>& removeDefault) {
    for (const std::string_view key : {kProxyPassKey, kPhonePassKey}) {
        const auto value = pf::UserDefaults::standard().stringForKey(std::string(key));
        if (!value) continue;
        // Saved before it is removed from the defaults. An empty value is removed without being
        // saved, so it does not overwrite a password already in the keychain.
        if (!value->empty()) KeyChainSave::saveKey(std::string(key), pf::Value(*value));
        removeDefault(std::string(key));
    }
}

std::string ConnectionSettings::keychainText(std::string_view key) {
    const auto value = KeyChainSave::readKey(std::string(key));
    return value ? value->toString() : std::string();
}

// Stops at the first difference. The proxy fields are compared only when the proxy is on both in
// effect and in the defaults; with it off in both, a changed proxy host makes no difference. The
// password is compared with the keychain, where moveSecretsToKeychain puts it.
bool ConnectionSettings::differFromDefaults(const StorageServiceConfig& inEffect) {
    if (inEffect.loginIP.get() != stored(Keys::kLoginServerIPKey)) return true;
    if (inEffect.loginPort.get() != stored(Keys::kLoginServerPortKey)) return true;
    if (inEffect.connectUrl.get() != serverAddress(inEffect)) return true;
    const bool useProxy = pf::UserDefaults::standard().boolForKey(std::string(Keys::kUseProxyKey));
    if (inEffect.useProxy.load() != useProxy) return true;
    if (!useProxy) return false;
    if (inEffect.proxyHost.get() != stored(Keys::kProxyIPKey)) return true;
    if (inEffect.proxyPort.load() != pf::UserDefaults::standard().integerForKey(std::string(Keys::kProxyPortKey))) {
        return true;
    }
    if (inEffect.proxyUser.get() != stored(Keys::kProxyUserKey)) return true;
    return inEffect.proxyPass.get() != keychainText(kProxyPassKey);
}

void ConnectionSettings::apply(StorageServiceConfig& inEffect, const CommonAppConfig& edition) {
    // Comes first, because the next line decides by the useProxy value it leaves behind. The proxy
    // password is then set separately from the keychain, and stays untouched while the proxy is
    // off.
    inEffect.applyServerSettings();
    if (inEffect.useProxy) inEffect.proxyPass.set(keychainText(kProxyPassKey));
    // Decided by the edition from the stored server address, so it has to be worked out again
    // whenever that address changes.
    inEffect.sslValidate = edition.sslValidateFromIP(stored(Keys::kServerIPKey));
}

}  // namespace qv
