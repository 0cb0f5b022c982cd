/*
 * Holds the process-wide language list and locale identifier behind one mutex, with defaults taken
 * from the environment. The language list is worked out on first read and then kept, while an
 * identifier that was not set is derived again on each read. Setting the identifier notifies
 * observers only if the value they would read has changed.
 */
#include "platform/foundation/Locale.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextUtil.h"

#include <cstdlib>
#include <mutex>
#include <optional>

namespace pf {
namespace {

// Not recursive, so it must be released before calling another Locale method that takes it.
std::mutex localeLock;
// Unset until first read or set; an empty list that was set stays empty and is not recomputed.
std::optional<std::vector<std::string>> languages;
std::optional<std::string> identifier;

// "ja_JP.UTF-8" → "ja_JP"; empty for the C locale.
std::string systemLocaleName() {
    const char* lang = std::getenv("LANG");
    std::string name = lang ? lang : "";
    name = name.substr(0, name.find_first_of(".@"));
    if (name == "C" || name == "POSIX") return "";
    return name;
}

// Blank entries are skipped, and a list with nothing else falls through to LANG, where
// "pt_BR.UTF-8" gives "pt-BR".
std::vector<std::string> initialLanguages() {
    if (const char* configured = std::getenv("QUORVANE_LANGUAGES"); configured && *configured) {
        std::vector<std::string> result;
        for (const std::string& part : split(configured, ",")) {
            std::string tag = trimWhitespace(part);
            if (!tag.empty()) result.push_back(tag);
        }
        if (!result.empty()) return result;
    }
    std::string system = systemLocaleName();
    if (system.empty()) return {"en"};
    return {replaceAll(system, "_", "-")};
}

}  // namespace

std::vector<std::string> Locale::preferredLanguages() {
    std::lock_guard guard(localeLock);
    if (!languages) languages = initialLanguages();
    return *languages;
}

void Locale::setPreferredLanguages(std::vector<std::string> list) {
    std::lock_guard guard(localeLock);
    languages = std::move(list);
}

std::string Locale::preferredLanguage() {
    auto list = preferredLanguages();
    return list.empty() ? "en" : list.front();
}

// The set identifier wins, then LANG, then the first preferred language with "-" turned into "_".
std::string Locale::currentIdentifier() {
    {
        std::lock_guard guard(localeLock);
        if (identifier) return *identifier;
    }
    std::string system = systemLocaleName();
    if (!system.empty()) return system;
    return replaceAll(preferredLanguage(), "-", "_");
}

void Locale::setCurrentIdentifier(std::string id) {
    // Compares effective values, so explicitly setting the identifier that was already derived
    // posts nothing. An empty id removes the override.
    const std::string before = currentIdentifier();
    {
        std::lock_guard guard(localeLock);
        if (id.empty()) {
            identifier.reset();
        } else {
            identifier = std::move(id);
        }
    }
    // Outside the lock: an observer reads the new identifier.
    if (currentIdentifier() != before) {
        NotificationCenter::defaultCenter().post(std::string(kCurrentLocaleDidChangeNotification));
    }
}

}  // namespace pf
