/*
 * Keeps a map from folder key to stored name in memory and mirrors it to one property list, while
 * each listing sits in a command file under its stored name. Every store or move picks a fresh
 * name, deletes the files of the names it replaces, rewrites the map file and then writes the
 * command file, all under one hold of cmdLock_. Helpers ending in Locked expect that lock to be
 * held already; the mutex is not recursive, so they must not call a method that takes it. Map
 * entries read from disk pass isStoredName before they are used for any read or deletion.
 */
#include "storage/offline/OffLineCMDConfig.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

namespace qv {

namespace {

// Seconds between the 1970 and 2001 epochs; getRandomString subtracts them to count from 2001.
constexpr double kSecondsFrom1970To2001 = 978307200.0;
constexpr int64_t kAlphabetSize = 64;

// Expects 0 to 63. The offsets land on ASCII letters: 10 + 87 is 'a', 35 + 87 is 'z', 36 + 29 is
// 'A' and 61 + 29 is 'Z'. 62 gives '!' and 63 gives '?'.
char nameCharacter(int64_t digit) {
    if (digit < 10) return static_cast<char>('0' + digit);
    if (digit < 36) return static_cast<char>(digit + 87);
    if (digit < 62) return static_cast<char>(digit + 29);
    return digit == 62 ? '!' : '?';
}

bool isBelow(const std::string& key, const std::string& folder) {
    if (key == folder) return true;
    // The added slash keeps siblings apart: "/FOLDER/ab" starts with "/FOLDER/a" but not with
    // "/FOLDER/a/", so it is not below it.
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    return key.starts_with(prefix);
}

}  // namespace

OffLineCMDConfig::OffLineCMDConfig() {
    const auto path = mapFilePath();
    const auto stored = path ? pf::PropertyList::readFile(*path) : std::nullopt;
    if (stored) cmdDict_ = mapOfFile(*stored);
}

bool OffLineCMDConfig::isStoredName(std::string_view name) {
    // The length must match exactly: 11 characters of prefix plus 10 make 21.
    if (!name.starts_with(kNamePrefix) || name.size() != std::string_view(kNamePrefix).size() + kNameLength) return false;
    // Neither '/' nor '.' is accepted, so the name cannot climb to another folder. The cast is
    // needed because isalnum is undefined for negative char values.
    return std::all_of(name.begin() + static_cast<ptrdiff_t>(std::string_view(kNamePrefix).size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '!' || c == '?'; });
}

std::map<std::string, std::string> OffLineCMDConfig::mapOfFile(const pf::Value& stored) {
    std::map<std::string, std::string> map;
    const pf::Value::Dictionary* entries = stored.asDictionary();
    if (entries == nullptr) return map;
    for (const auto& [key, value] : *entries) {
        const std::string* name = value.asString();
        // A bad entry is dropped by itself; the others are kept.
        if (!key.empty() && name != nullptr && isStoredName(*name)) map[key] = *name;
    }
    return map;
}

pf::Value OffLineCMDConfig::fileValue(const std::map<std::string, std::string>& map) {
    pf::Value::Dictionary entries;
    for (const auto& [key, name] : map) entries[key] = pf::Value(name);
    return pf::Value(std::move(entries));
}

std::optional<std::string> OffLineCMDConfig::mapFilePath() { return Path::getOffLineLocalPath(kMapFile); }

std::string OffLineCMDConfig::getRandomString() {
    const auto seconds = static_cast<int64_t>(pf::Clock::currentTime() - kSecondsFrom1970To2001);
    // The product may wrap; it is only a source of digits.
    int64_t n = static_cast<int64_t>(static_cast<uint64_t>(::random()) * static_cast<uint64_t>(seconds));
    std::string name = kNamePrefix;
    for (size_t i = 0; i < kNameLength; ++i) {
        // Digits come out lowest first. With n = 700 the first is 700 % 64 = 60, 'Y', then 10,
        // 'a', and the remaining eight are '0': "Ya00000000". A wrapped, negative n gives
        // remainders from -63 to 0, hence the sign change.
        int64_t digit = n % kAlphabetSize;
        if (digit < 0) digit = -digit;
        name += nameCharacter(digit);
        n /= kAlphabetSize;
    }
    return name;
}

// Caller holds cmdLock_. The names compared include those about to be replaced, so the new name
// differs from the old one and deleting the old files cannot hit the new.
std::string OffLineCMDConfig::freshNameLocked() const {
    std::set<std::string> taken;
    for (const auto& [key, name] : cmdDict_) taken.insert(name);
    std::string name = getRandomString();
    while (taken.contains(name)) name = getRandomString();
    return name;
}

void OffLineCMDConfig::writeMapLocked() const {
    // Without a path the map lives on in memory only.
    const auto path = mapFilePath();
    if (!path) return;
    (void)pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(*path));
    // Crash-safe: stored listings, made again by the next walk.
    (void)pf::PropertyList::writeFile(*path, fileValue(cmdDict_), pf::PropertyList::Format::Xml,
                                      pf::FileUtil::Durability::crashSafe);
}

