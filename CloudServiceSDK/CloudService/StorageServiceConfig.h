#pragma once
// The storage adaptor's one settings object: where the servers are and how to reach them,
// transfer piece sizes, the cache and offline permissions the server hands down, the texts
// sent with every request and the debug switch. Every request reads it afresh.

#include "CloudServiceSDK/CloudService/AtomicField.h"
#include "platform/foundation/Date.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qv {

class httpHeaderInfo;

class StorageServiceConfig {
public:
    // User-defaults keys read here.
    static constexpr std::string_view kDisableOfflineKey = "disableOffLine";
    static constexpr std::string_view kDisableOfflineMyFolderKey = "disableOffLineMyFolder";
    static constexpr std::string_view kDisableOfflineShareFolderKey = "disableOffLineShareFolder";
    static constexpr std::string_view kDisableUsecacheExpireKey = "disableUsecacheExpire";
    static constexpr std::string_view kMyFolderTimeKey = "myfolderTime";
    static constexpr std::string_view kServerIPKey = "ServerIP_key";
    static constexpr std::string_view kServerPortKey = "ServerPort_key";
    static constexpr std::string_view kLoginServerIPKey = "LoginServerIP_key";
    static constexpr std::string_view kLoginServerPortKey = "LoginServerPort_key";
    static constexpr std::string_view kUseProxyKey = "UseProxy_key";
    static constexpr std::string_view kProxyIPKey = "ProxyIP_key";
    static constexpr std::string_view kProxyPortKey = "ProxyPort_key";
    static constexpr std::string_view kProxyUserKey = "ProxyUser_key";

    static constexpr uint64_t kPieceBytes = 1048576;
    // The XML namespace of the storage server's answers, as the installation defines it.
    static constexpr std::string_view kDefaultServerNamespace = "http://s3.quorvane.local/doc/2006-03-01/";

    AtomicField<std::string> connectUrl;
    AtomicField<std::string> loginIP;
    AtomicField<std::string> loginPort;
    std::atomic<bool> useHttps{false};
    std::atomic<bool> sslValidate{false};  // kept for the edition's setting; certificates are always validated
    // A PEM file of the certificates to trust for HTTPS (a private CA or the server's own,
    // pinned); empty trusts the system's CAs.
    AtomicField<std::string> trustedCertificateFile;
    AtomicField<std::string> proxyHost;
    AtomicField<std::string> proxyUser;
    AtomicField<std::string> proxyPass;
    std::atomic<int64_t> proxyPort{0};
    std::atomic<bool> useProxy{false};
    std::atomic<uint64_t> maxUploadSize{0};
    std::atomic<uint64_t> maxDownloadSize{0};
    AtomicField<std::shared_ptr<httpHeaderInfo>> adapterInfo;
    std::atomic<int64_t> useCache{0};
    std::atomic<int64_t> disableOffline{0};
    std::atomic<int64_t> disableOfflineMyFolder{1};
    std::atomic<int64_t> disableOfflineShareFolder{1};
    std::atomic<int64_t> disableUsecacheExpire{2};  // hours
    AtomicField<pf::Date> disapperTimeMyFolder;
    std::atomic<bool> isCanCheckTimeMyFolder{false};
    std::atomic<bool> isPressButtonLogin{false};
    std::atomic<bool> isForceUploadPDFInfo{false};
    AtomicField<std::string> osLanguage;
    AtomicField<std::string> baseUUID;
    AtomicField<std::string> oemUserAgent;
    std::atomic<bool> isDebugMode{false};
    AtomicField<std::string> serverNamespace{std::string(kDefaultServerNamespace)};

    // Reads the four offline values and "myfolderTime" from the user defaults.
    StorageServiceConfig();
    StorageServiceConfig(const StorageServiceConfig&) = delete;
    StorageServiceConfig& operator=(const StorageServiceConfig&) = delete;

    std::string httpType() const;
    std::string authenticationUrl() const;

    // What the edition configuration and the per-user record contribute to the start values.
    struct EditionValues {
        bool useHttps = false;
        std::string baseUUID;
        std::string oemUserAgent;
        bool sslValidate = false;
        bool useCache = false;  // the user's cache switch
    };
    // The start values the session hub sets at start-up, in its order.
    void applyStartValues(const EditionValues& edition);
    // Server, login and proxy addresses from the user defaults (start-up, sign-in, settings
    // change). The proxy password is not among them: it lives in the secret store and its
    // owner sets proxyPass.
    void applyServerSettings();
    // Makes the cached private-folder data valid for disableUsecacheExpire hours from now.
    void renewDisapperTimeMyFolder();
};

}  // namespace qv
