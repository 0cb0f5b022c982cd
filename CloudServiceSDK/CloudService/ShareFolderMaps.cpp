#include "CloudServiceSDK/CloudService/ShareFolderMaps.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/UserDefaults.h"

#include <atomic>
#include <mutex>

namespace qv {

namespace {

constexpr std::string_view kShareFolderRoot = "/SHAREFOLDER";
constexpr std::string_view kShareFileRoot = "/SHAREFILE";

std::atomic<uint64_t> changes{0};
// Listings read on several threads at once each read, change and store a whole map: one at a
// time, so that no entry set meanwhile is lost.
std::mutex mapsLock;

void setEntry(std::string_view mapKey, const std::string& keyPath, pf::Value value) {
    std::lock_guard lock(mapsLock);
    auto& defaults = pf::UserDefaults::standard();
    auto map = defaults.dictionaryForKey(std::string(mapKey));
    auto [entry, added] = map.try_emplace(keyPath, value);
    if (!added && entry->second == value) return;
    entry->second = std::move(value);
    changes.fetch_add(1);
    defaults.setObject(pf::Value(std::move(map)), std::string(mapKey));
    (void)defaults.synchronize();
}

pf::Value lookUp(std::string_view mapKey, const std::string& keyPath) {
    const auto map = pf::UserDefaults::standard().dictionaryForKey(std::string(mapKey));
    const auto found = map.find(keyPath);
    return found == map.end() ? pf::Value() : found->second;
}

}  // namespace

std::optional<std::string> ShareFolderMaps::idWithACLPath(const std::string& serverPath) {
    if (!serverPath.starts_with(kShareFolderRoot)) return std::nullopt;
    const pf::Value id = lookUp(kACLFolderKey, Path::pathFromUrlPath(serverPath.substr(kShareFolderRoot.size())));
    if (!id.isString()) return std::nullopt;
    return *id.asString();
}

void ShareFolderMaps::setID(const std::string& folderId, const std::string& keyPath) {
    setEntry(kACLFolderKey, keyPath, pf::Value(folderId));
}

std::optional<pf::Value::Dictionary> ShareFolderMaps::userIDWithVirtualPath(const std::string& serverPath) {
    std::string key;
    if (serverPath.starts_with(kShareFolderRoot)) {
        key = serverPath.substr(kShareFolderRoot.size());
    } else if (serverPath.starts_with(kShareFileRoot)) {
        key = Path::parentPathFromPath(serverPath.substr(kShareFileRoot.size()));
    } else {
        return std::nullopt;
    }
    const pf::Value owner = lookUp(kVirtualFolderKey, Path::pathFromUrlPath(key));
    if (!owner.isDictionary()) return std::nullopt;
    return *owner.asDictionary();
}

void ShareFolderMaps::setUserID(const pf::Value::Dictionary& owner, const std::string& keyPath) {
    setEntry(kVirtualFolderKey, keyPath, pf::Value(owner));
}

void ShareFolderMaps::clearACLInfo() {
    std::lock_guard lock(mapsLock);
    changes.fetch_add(1);
    auto& defaults = pf::UserDefaults::standard();
    defaults.removeObjectForKey(std::string(kACLFolderKey));
    defaults.removeObjectForKey(std::string(kVirtualFolderKey));
    (void)defaults.synchronize();
}

void ShareFolderMaps::noteAccount(const std::string& companyCode, const std::string& userId) {
    auto& defaults = pf::UserDefaults::standard();
    const std::string account = companyCode + "\n" + userId;
    if (defaults.stringForKey(std::string(kAccountKey)) == account) return;
    clearACLInfo();
    defaults.setString(account, std::string(kAccountKey));
    (void)defaults.synchronize();
}

uint64_t ShareFolderMaps::generation() { return changes.load(); }

std::map<std::string, std::string> ShareFolderMaps::aclFolderMap() {
    std::map<std::string, std::string> folders;
    for (const auto& [path, id] : pf::UserDefaults::standard().dictionaryForKey(std::string(kACLFolderKey))) {
        folders[path] = id.toString();
    }
    return folders;
}

}  // namespace qv
