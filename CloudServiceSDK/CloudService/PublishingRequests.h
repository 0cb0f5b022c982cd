#pragma once
// Requests that are not plain transfers: a download link for a file ("/MAKEURL"), a file's
// registration with the net-print service ("/NETPRINT"), and the device's push token
// ("/TOKENREGIST", "/UNTOKENREGIST").
//
// Registering a token first posts "NotificationPushUnregistInfo" with the pending removal:
// the removal address ("Url") and every header of the registration, so that the token can
// later be removed from the same server with the same credentials (unregist with a "Url"
// option replays it). Only 2xx answers are successes.

#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "platform/foundation/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class RestStorageServiceAdaptor;

class PublishingRequests {
public:
    static constexpr std::string_view kNotificationPushUnregistInfo = "NotificationPushUnregistInfo";
    static constexpr std::string_view kUrlKey = "Url";
    static constexpr double kTokenTimeoutSeconds = 30;
    // The largest answer body the readers below take, as for the other service answers.
    static constexpr size_t kMaxAnswerBytes = 1024 * 1024;

    explicit PublishingRequests(RestStorageServiceAdaptor& adaptor) : adaptor_(adaptor) {}

    [[nodiscard]] int64_t publish(const std::string& path, const std::string& applicationType,
                                  const CommandOptions& option, const std::shared_ptr<pf::Bytes>& resData);
    [[nodiscard]] int64_t netPrint(const std::string& path, const std::string& password, const std::string& day,
                                   std::string& outputMessage, std::string& outputMessage2);
    [[nodiscard]] int64_t regist(const std::string& token, const CommandOptions& option);
    // With a non-empty "Url" option the saved removal is replayed; otherwise the current
    // server's removal of the token is sent.
    [[nodiscard]] int64_t unregist(const std::optional<std::string>& token, const CommandOptions& option);

    // The "Message" of a refused download-link answer (the first below the root); empty for a
    // body that is not XML, has none, or is over kMaxAnswerBytes.
    [[nodiscard]] static std::string refusalMessage(std::string_view body);
    // The net-print registration answer: its "ResultInfo" element's "detail" and "faultdetail"
    // texts (empty when missing); nothing for a body that is not XML or is over kMaxAnswerBytes.
    struct NetPrintRegistration {
        std::string detail;
        std::string faultDetail;
    };
    [[nodiscard]] static std::optional<NetPrintRegistration> readNetPrintRegistration(std::string_view body);

private:
    int64_t unregistCurrent(const std::string& token);
    int64_t unregistOld(const pf::Value::Dictionary& saved);

    RestStorageServiceAdaptor& adaptor_;
};

}  // namespace qv
