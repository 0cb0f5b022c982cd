#pragma once
// The storage adaptor that speaks the servers' HTTP protocol. This header is also the
// transport every operation is built on:
//
//   auto request = storageRequest(escapedPath, "GET");     connectUrl + path
//   makeHeader(*request, applicationType);                  common headers, TLS, proxy
//   …operation's own headers and body…
//   int64_t result = perform(*request, "ls", __LINE__);     wait, cancel (4), log, status map
//   if (result != ResultCode::kNoVerdict) return result;
//   …read the answer, or:
//   return finishUsually(*request, StatusMap::ConflictReading::renameCopyMove, option);
//
// perform() posts "NotificationServerAccessCompleted" after every wait (also a cancelled
// one) and writes the failed-request log in debug mode; finishUsually() checks the notice
// ("X-Xqs-Informationseq"), takes only 2xx as success and then posts the policy headers.
//
// Every request validates the server's certificate (TLS 1.2 at least), trusting the
// configuration's trustedCertificateFile when it names one; a header whose value holds CR,
// LF or NUL fails the request before anything is sent (result 2); requests carrying sign-in
// or password headers never follow a redirect. The adaptor is shared by every thread that
// runs commands; it holds no lock of its own (its fields are read and written whole).

#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "CloudServiceSDK/CloudService/StatusMap.h"
#include "CloudServiceSDK/CloudService/StorageServiceAdaptor.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pf {
class HttpRequest;
}

namespace qv {

class httpHeaderInfo;

class RestStorageServiceAdaptor : public StorageServiceAdaptor {
public:
    static constexpr std::string_view kNotificationServerAccessCompleted = "NotificationServerAccessCompleted";
    static constexpr std::string_view kNotificationNotificationChanged = "NOTIFICATION_NOTIFICATION_CHANGED";
    // The key of the new notice text in that notification's user info.
    static constexpr std::string_view kInformationKey = "Information";
    static constexpr double kSignInTimeoutSeconds = 30;

    // Makes a fresh header-info record the configuration's adapterInfo.
    explicit RestStorageServiceAdaptor(std::shared_ptr<StorageServiceConfig> config);
    ~RestStorageServiceAdaptor() override;

    // ---- operations of this layer
    // The "/Version" probe: 1 when the storage server answers, 4 when the wait was cancelled,
    // 3 without a network (nothing is sent then), else 13.
    int64_t connect() override;
    // Answers 1 without a request.
    int64_t cd(const std::string& path) override;
    using StorageServiceAdaptor::login;
    using StorageServiceAdaptor::mv;
    // Sign-in and password change with the authentication server.
    int64_t login(const std::string& account, pf::Value::Dictionary& information,
                  const CommandOptions& inputOption) override;
    int64_t changePassword(const std::string& account, pf::Value::Dictionary& information,
                           const CommandOptions& option) override;
    int64_t login(const std::string& account) override;
    int64_t mv(const std::string& destination, const std::string& sourceFile, const std::string& applicationType,
               bool postOrPut, const CommandOptions& option) override;

