/*
 * Builds the authentication requests, runs them through the adaptor and turns status, mapped code
 * and body into one result code. The adaptor's perform() gives a first verdict: a cancelled
 * request returns at once, refusals go through errorBodyRule(), and kNoVerdict leaves the decision
 * to the body readers here. Sign-in publishes a new account record and device id in the shared
 * header info, and the password change reads both back, so it depends on an earlier sign-in or
 * password-expired answer. Failures found here mostly leave a detail error in the adaptor beside
 * the returned code.
 */
#include "CloudServiceSDK/CloudService/AuthenticationServer.h"

#include "CloudServiceSDK/CloudService/AccountInformation.h"
#include "CloudServiceSDK/CloudService/CloudAppHooks.h"
#include "CloudServiceSDK/CloudService/CloudServiceError.h"
#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ProtocolSecrets.h"
#include "CloudServiceSDK/CloudService/ProtocolText.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/Rfc1123Date.h"
#include "CloudServiceSDK/CloudService/ShareFolderMaps.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/httpHeaderInfo.h"
#include "common/IdentifierHelpers.h"
#include "common/MD5Digest.h"
#include "common/QVCommon.h"
#include "common/XmlDocument.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpRequest.h"
#include "platform/time/Clock.h"
#include "platform/time/RunLoop.h"

#include <libxml/tree.h>

