#pragma once
// The user's languages and region. Preferred languages come from $QUORVANE_LANGUAGES
// (comma-separated, e.g. "ja,en"), else from $LANG, else "en"; tests set them.

#include <string>
#include <string_view>
#include <vector>

namespace pf {

// Posted (no object) on the calling thread whenever the current locale identifier changes.
inline constexpr std::string_view kCurrentLocaleDidChangeNotification = "NSCurrentLocaleDidChangeNotification";

class Locale {
public:
    // BCP 47 tags in order of preference: "ja", "zh-Hans", "en-US"...
    static std::vector<std::string> preferredLanguages();
    static void setPreferredLanguages(std::vector<std::string> languages);
    // The first preferred language ("en" when none).
    static std::string preferredLanguage();
    // The device locale identifier in ICU form ("ja_JP", "en_US"); follows the first language.
    static std::string currentIdentifier();
    // Empty: back to the one the system and the languages give. A change posts
    // kCurrentLocaleDidChangeNotification.
    static void setCurrentIdentifier(std::string identifier);
};

}  // namespace pf
