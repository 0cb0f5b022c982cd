/*
 * Looks up named settings in a text file in the sandbox's Library. A lookup first puts the
 * bundle's copy in place if the file is absent, then reads the whole file again and scans it line
 * by line, so an edit shows at the next lookup. A copy or read that fails surfaces only as an
 * empty value.
 */
#include "CloudServiceSDK/CloudService/ProtocolSecrets.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"

#include <mutex>
#include <sstream>

namespace qv {

namespace {

std::mutex installLock;

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r") - first + 1));
}

// Copies the bundle's file into the sandbox when the sandbox has none yet.
void installIfMissing(const std::string& path) {
    // Held from the check to the write, so that threads making the first lookup together do not
    // both copy.
    std::lock_guard guard(installLock);
    // An existing file is never replaced, even when the bundle's differs.
    if (pf::FileUtil::exists(path)) return;
    const auto source = pf::Bundle::main().pathForResource("settings/" + std::string(ProtocolSecrets::kFileName));
    if (!source) return;
    const auto text = pf::FileUtil::readText(*source);
    if (!text) return;
    pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(path));
    (void)pf::FileUtil::writePrivately(path, *text, pf::FileUtil::Durability::crashSafe);  // copied again when missing
}

}  // namespace

std::string ProtocolSecrets::settingsPath() { return pf::FileUtil::join(pf::Sandbox::library(), std::string(kFileName)); }

std::string ProtocolSecrets::value(std::string_view name) {
    const std::string path = settingsPath();
    installIfMissing(path);
    const auto text = pf::FileUtil::readText(path);
    return text ? valueIn(*text, name) : std::string();
}

std::string ProtocolSecrets::valueIn(std::string_view text, std::string_view name) {
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        // Only the first "=" splits, so "a = b=c" gives "b=c" for "a".
        const auto equals = line.find('=');
        if (line.starts_with("#") || equals == std::string::npos) continue;
        const std::string_view entry(line);
        // The first matching line wins over later duplicates.
        if (trimmed(entry.substr(0, equals)) == name) return trimmed(entry.substr(equals + 1));
    }
    return {};
}

}  // namespace qv
