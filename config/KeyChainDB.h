#pragma once
// The keychain store: one keychain item per store name whose value is one dictionary (kept as
// a keyed archive). The item is a generic password whose service and account are both the
// store name, accessible after first unlock.
//
// Guarantees: save() merges the given entries into the stored dictionary and replaces the item
// in one atomic write, so a failed write keeps the previous item whole (the device UUID and
// the credentials are never lost to a half-done save). Every merge, read and key removal holds
// the store's one lock, so two writers at once cannot lose each other's entries.
// Failures are silent, as callers expect: a failed read gives nothing, a failed write keeps
// the old item. An item that does not decode reads as nothing; the next save starts afresh.
// Thread-safe.

#include "platform/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace qv {

class KeyChainDB {
public:
    KeyChainDB() = delete;

    // Attribute names and values of an item's identity.
    static constexpr std::string_view kSecClass = "kSecClass";
    static constexpr std::string_view kSecClassGenericPassword = "kSecClassGenericPassword";
    static constexpr std::string_view kSecAttrService = "kSecAttrService";
    static constexpr std::string_view kSecAttrAccount = "kSecAttrAccount";
    static constexpr std::string_view kSecAttrAccessible = "kSecAttrAccessible";
    static constexpr std::string_view kSecAttrAccessibleAfterFirstUnlock = "kSecAttrAccessibleAfterFirstUnlock";

    // The identifying attributes of the store's item.
    static pf::Value::Dictionary getKeychainQuery(const std::string& service);
    // Merges `data` into the stored dictionary (its entries replace those of the same key) and
    // rewrites the item. False when the item could not be written; the old one stands.
    static bool save(const std::string& service, const pf::Value::Dictionary& data);
    // The stored dictionary; nothing when there is no item or it cannot be read.
    static std::optional<pf::Value::Dictionary> load(const std::string& service);
    // Deletes the item; a missing item is no error. (`delete:`)
    static void deleteItem(const std::string& service);
    // Removes one entry and rewrites the item; nothing for an empty key. (`delete:key:`)
    static void deleteServiceKey(const std::string& service, const std::string& key);
};

}  // namespace qv
