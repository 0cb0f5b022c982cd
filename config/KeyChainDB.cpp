/*
 * Keeps one dictionary per service name in the platform keychain and changes it by reading it,
 * editing the copy and writing the whole back. The methods that touch the keychain take one mutex
 * and hold it across the entire sequence; getKeychainQuery only builds a dictionary and needs no
 * lock.
 */
#include "config/KeyChainDB.h"

#include "platform/security/Keychain.h"

#include <mutex>

namespace qv {

namespace {

std::mutex& storeLock() {
    static std::mutex lock;
    return lock;
}

// The caller holds storeLock(); locking again here would deadlock, since the mutex is not
// recursive. A stored value that is not a dictionary counts as missing.
std::optional<pf::Value::Dictionary> loadLocked(const std::string& service) {
    std::optional<pf::Value> stored = pf::Keychain::standard().getValue(service, service);
    if (!stored || !stored->isDictionary()) return std::nullopt;
    return *stored->asDictionary();
}

bool storeLocked(const std::string& service, pf::Value::Dictionary dictionary) {
    return pf::Keychain::standard().setValue(service, service, pf::Value(std::move(dictionary)));
}

}  // namespace

pf::Value::Dictionary KeyChainDB::getKeychainQuery(const std::string& service) {
    return {
        {std::string(kSecClass), pf::Value(std::string(kSecClassGenericPassword))},
        {std::string(kSecAttrService), pf::Value(service)},
        {std::string(kSecAttrAccount), pf::Value(service)},
        {std::string(kSecAttrAccessible), pf::Value(std::string(kSecAttrAccessibleAfterFirstUnlock))},
    };
}

bool KeyChainDB::save(const std::string& service, const pf::Value::Dictionary& data) {
    std::lock_guard guard(storeLock());
    pf::Value::Dictionary merged = loadLocked(service).value_or(pf::Value::Dictionary{});
    // With a=1 and b=2 stored, saving b=3 leaves a=1 and b=3. A missing item starts as an empty
    // dictionary, so the first save creates it.
    for (const auto& [key, value] : data) merged[key] = value;
    return storeLocked(service, std::move(merged));
}

std::optional<pf::Value::Dictionary> KeyChainDB::load(const std::string& service) {
    std::lock_guard guard(storeLock());
    return loadLocked(service);
}

void KeyChainDB::deleteItem(const std::string& service) {
    std::lock_guard guard(storeLock());
    (void)pf::Keychain::standard().remove(service, service);
}

void KeyChainDB::deleteServiceKey(const std::string& service, const std::string& key) {
    if (key.empty()) return;
    std::lock_guard guard(storeLock());
    // The item is written back even when the key was absent, and removing the last key leaves an
    // empty dictionary, not a deleted item.
    pf::Value::Dictionary remaining = loadLocked(service).value_or(pf::Value::Dictionary{});
    remaining.erase(key);
    (void)storeLocked(service, std::move(remaining));
}

}  // namespace qv
