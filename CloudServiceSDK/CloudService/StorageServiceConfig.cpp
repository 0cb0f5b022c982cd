/*
 * Fills the settings object from the user defaults and from the values an edition supplies. The
 * constructor loads the offline values and the cache deadline; applyStartValues then sets the
 * scheme, texts and limits and calls applyServerSettings, which can also run alone after an
 * address change. connectUrl is composed when the settings are applied, while authenticationUrl is
 * built anew on each call, so a later change of useHttps reaches connectUrl only through another
 * applyServerSettings.
 */
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"

#include "common/LanguageHelpers.h"
#include "common/SystemHelpers.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/time/Clock.h"

namespace qv {

namespace {

constexpr double kSecondsPerHour = 3600;

// Looks for the object first because a stored 0 is a real setting: with a fallback of 1, a stored
// 0 gives 0 and an absent key gives 1.
int64_t storedInteger(std::string_view key, int64_t fallback) {
    const auto& defaults = pf::UserDefaults::standard();
    const std::string name(key);
    return defaults.objectForKey(name).isNull() ? fallback : defaults.integerForKey(name);
}

std::string storedText(std::string_view key) {
    return pf::UserDefaults::standard().stringForKey(std::string(key)).value_or("");
}

std::string languageTag() {
    switch (preferredLanguageKind()) {
        case 0:
            return "ja-JP";
        case 2:
            return "zh-CN";
        default:
            return "en-US";
    }
}

}  // namespace

StorageServiceConfig::StorageServiceConfig() {
    disableOffline = storedInteger(kDisableOfflineKey, 0);
    disableOfflineMyFolder = storedInteger(kDisableOfflineMyFolderKey, 1);
    disableOfflineShareFolder = storedInteger(kDisableOfflineShareFolderKey, 1);
    disableUsecacheExpire = storedInteger(kDisableUsecacheExpireKey, 2);
    // Must follow the read of disableUsecacheExpire, since the renewal below computes with it: at
    // the default of 2 the deadline is 2 × 3600 = 7200 seconds from now.
    const std::string stored = storedText(kMyFolderTimeKey);
    if (stored.empty()) {
        renewDisapperTimeMyFolder();
    } else {
        disapperTimeMyFolder.set(pf::Date(pf::Value(stored).toReal()));
    }
}

std::string StorageServiceConfig::httpType() const { return useHttps ? "https" : "http"; }

std::string StorageServiceConfig::authenticationUrl() const {
    return pf::format("%@://%@:%@", httpType(), loginIP.get(), loginPort.get());
}

void StorageServiceConfig::applyStartValues(const EditionValues& edition) {
    // Has to be set before applyServerSettings, which puts the scheme from httpType() into
    // connectUrl.
    useHttps = edition.useHttps;
    baseUUID.set(edition.baseUUID);
    oemUserAgent.set(edition.oemUserAgent);
    osLanguage.set(languageTag());
    applyServerSettings();
    maxUploadSize = kPieceBytes;
    maxDownloadSize = kPieceBytes;
    useCache = edition.useCache ? 1 : 0;
    sslValidate = edition.sslValidate;
    isDebugMode = isReleaseCandidateBuild();
}

void StorageServiceConfig::applyServerSettings() {
    loginIP.set(storedText(kLoginServerIPKey));
    loginPort.set(storedText(kLoginServerPortKey));
    connectUrl.set(pf::format("%@://%@:%@", httpType(), storedText(kServerIPKey), storedText(kServerPortKey)));
    useProxy = pf::UserDefaults::standard().boolForKey(std::string(kUseProxyKey));
    // With the proxy off, the host, port and user fields keep their earlier values, so readers
    // have to go by useProxy.
    if (!useProxy) return;
    proxyHost.set(storedText(kProxyIPKey));
    proxyPort = pf::UserDefaults::standard().integerForKey(std::string(kProxyPortKey));
    proxyUser.set(storedText(kProxyUserKey));
}

void StorageServiceConfig::renewDisapperTimeMyFolder() {
    disapperTimeMyFolder.set(
        pf::Date(pf::Clock::currentTime() + static_cast<double>(disableUsecacheExpire) * kSecondsPerHour));
}

}  // namespace qv
