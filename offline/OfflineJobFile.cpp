/*
 * Keeps the two job strings in one property list on disk, with the user defaults as the source for
 * a store that has no such file yet. read() goes by the file's existence alone; encode() builds
 * the bytes and write() puts them in place, then clears the defaults, so that one source is left.
 * Both strings travel together: a write replaces the pair.
 */
#include "offline/OfflineJobFile.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"

namespace qv {

namespace {

// A missing key and a value that is not text both come back as nothing.
std::optional<std::string> textAt(const pf::Value::Dictionary& values, std::string_view key) {
    const auto found = values.find(std::string(key));
    if (found == values.end()) return std::nullopt;
    const std::string* text = found->second.asString();
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

}  // namespace

std::optional<std::string> OfflineJobFile::path() {
    return Path::getOffLineLocalPath("/" + std::string(kFileName));
}

OfflineJobFile::Strings OfflineJobFile::read() {
    const auto file = path();
    if (file && pf::FileUtil::exists(*file)) {
        const auto stored = pf::PropertyList::readFile(*file);
        const pf::Value::Dictionary* values = stored ? stored->asDictionary() : nullptr;
        // A file that is there but cannot be read gives no strings: the defaults are asked just
        // while no file exists.
        if (values == nullptr) return {};
        return {textAt(*values, kFolderStringsKey), textAt(*values, kShareFolderStringsKey)};
    }
    const auto& defaults = pf::UserDefaults::standard();
    return {defaults.stringForKey(std::string(kFolderStringsKey)),
            defaults.stringForKey(std::string(kShareFolderStringsKey))};
}

pf::Bytes OfflineJobFile::encode(const std::string& myFolder, const std::string& shareFolder) {
    const pf::Value values(pf::Value::Dictionary{{std::string(kFolderStringsKey), pf::Value(myFolder)},
                                                 {std::string(kShareFolderStringsKey), pf::Value(shareFolder)}});
    return pf::PropertyList::serialize(values, pf::PropertyList::Format::Xml).value_or(pf::Bytes());
}

bool OfflineJobFile::write(const pf::Bytes& content) {
    const auto file = path();
    // encode() gives empty bytes when serializing fails; refusing them keeps the file already
    // there.
    if (!file || content.empty()) return false;
    if (!pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(*file))) return false;
    if (!pf::FileUtil::writeCrashSafe(*file, content)) return false;
    // Comes after the file is in place: a failed write leaves the defaults for the next read().
    forgetOlderStrings();
    return true;
}

void OfflineJobFile::forgetOlderStrings() {
    auto& defaults = pf::UserDefaults::standard();
    const std::string mine(kFolderStringsKey);
    const std::string shared(kShareFolderStringsKey);
    // Looked at first: a removal is a change the defaults announce.
    if (defaults.objectForKey(mine).isNull() && defaults.objectForKey(shared).isNull()) return;
    defaults.setObjects({{mine, pf::Value()}, {shared, pf::Value()}});
}

}  // namespace qv
