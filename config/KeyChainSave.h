#pragma once
// Typed access to the keychain store of the running edition: the device's base UUID, the
// prepared push-token removal and the per-user record's credentials, each under its key.
//
// The store name is the edition configuration's oemKeyChainDataBase() (commonAppDelegate::
// config(); the standard edition's name until start-up has installed one), with "HD" appended
// on a tablet. Start-up installs the edition configuration before anything here runs.
// Thread-safe (the store's lock, KeyChainDB).

#include "platform/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace qv {

class CommonAppConfig;

class KeyChainSave {
public:
    KeyChainSave() = delete;

    // Keys of the store's dictionary.
    static constexpr std::string_view kUUIDKey = "QuorvaneUUID";
    static constexpr std::string_view kPushUnregistInfoKey = "PushUnregistInfo";

    // Stores the text under "QuorvaneUUID"; nothing for an empty text.
    static void saveUUID(const std::string& uuid);
    // The text under "QuorvaneUUID"; nothing when none is stored.
    static std::optional<std::string> readUUID();
    // The store name of the running edition and device.
    static std::string oemKeyChainDBName();
    // Stores the value under the key; nothing for an empty key.
    static void saveKey(const std::string& key, const pf::Value& value);
    // Nothing for an empty key or when the key holds nothing.
    static std::optional<pf::Value> readKey(const std::string& key);
    static void deleteKey(const std::string& key);

    // Device identity at start-up: the stored UUID becomes the configuration's baseUUID; when
    // none (or an empty one) is stored, a new canonical UUID is made, set and stored. Answers
    // the base UUID. Runs after the edition configuration is installed.
    static std::string settleBaseUUID(CommonAppConfig& config);
};

}  // namespace qv