void OffLineCMDConfig::deleteNameFiles(const std::string& name) {
    if (!name.empty()) CloudServiceCommand::deleteFileForOffLine(name);
}

void OffLineCMDConfig::saveCMDToLocal(const std::shared_ptr<CloudServiceCommand>& command, const std::string& key) {
    if (!command || key.empty()) return;
    std::lock_guard lock(cmdLock_);
    // Chosen while the key's old entry is still in the map, so the old name counts as taken.
    const std::string name = freshNameLocked();
    if (const auto old = cmdDict_.find(key); old != cmdDict_.end()) deleteNameFiles(old->second);
    cmdDict_[key] = name;
    writeMapLocked();
    (void)command->write2FileFromOffLine(name);
}

void OffLineCMDConfig::updateCMDToLocal(const std::shared_ptr<CloudServiceCommand>& command, const std::string& oldKey,
                                        const std::string& newKey) {
    if (!command || oldKey.empty() || newKey.empty()) return;
    std::lock_guard lock(cmdLock_);
    const std::string name = freshNameLocked();
    // Files of both keys go, since a listing already stored under the new key is replaced too.
    // Only the exact old key moves; keys below it keep their entries. Equal keys end as one entry
    // under the fresh name.
    for (const std::string& key : {oldKey, newKey}) {
        if (const auto old = cmdDict_.find(key); old != cmdDict_.end()) deleteNameFiles(old->second);
    }
    cmdDict_.erase(oldKey);
    cmdDict_[newKey] = name;
    writeMapLocked();
    (void)command->write2FileFromOffLine(name);
}

void OffLineCMDConfig::deleteCMDFromLocal(const std::string& key) {
    if (key.empty()) return;
    std::lock_guard lock(cmdLock_);
    // The whole map is scanned because matches need not be adjacent: '-' sorts before '/', so
    // "/a-b" falls between "/a" and "/a/c".
    for (auto entry = cmdDict_.begin(); entry != cmdDict_.end();) {
        if (!isBelow(entry->first, key)) {
            ++entry;
            continue;
        }
        deleteNameFiles(entry->second);
        entry = cmdDict_.erase(entry);
    }
    writeMapLocked();
}

std::shared_ptr<CloudServiceCommand> OffLineCMDConfig::getCMDFromLocal(const std::string& key) {
    if (key.empty()) return nullptr;
    std::lock_guard lock(cmdLock_);
    auto found = cmdDict_.find(key);
    if (found == cmdDict_.end() || found->second.empty()) {
        // Second try: the key is unescaped and escaped again with this character set, then looked
        // up in that form.
        found = cmdDict_.find(Path::urlPathFromPath(Path::pathFromUrlPath(key), std::string(":?-=.")));
    }
    if (found == cmdDict_.end() || found->second.empty()) return nullptr;
    // Read with the lock still held, so a concurrent save or delete cannot remove the file midway.
    return CloudServiceCommand::read2CmdFromOffLine(found->second);
}

void OffLineCMDConfig::clearALLData() {
    std::lock_guard lock(cmdLock_);
    // The file is removed, not rewritten empty; the next change to the map creates it again.
    if (const auto path = mapFilePath(); path && pf::FileUtil::exists(*path)) Path::deleteFile(*path);
    cmdDict_ = {};
}

std::map<std::string, std::string> OffLineCMDConfig::cmdDict() const {
    std::lock_guard lock(cmdLock_);
    return cmdDict_;
}

}  // namespace qv
