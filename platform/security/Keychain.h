#pragma once
// Generic-password items (service + account → secret bytes or a property-list value).
//
// All items live in one file, encrypted with AES-256-GCM under a 32-byte key that is kept
// in a separate file in another folder (made with a random key at first use). Both files
// have mode 0600 and secrets are never on disk in plain text. Every change rewrites the
// item file atomically, so a failed write keeps the previous items.
//
// An item file that does not open under the key (another key, tampering, damage) reads as
// "no item" with an Unreadable error. The next write moves it aside (".unreadable-<time>")
// instead of deleting it, and starts a new file.
//
// Thread-safe per instance. The default instance follows the sandbox: items in
// <Library>/Keychains/items.keychain, the key in <home>/.keychain/key.

#include "platform/foundation/Types.h"
#include "platform/foundation/Value.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

inline constexpr std::string_view kKeychainErrorDomain = "KeychainErrorDomain";

class Keychain {
public:
    enum ErrorCode : int64_t {
        ItemNotFound = 1,
        Unreadable = 2,      // the item file is damaged or was written under another key
        KeyUnavailable = 3,  // the key file cannot be made or read
        WriteFailed = 4,     // the new item file could not be written; the old one stands
        BadValue = 5,        // a stored value is not a property list
    };

    static constexpr std::string_view kItemFileName = "items.keychain";
    static constexpr size_t kKeyBytes = 32;

    // Follows the current sandbox home.
    Keychain() = default;
    // Explicit files (they must be in different folders).
    Keychain(std::string itemFile, std::string keyFile);
    Keychain(const Keychain&) = delete;
    Keychain& operator=(const Keychain&) = delete;

    // The process-wide keychain of the sandbox.
    static Keychain& standard();

    bool set(const std::string& service, const std::string& account, const Bytes& secret, Error* error = nullptr);
    // nullopt when there is no item (error ItemNotFound) or the file cannot be read.
    std::optional<Bytes> get(const std::string& service, const std::string& account, Error* error = nullptr);
    // Removing a missing item succeeds.
    bool remove(const std::string& service, const std::string& account, Error* error = nullptr);

    // Values (dictionaries of details, for instance) stored as keyed archives.
    bool setValue(const std::string& service, const std::string& account, const Value& value, Error* error = nullptr);
    std::optional<Value> getValue(const std::string& service, const std::string& account, Error* error = nullptr);

    std::string itemFile() const;
    std::string keyFile() const;

private:
    // service → account → secret bytes
    using Items = Value::Dictionary;

    std::optional<Bytes> loadKey(Error* error) const;
    std::optional<Items> readItems(Error* error) const;
    std::optional<Items> loadItems(const Bytes& key, Error* error) const;
    bool storeItems(const Items& items, const Bytes& key, Error* error) const;
    void setAsideUnreadableFile() const;

    std::string itemFile_;  // empty: follow the sandbox
    std::string keyFile_;
    mutable std::mutex lock_;
};

}  // namespace pf