    // ---- listings, transfers, file operations and publishing
    using StorageServiceAdaptor::ls;
    int64_t ls(const std::string& folderPath, FileInfoList& fileInfo, const CommandOptions& option,
               ListingDigest* digest) override;
    int64_t search(const std::string& searchPath, FileInfoList& fileInfo, const CommandOptions& option) override;
    int64_t get(const std::string& path, const Buffer& dataMemory, const std::string& applicationType,
                uint64_t startPosition, uint64_t dataLength, ProgressReceiver* progressDelegate, int64_t targetTotalSize,
                int64_t totalFinishedSize, const CommandOptions& option, std::optional<pf::Date> lastGetDate) override;
    int64_t getInto(const std::string& path, BodySink& sink, const std::string& applicationType,
                    uint64_t startPosition, uint64_t dataLength, ProgressReceiver* progressDelegate,
                    int64_t targetTotalSize, int64_t totalFinishedSize, const CommandOptions& option,
                    std::optional<pf::Date> lastGetDate) override;
    int64_t getCurrentPutStatus(const std::string& path, int64_t fileTotalLength, const std::string& fileMD5Info,
                                const std::string& applicationType, bool postOrPut, int64_t& uploadedDataSize,
                                const CommandOptions& option) override;
    int64_t put(const std::string& path, int64_t& uploadedDataLength, int64_t fileTotalLength,
                const std::string& fileMD5Info, const Buffer& dataMemory, const std::string& applicationType,
                bool postOrPut, ProgressReceiver* progressDelegate, const CommandOptions& option) override;
    bool sendsContentDigest(const std::string& applicationType) const override;
    int64_t cp(const std::string& destination, const std::string& sourceFile, const std::string& applicationType,
               bool postOrPut, int64_t accessFlag, const CommandOptions& option) override;
    int64_t cp(const std::string& destination, const std::string& sourceFile, const std::string& applicationType,
               bool postOrPut, int64_t accessFlag, bool overwriteFlag, const CommandOptions& option) override;
    int64_t change(const std::string& newPath, const std::string& sourceFile, const std::string& applicationType,
                   bool postOrPut, const CommandOptions& option) override;
    int64_t update(const std::string& path, const std::string& applicationType, bool postOrPut,
                   const CommandOptions& option) override;
    int64_t chmod(const std::string& path, const std::string& applicationType, bool postOrPut,
                  int64_t accessFlag) override;
    int64_t rm(const std::string& path, const std::string& applicationType, const CommandOptions& option) override;
    int64_t publish(const std::string& path, const std::string& applicationType, const CommandOptions& option,
                    const Buffer& resData) override;
    int64_t netPrint(const std::string& path, const std::string& password, const std::string& day,
                     std::string& outputMessage, std::string& outputMessage2) override;
    int64_t regist(const std::string& token, const CommandOptions& inputOption) override;
    int64_t unregist(const std::optional<std::string>& token, const CommandOptions& inputOption) override;

    // GET of `escapedPath` with the common headers and the unit-less "range" probe header;
    // 1 when the answer is XML (its policy headers then posted as a connection check's).
    [[nodiscard]] int64_t simpleGet(const std::string& escapedPath, const std::string& applicationType);

    // ---- the transport
    [[nodiscard]] std::shared_ptr<pf::HttpRequest> storageRequest(const std::string& escapedPath,
                                                                  const std::string& method = "GET") const;
    // "Date", "x-xqs-app-type" (when given), "Authorization", "X-Device-Id", "x-locale",
    // "User-Agent", "x-xqs-crid" (debug mode), and the connection settings.
    void makeHeader(pf::HttpRequest& request, const std::optional<std::string>& applicationType) const;
    // Certificate trust and proxy, from the configuration.
    void applyConnectionSettings(pf::HttpRequest& request) const;
    // Runs the request and waits: 4 when cancelled, else the status map's verdict (0: the
    // operation reads the answer).
    // `stopFlag` and `cancelFlag`: see RequestWait::startAndWait.
    [[nodiscard]] int64_t perform(pf::HttpRequest& request, std::string_view operation, int line,
                                  double sliceSeconds = RequestWait::kSliceSeconds,
                                  const std::atomic<bool>* stopFlag = nullptr,
                                  RequestWait::CancelFlag cancelFlag = RequestWait::CancelFlag::read);
    // After a verdict of 0: notice check, then 2xx → policy headers posted, 1; 409 → the
    // reading; anything else 2.
    [[nodiscard]] int64_t finishUsually(const pf::HttpRequest& request, StatusMap::ConflictReading reading,
                                        const CommandOptions& option = nullptr);
    // The answer's server-policy headers as notifications (isLogin: a sign-in's answer).
    void postNotification(const pf::HttpRequest& answered, const CommandOptions& option = nullptr,
                          bool isLogin = false);
    // The answer's body for the status map and error readings, read in place: valid while the
    // request lives (a piece of a large transfer is not copied to be looked at).
    [[nodiscard]] static std::string_view answerBody(const pf::HttpRequest& answered);

    // ---- account and notice
    [[nodiscard]] std::shared_ptr<httpHeaderInfo> headerInfo() const;
    // "TevID:VarID:KigyoID:UserKey" of the live account.
    [[nodiscard]] std::string getHTTPAuthorization() const;
    // Fetches and announces a new notice when the number differs from the stored one.
    bool checkNotificationWithVersion(const std::optional<std::string>& number);
    [[nodiscard]] std::optional<std::string> getNotificationTextWithVersion(const std::string& number);
    // The "X-Xqs-Informationseq" of an answer, whatever its case.
    static std::optional<std::string> informationSequence(const pf::HttpRequest& answered);

    // Posts "NotificationServerAccessCompleted" when the network is reachable.
    static void postServerAccessCompleted();
};

}  // namespace qv
