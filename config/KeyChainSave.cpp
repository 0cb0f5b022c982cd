/*
 * Reads and writes single entries of the running edition's keychain dictionary. The key methods
 * work out the store name on each call and hand over to KeyChainDB; the UUID methods build on
 * them, and settleBaseUUID ties reading, making and saving together.
 */
#include "config/KeyChainSave.h"

#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/KeyChainDB.h"
#include "platform/foundation/Uuid.h"

namespace qv {

namespace {

constexpr std::string_view kStandardStoreName = "KeyChainDB.Quorvane";
constexpr std::string_view kTabletSuffix = "HD";

}  // namespace

std::string KeyChainSave::oemKeyChainDBName() {
    const std::shared_ptr<AppConfig> config = commonAppDelegate::config();
    std::string name = config ? config->oemKeyChainDataBase() : std::string(kStandardStoreName);
    // The name decides which item is found: a changed base name or suffix would leave the entries
    // already stored out of reach.
    if (!commonAppDelegate::isIPhone() && commonAppDelegate::isIPad()) name += kTabletSuffix;
    return name;
}

void KeyChainSave::saveUUID(const std::string& uuid) {
    if (uuid.empty()) return;
    saveKey(std::string(kUUIDKey), pf::Value(uuid));
}

std::optional<std::string> KeyChainSave::readUUID() {
    std::optional<pf::Value> value = readKey(std::string(kUUIDKey));
    // The pointer looks into `value`, so the text is copied out before that goes. A value that is
    // not text reads as no UUID.
    const std::string* text = value ? value->asString() : nullptr;
    if (text == nullptr) return std::nullopt;
    return *text;
}

void KeyChainSave::saveKey(const std::string& key, const pf::Value& value) {
    // One entry is enough, because the store merges it and keeps the other keys.
    if (key.empty()) return;
    (void)KeyChainDB::save(oemKeyChainDBName(), {{key, value}});
}

std::optional<pf::Value> KeyChainSave::readKey(const std::string& key) {
    if (key.empty()) return std::nullopt;
    std::optional<pf::Value::Dictionary> stored = KeyChainDB::load(oemKeyChainDBName());
    if (!stored) return std::nullopt;
    auto found = stored->find(key);
    if (found == stored->end()) return std::nullopt;
    return found->second;
}

void KeyChainSave::deleteKey(const std::string& key) { KeyChainDB::deleteServiceKey(oemKeyChainDBName(), key); }

std::string KeyChainSave::settleBaseUUID(CommonAppConfig& config) {
    std::string uuid = readUUID().value_or(std::string());
    // Missing and empty are treated alike, so the configuration does not receive an empty stored
    // UUID.
    if (uuid.empty()) {
        uuid = pf::Uuid::make();
        saveUUID(uuid);
    }
    config.baseUUID.set(uuid);
    return uuid;
}

}  // namespace qv
