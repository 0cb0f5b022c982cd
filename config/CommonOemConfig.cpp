/*
 * Fills the OEM layer's values once, at construction, and answers telephone and connection
 * requests from them. The constructor reads the bundled property list through editionSettings()
 * and copies four texts into members that nothing here changes later. telUrl() builds on
 * dialerKeypadTemplate() and hands over to the standard edition when the dialer cannot be used.
 */
#include "config/CommonOemConfig.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Application.h"

#include <cstdio>

namespace qv {

namespace {

// A list that is absent, unreadable or not a dictionary costs one line on standard error and gives
// a null value, so start-up goes on.
pf::Value editionSettings() {
    const std::string resource(CommonOemConfig::kSettingsResource);
    const std::optional<std::string> path = pf::Bundle::main().pathForResource(resource);
    std::optional<pf::Value> settings = path ? pf::PropertyList::readFile(*path) : std::nullopt;
    if (!settings || !settings->isDictionary()) {
        std::fprintf(stderr, "quorvane: the OEM edition's settings (%s) are missing or damaged\n", resource.c_str());
        return pf::Value();
    }
    return *settings;
}

std::string textOf(const pf::Value& settings, std::string_view key) {
    const std::string* text = settings.get(std::string(key)).asString();
    return text ? *text : std::string();
}

}  // namespace

CommonOemConfig::CommonOemConfig() {
    // The base constructors have already run, so these assignments replace whatever they set.
    oemCustomURL.set("zelmapps");
    canUseNewMemo = true;
    enableChatAddFolder = false;
    enablePasswordReset = false;

    const pf::Value settings = editionSettings();
    fixedStorageHost_ = textOf(settings, kStorageHostKey);
    fixedLoginHost_ = textOf(settings, kLoginHostKey);
    helpPageAddress_ = textOf(settings, kHelpPageKey);
    dialerUrlScheme_ = textOf(settings, kDialerSchemeKey);
}

std::string CommonOemConfig::dialerKeypadTemplate() const { return dialerUrlScheme_ + "://keypad?%@"; }

std::string CommonOemConfig::telUrl(const std::string& number) const {
    const std::string keypad = pf::format(dialerKeypadTemplate(), number);
    if (!dialerUrlScheme_.empty() && pf::Application::shared().canOpenURL(keypad)) return keypad;
    return AppConfig::telUrl(number);
}

void CommonOemConfig::filterServerIP(std::string& serverIP, std::string& serverPort, std::string& loginIP,
                                     std::string& loginPort) const {
    // One empty value replaces all four, so a given host is never paired with a fixed port.
    if (!serverIP.empty() && !serverPort.empty() && !loginIP.empty() && !loginPort.empty()) return;
    serverIP = fixedStorageHost_;
    loginIP = fixedLoginHost_;
    serverPort = std::string(kFixedPort);
    loginPort = std::string(kFixedPort);
}

}  // namespace qv
