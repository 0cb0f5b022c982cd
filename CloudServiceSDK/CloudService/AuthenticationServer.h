#pragma once
// The three requests of the authentication server ("/Storage9/TEVPrivateStorage/" on the
// login host and port), made through the storage adaptor's transport:
//
//   sign-in           GET account/<user>, "XQS <application credential>", company code,
//                     password and device; fills the live account record
//   password change   new style (server version holding "2.2"): PUT changepassword/<UserKey>
//                     with the account's Authorization and the passwords AES-encrypted under a
//                     key derived from "x-xqs-crid"; old style: GET with password headers
//   notice            GET information/<number>, the administrator's notice text
//
// A short-lived helper over one adaptor; results are the codes of ResultCode.h and the
// detail errors of CloudServiceError.h are left in the adaptor.

#include "CloudServiceSDK/CloudService/AccountInformation.h"
#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "platform/foundation/Types.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pf {
class HttpRequest;
}

namespace qv {

class RestStorageServiceAdaptor;

class AuthenticationServer {
public:
    static constexpr std::string_view kBasePath = "/Storage9/TEVPrivateStorage/";

    explicit AuthenticationServer(RestStorageServiceAdaptor& adaptor) : adaptor_(adaptor) {}

    // Options "companyCode", "userName", "userPass", "deviceID"; `information` receives the
    // account values in the caller's order of keys.
    [[nodiscard]] int64_t login(pf::Value::Dictionary& information, const CommandOptions& inputOption);
    // Options "currentServerVersion", "oldPass", "theNewPass".
    [[nodiscard]] int64_t changePassword(const CommandOptions& option);
    [[nodiscard]] std::optional<std::string> noticeText(const std::string& number);

    // The new-style password-change body: AES-128-CBC of `text` with the first 16 digits of
    // the MD5 of the request id as key and the configured IV; nothing when the cipher fails.
    [[nodiscard]] static std::optional<pf::Bytes> exeChangePasswordBody(const std::string& requestId,
                                                                       const std::string& text);

    // ---- the answers' bodies, read without the request around them
    // The account a sign-in or password-expired answer describes; nothing for a body that is
    // not XML.
    [[nodiscard]] static std::optional<AccountInformation> readAccountAnswer(std::string_view body);
    // A password-change answer's body refuses the new password: an XML document, anything but
    // a lone line end.
    [[nodiscard]] static bool refusesNewPassword(std::string_view body);
    // The notice text: the content of the only "Information" child of an
    // "AccountInformationResult" root; nothing for any other body.
    [[nodiscard]] static std::optional<std::string> readNoticeAnswer(std::string_view body);

private:
    enum class UserDisabledTiming { now, later };
    int64_t readSignInAnswer(const pf::HttpRequest& request, int64_t mapped, pf::Value::Dictionary& information,
                             const std::string& companyCode, const std::string& userName, const std::string& deviceId);
    int64_t readPasswordAnswer(const pf::HttpRequest& request, int64_t mapped);
    int64_t errorBodyRule(const pf::HttpRequest& request, int64_t mapped, UserDisabledTiming timing);
    int64_t readExpiredAccount(const pf::HttpRequest& request, const std::string& deviceId);
    std::shared_ptr<pf::HttpRequest> authenticationRequest(const std::string& path, const std::string& method);

    RestStorageServiceAdaptor& adaptor_;  // outlives the helper
};

}  // namespace qv