namespace qv {

namespace {

// Used for UserDisabledTiming::later, where the notification waits for a later turn of the run
// loop instead of being posted inside the call.
constexpr double kUserDisabledDelaySeconds = 0.1;

void setLocaleHeader(pf::HttpRequest& request, const StorageServiceConfig& settings) {
    const std::string language = settings.osLanguage.get();
    if (!language.empty()) request.setHeader("x-locale", language);
}

// Telephony values go in under their field names, so the entry at index 5 becomes the key
// "IpPbxPassword". TevID and VarID get no key of their own and reach the caller only inside
// "Authorization".
void fillInformation(pf::Value::Dictionary& information, const AccountInformation& account) {
    information["Information"] = pf::Value(account.Information);
    information["SpaceSize"] = pf::Value(account.SpaceSize);
    information["UsedSpaceSize"] = pf::Value(account.UsedSpaceSize);
    information["UserName"] = pf::Value(account.UserName);
    information["UserKey"] = pf::Value(account.UserKey);
    information["KigyoID"] = pf::Value(account.KigyoID);
    information["Authorization"] = pf::Value(account.authorization());
    for (size_t i = 0; i < account.ipPbx.size(); ++i) {
        information[std::string(AccountInformation::kIpPbxFieldNames[i])] = pf::Value(account.ipPbx[i]);
    }
}

void showPasswordChangeFailure() {
    CloudAppHooks::showAlert(pf::localized("title_password_change_Error"), pf::localized("word_password_change_failed"));
}

}  // namespace

// The path is appended as it stands, so callers escape the variable segment themselves: "account/"
// plus an escaped user name follows the base path. The Date header is taken here, so a request
// should be sent soon after it is made. Authorization and device headers are left to the caller,
// because they differ between requests.
std::shared_ptr<pf::HttpRequest> AuthenticationServer::authenticationRequest(const std::string& path,
                                                                             const std::string& method) {
    auto request = pf::HttpRequest::create(adaptor_.config()->authenticationUrl() + std::string(kBasePath) + path);
    request->setMethod(method);
    adaptor_.applyConnectionSettings(*request);
    request->setHeader("Date", Rfc1123Date::rfc1123String(pf::Date(pf::Clock::currentTime())));
    return request;
}

// ---- sign-in

int64_t AuthenticationServer::login(pf::Value::Dictionary& information, const CommandOptions& inputOption) {
    auto settings = adaptor_.config();
    // Must come before authenticationRequest(), which reads the server URL from the adaptor's
    // configuration.
    settings->applyServerSettings();
    const std::string companyCode = optionText(inputOption, "companyCode");
    const std::string userName = optionText(inputOption, "userName");
    const std::string deviceId = optionText(inputOption, "deviceID");
    auto request = authenticationRequest("account/" + Path::escapedPathSegment(userName), "GET");
    // Set after the general connection settings, so that the sign-in limit is the one that stands.
    request->setTimeoutSeconds(RestStorageServiceAdaptor::kSignInTimeoutSeconds);
    request->setHeader("Authorization", "XQS " + ProtocolSecrets::applicationCredential());
    request->setHeader("KigyoCode", companyCode);
    request->setHeader("UserPassWord", optionText(inputOption, "userPass"));
    request->setHeader("X-Device-Id", deviceId);
    setLocaleHeader(*request, *settings);
    const int64_t mapped = adaptor_.perform(*request, "login", __LINE__);
    // A cancelled sign-in stops before its answer is read, so the stored account, the device id
    // and the caller's dictionary stay as they were.
    if (mapped == ResultCode::kCancelled) return mapped;
    return readSignInAnswer(*request, mapped, information, companyCode, userName, deviceId);
}

// The order of the tests matters: refusals whose body may hold a code come first, then the expired
// password, then other final verdicts, and only an answer without a verdict is read as an account.
int64_t AuthenticationServer::readSignInAnswer(const pf::HttpRequest& request, int64_t mapped,
                                               pf::Value::Dictionary& information, const std::string& companyCode,
                                               const std::string& userName, const std::string& deviceId) {
    // Tested on the raw status, whatever code it was mapped to, because errorBodyRule() has its
    // own case for a 400.
    if (request.responseStatusCode() == 400) return errorBodyRule(request, mapped, UserDisabledTiming::now);
    if (mapped == ResultCode::kUnauthorized || mapped == ResultCode::kForbidden) {
        return errorBodyRule(request, mapped, UserDisabledTiming::now);
    }
    if (mapped == ResultCode::kPasswordExpired) {
        const int64_t result = readExpiredAccount(request, deviceId);
        // Only when the expired account was really stored; an unreadable answer came back as
        // kFailed and notes nothing.
        if (result == ResultCode::kPasswordExpired) ShareFolderMaps::noteAccount(companyCode, userName);
        return result;
    }
    if (mapped != ResultCode::kNoVerdict) return mapped;

    // No verdict does not yet mean success: a transport error or a status outside the success
    // range ends here, before the body is parsed.
    if (request.error() || !StatusMap::isSuccessStatus(request.responseStatusCode())) {
        adaptor_.setStorageDetailErr(CloudServiceError::make(CloudServiceError::kTransport));
        return ResultCode::kFailed;
    }
    auto parsed = readAccountAnswer(request.responseString());
    // Values that cannot travel in the Authorization header never become the account.
    if (!parsed || !parsed->canBeSent()) {
        adaptor_.setStorageDetailErr(CloudServiceError::make(CloudServiceError::kBadAccountAnswer));
        return ResultCode::kFailed;
    }
    auto info = adaptor_.headerInfo();
    info->theNewDeviceId.set(deviceId);
    // The record is completed before it is published, since other threads may read it from then
    // on. The user name has to be added by hand, because the XML answer does not supply UserId.
    auto account = std::make_shared<AccountInformation>(std::move(*parsed));
    account->UserId = userName;
    info->setAcountInfo(account);
    // A separate question from canBeSent(): that one looks at the characters in the four parts,
    // this one at whether each part is there.
    if (!account->validateCheck()) {
        adaptor_.setStorageDetailErr(CloudServiceError::make(CloudServiceError::kBadAccountAnswer));
        return ResultCode::kFailed;
    }
    // The only place that fills the caller's dictionary, so a sign-in that returns earlier leaves
    // it untouched.
    fillInformation(information, *account);
    ShareFolderMaps::noteAccount(companyCode, userName);
    // Once the account is in place, so that the notice request carries it.
    adaptor_.checkNotificationWithVersion(RestStorageServiceAdaptor::informationSequence(request));
    adaptor_.postNotification(request, nullptr, true);
    return ResultCode::kSuccess;
}

// Keeps just enough of a password-expired answer for the password change that should follow: the
// four authorization parts and the device id. Returning kPasswordExpired tells the caller that
// they were stored.
int64_t AuthenticationServer::readExpiredAccount(const pf::HttpRequest& request, const std::string& deviceId) {
    adaptor_.postNotification(request);
    const auto parsed = readAccountAnswer(request.responseString());
    // The password change sends these values in its Authorization header.
    if (!parsed || !parsed->canBeSent()) {
        adaptor_.setStorageDetailErr(CloudServiceError::make(CloudServiceError::kBadAccountAnswer));
        return ResultCode::kFailed;
    }
    auto info = adaptor_.headerInfo();
    // Works on a copy, so threads holding the old record see no change under them. Fields not
    // replaced below, such as the user name and space sizes, keep their previous values.
    auto account = std::make_shared<AccountInformation>(*info->acountInfo());
    account->TevID = parsed->TevID;
    account->VarID = parsed->VarID;
    account->KigyoID = parsed->KigyoID;
    account->UserKey = parsed->UserKey;
    info->setAcountInfo(account);
    info->theNewDeviceId.set(deviceId);
    return ResultCode::kPasswordExpired;
}

// Decides by pairs of mapped code and body code. For example, kUnauthorized with "PE005" posts the
// user-disabled notification and returns kUnauthorized, while kForbidden with "PE005" matches no
// pair, posts nothing and returns kRefusedWithoutCode. An empty body also gives
// kRefusedWithoutCode.
int64_t AuthenticationServer::errorBodyRule(const pf::HttpRequest& request, int64_t mapped, UserDisabledTiming timing) {
    const std::string body(RestStorageServiceAdaptor::answerBody(request));
    if (body.empty()) return ResultCode::kRefusedWithoutCode;
    const auto fields = ProtocolText::parseErrorBody(body);
    // A body that does not parse, or has no "Code", yields an empty code, which matches none of
    // the cases below.
    const std::string code = fields && fields->contains("Code") ? fields->at("Code") : std::string();
    // Stays empty until a pair matches; empty therefore means that no user-disabled notification
    // is due.
    std::string_view disabledKey;
    if (request.responseStatusCode() == 400 && code == "PE001") {
        adaptor_.postNotification(request);
        return ResultCode::kInvalidArgument;
    }
    if (mapped == ResultCode::kForbidden && code == "PE006") disabledKey = StatusMap::kKeyUserForbidden;
    if (mapped == ResultCode::kUnauthorized && code == "PE005") disabledKey = StatusMap::kKeyDeviceValidationFailed;
    if (disabledKey.empty()) return ResultCode::kRefusedWithoutCode;
    if (timing == UserDisabledTiming::now) {
        StatusMap::postUserDisabled(disabledKey);
    } else {
        // The key is copied into the callback because the callback runs after this method has
        // returned. It captures no pointer to this short-lived helper either.
        pf::RunLoop::current()->postAfter(kUserDisabledDelaySeconds,
                                          [key = std::string(disabledKey)] { StatusMap::postUserDisabled(key); });
    }
    return mapped;
}

// ---- password change

std::optional<pf::Bytes> AuthenticationServer::exeChangePasswordBody(const std::string& requestId,
                                                                     const std::string& text) {
    // The digest's text is used, not its raw bytes: 16 characters make the 16 bytes of an AES-128
    // key.
    const auto digest = MD5DigestString(requestId);
    if (!digest) return std::nullopt;
    const pf::Bytes plain(text.begin(), text.end());
    return QVCommon::crypto(plain, QVCommon::kEncrypt, digest->substr(0, 16), ProtocolSecrets::passwordChangeIV());
}

int64_t AuthenticationServer::changePassword(const CommandOptions& option) {
    auto settings = adaptor_.config();
    const std::string version = optionText(option, "currentServerVersion");
    // A substring test: "2.2.1" takes the new style, while "2.1" or an empty version takes the old
    // one.
    const bool newStyle = version.find("2.2") != std::string::npos;
    settings->applyServerSettings();
    auto info = adaptor_.headerInfo();
    // Read once and held, so the UserKey in the path and the Authorization header come from the
    // same record even if a sign-in swaps it meanwhile.
    const auto account = info->acountInfo();
    auto request = authenticationRequest("changepassword/" + Path::escapedPathSegment(account->UserKey),
                                         newStyle ? "PUT" : "GET");
    const std::string oldPass = optionText(option, "oldPass");
    const std::string newPass = optionText(option, "theNewPass");
    if (newStyle) {
        // One id serves both the header and the body's key; with two different ids the server
        // could not derive the key that decrypts the passwords.
        const std::string requestId = makeShortRequestId();
        request->setHeader("Authorization", account->authorization());
        request->setHeader("x-xqs-api-version", "2.2");
        request->setHeader("x-xqs-crid", requestId);
        // The plain text is the old password, a line end, then the new one, in that order.
        if (auto body = exeChangePasswordBody(requestId, oldPass + "\n" + newPass)) request->setBody(std::move(*body));
    } else {
        request->setHeader("Authorization", "XQS " + ProtocolSecrets::applicationCredential());
        request->setHeader("x-zvn-newpassword", newPass);
        request->setHeader("x-zvn-password", oldPass);
    }
    // The device id left by the last sign-in or password-expired answer, not an option of this
    // call.
    request->setHeader("X-Device-Id", info->theNewDeviceId.get());
    setLocaleHeader(*request, *settings);
    const int64_t mapped = adaptor_.perform(*request, "changePassword", __LINE__);
    if (mapped == ResultCode::kCancelled) return mapped;
    return readPasswordAnswer(*request, mapped);
}

// Refusals follow the same body rule as at sign-in, but their notification is posted later. An
// answer without a verdict is then judged by transport error, body and status, in that order.
int64_t AuthenticationServer::readPasswordAnswer(const pf::HttpRequest& request, int64_t mapped) {
    const int status = request.responseStatusCode();
    if (status == 400 || mapped == ResultCode::kUnauthorized || mapped == ResultCode::kForbidden) {
        return errorBodyRule(request, mapped, UserDisabledTiming::later);
    }
    if (mapped == ResultCode::kPasswordReused) {
        adaptor_.postNotification(request);
        return mapped;
    }
    if (mapped != ResultCode::kNoVerdict) return mapped;
    adaptor_.checkNotificationWithVersion(RestStorageServiceAdaptor::informationSequence(request));
    if (request.error()) {
        adaptor_.setStorageDetailErr(CloudServiceError::make(CloudServiceError::kTransport));
        return ResultCode::kFailed;
    }
    // Must precede the status test: a 200 whose body is an XML document is a refusal, and testing
    // the status first would report it as success.
    if (refusesNewPassword(request.responseString())) {
        showPasswordChangeFailure();
        adaptor_.setStorageDetailErr(CloudServiceError::make(CloudServiceError::kPasswordRefused));
        return ResultCode::kPasswordRefused;
    }
    // Exactly 200 is asked for, so another success status that gets this far still shows the alert
    // and fails.
    if (status == 200) return ResultCode::kSuccess;
    showPasswordChangeFailure();
    return ResultCode::kFailed;
}

// ---- notice

std::optional<std::string> AuthenticationServer::noticeText(const std::string& number) {
    // The address is put together from the stored login host and port rather than from
    // authenticationUrl(); a setting that is absent goes in as empty text.
    const auto& defaults = pf::UserDefaults::standard();
    const std::string base =
        pf::format("%@://%@:%@", adaptor_.config()->httpType(),
                   defaults.stringForKey(std::string(StorageServiceConfig::kLoginServerIPKey)).value_or(""),
                   defaults.stringForKey(std::string(StorageServiceConfig::kLoginServerPortKey)).value_or(""));
    auto request = pf::HttpRequest::create(base + std::string(kBasePath) + "information/" +
                                           Path::escapedPathSegment(number));
    adaptor_.makeHeader(*request, std::string());
    const int64_t mapped = adaptor_.perform(*request, "getNotificationTextWithVersion", __LINE__);
    // Any verdict at all, a cancellation included, means no notice; the caller gets no reason,
    // only an empty result.
    if (mapped != ResultCode::kNoVerdict || request->error() || request->responseStatusCode() != 200) {
        return std::nullopt;
    }
    return readNoticeAnswer(request->responseString());
}

// ---- the answers' bodies

std::optional<AccountInformation> AuthenticationServer::readAccountAnswer(std::string_view body) {
    // Only parsing can fail here. The root's name is not checked, and XML without the expected
    // children gives an account with empty fields, so callers must still apply canBeSent() and,
    // where completeness matters, validateCheck().
    const auto document = XmlDocument::parse(body);
    if (!document) return std::nullopt;
    AccountInformation account;
    account.xmlElement2Entity(document->rootElement());
    return account;
}

bool AuthenticationServer::refusesNewPassword(std::string_view body) {
    // The document's content is not looked at: any body that parses counts as a refusal, while
    // plain text such as "OK" does not.
    return body != "\n" && XmlDocument::parse(body) != nullptr;
}

std::optional<std::string> AuthenticationServer::readNoticeAnswer(std::string_view body) {
    const auto document = XmlDocument::parse(body);
    if (!document) return std::nullopt;
    const XmlElement* root = document->rootElement();
    if (std::string_view(reinterpret_cast<const char*>(root->name)) != "AccountInformationResult") return std::nullopt;
    const XmlElement* only = nullptr;
    int count = 0;
    for (const xmlNode* child = root->children; child; child = child->next) {
        // Text nodes and children with other names are skipped without counting against the
        // answer.
        if (child->type != XML_ELEMENT_NODE || std::string_view(reinterpret_cast<const char*>(child->name)) != "Information") {
            continue;
        }
        only = child;
        ++count;
    }
    // Zero matches and two or more are both rejected, so "only" is used just when it is the single
    // match.
    if (count != 1) return std::nullopt;
    // libxml2 returns an allocated copy that the caller must release, so the text is copied into
    // the string before xmlFree(). An empty element gives an empty notice, which differs from no
    // notice.
    xmlChar* content = xmlNodeGetContent(only);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

}  // namespace qv
