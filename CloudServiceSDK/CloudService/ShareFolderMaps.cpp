/*
 * Keeps two path-keyed maps as whole dictionaries in the user defaults and reads them from there
 * on every lookup; only a change counter lives in memory. Setters share one read, change and store
 * loop, while getters cut the root from the server path before looking it up. Noting a different
 * account wipes both maps, so entries set for an account before it is noted are lost.
 */
#include "CloudServiceSDK/CloudService/ShareFolderMaps.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/UserDefaults.h"

#include <atomic>

namespace qv {

namespace {

constexpr std::string_view kShareFolderRoot = "/SHAREFOLDER";
constexpr std::string_view kShareFileRoot = "/SHAREFILE";

std::atomic<uint64_t> changes{0};

// Listings read on several threads at once each change one entry of a whole stored map: the
// map is stored only if nobody stored it since it was read, else read again, so that no entry
// set meanwhile is lost.
void setEntry(std::string_view mapKey, const std::string& keyPath, const pf::Value& value) {
    auto& defaults = pf::UserDefaults::standard();
    const std::string key(mapKey);
    while (true) {
        const pf::Value held = defaults.objectForKey(key);
        auto map = held.isDictionary() ? *held.asDictionary() : pf::Value::Dictionary{};
        auto [entry, added] = map.try_emplace(keyPath, value);
        // An equal entry ends the call with nothing stored or counted. A newly added one goes on,
        // although it already holds the value.
        if (!added && entry->second == value) return;
        entry->second = value;
        if (defaults.replaceObject(key, held, pf::Value(std::move(map)))) break;
    }
    // Counted after the store: a reader seeing the new count with the old map would take outdated
    // records for current ones.
    changes.fetch_add(1);
}

pf::Value lookUp(std::string_view mapKey, const std::string& keyPath) {
    const auto map = pf::UserDefaults::standard().dictionaryForKey(std::string(mapKey));
    const auto found = map.find(keyPath);
    return found == map.end() ? pf::Value() : found->second;
}

}  // namespace

std::optional<std::string> ShareFolderMaps::idWithACLPath(const std::string& serverPath) {
    if (!serverPath.starts_with(kShareFolderRoot)) return std::nullopt;
    // "/SHAREFOLDER/a/b" is looked up as "/a/b", the form the keys have.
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
        // A file is looked up by its folder: "/SHAREFILE/a/b.txt" is cut to "/a/b.txt", and the
        // parent of that is the key.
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
    pf::UserDefaults::standard().setObjects({{std::string(kACLFolderKey), pf::Value()}, {std::string(kVirtualFolderKey), pf::Value()}});
    changes.fetch_add(1);
}

void ShareFolderMaps::noteAccount(const std::string& companyCode, const std::string& userId) {
    auto& defaults = pf::UserDefaults::standard();
    // The line break keeps pairs apart: "ab" with "c" and "a" with "bc" would otherwise be the
    // same account.
    const std::string account = companyCode + "\n" + userId;
    if (defaults.stringForKey(std::string(kAccountKey)) == account) return;
    // Clearing comes before the new account is stored. If the process stops in between, the old
    // name is still there and the next call clears again.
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
