/*
 * Sends the requests for download links, net-print registrations and the device's push token, and
 * turns their answers into result codes. Each method fills a request, hands it to the adaptor's
 * perform and stops there if perform already has a verdict. Otherwise it passes on the answer's
 * notice number and judges status and body itself. Registering a token also posts the headers and
 * address of its later removal, which unregist takes back as an option and replays.
 */
#include "CloudServiceSDK/CloudService/PublishingRequests.h"

#include "CloudServiceSDK/CloudService/CloudAppHooks.h"
#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "CloudServiceSDK/CloudService/ListingAnswers.h"
#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/UploadRequest.h"
#include "common/QVCommon.h"
#include "common/XmlDocument.h"
#include "common/commonAppDelegate.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpRequest.h"

namespace qv {

namespace {

using Reading = StatusMap::ConflictReading;

// The kind is part of the token's address, so registration and removal both take it from here to
// name the same entry on the server.
std::string deviceKind() { return commonAppDelegate::isIPad() ? "iPad" : "iPhone"; }

// The text of the first child of that name below the element; empty when there is none.
std::string childText(const XmlElement* element, std::string_view name) {
    std::string found;
    ListingAnswers::processXmlNode(element, name, [&](const std::string& value) { found = value; });
    return found;
}


// Ends a token request for which perform gave no verdict: a transport error or an unsuccessful
// status is a failure. Only a registration has the answer's policy headers posted; both removals
// pass false.
int64_t tokenEnding(const pf::HttpRequest& request, bool postPolicies, RestStorageServiceAdaptor& adaptor) {
    if (request.error() || !StatusMap::isSuccessStatus(request.responseStatusCode())) return ResultCode::kFailed;
    if (postPolicies) adaptor.postNotification(request);
    return ResultCode::kSuccess;
}

}  // namespace

// Asks for a download link for path. The raw answer is handed over through resData, which may be
// null, and only on success; a refusal either returns a conflict code or shows an alert.
int64_t PublishingRequests::publish(const std::string& path, const std::string& applicationType,
                                    const CommandOptions& option, const std::shared_ptr<pf::Bytes>& resData) {
    auto request = adaptor_.storageRequest("/MAKEURL", "POST");
    request->setHeader("x-xqs-makeurl-valid-day", optionText(option, "period"));
    request->setHeader("x-xqs-makeurl-download-limit", optionText(option, "times"));
    request->setHeader("x-xqs-makeurl-needpass", optionText(option, "needPassword"));
    request->setHeader("x-xqs-makeurl-folder", "");
    request->setHeader("x-xqs-makeurl-file", path);
    adaptor_.makeHeader(*request, applicationType);
    const int64_t verdict = adaptor_.perform(*request, "publish", __LINE__);
    // Any value but kNoVerdict is final, a cancel for instance, and returns without an alert from
    // here.
    if (verdict != ResultCode::kNoVerdict) return verdict;
    adaptor_.checkNotificationWithVersion(RestStorageServiceAdaptor::informationSequence(*request));
    const int status = request->responseStatusCode();
    const std::string body = request->responseString();
    if (!request->error() && StatusMap::isSuccessStatus(status)) {
        adaptor_.postNotification(*request, option);
        // The answer is appended, so bytes already in resData stay in front of it.
        if (resData) resData->insert(resData->end(), body.begin(), body.end());
        return ResultCode::kSuccess;
    }
    if (status == 409) {
        // A conflict that the body explains returns its own code silently. kFailed means no
        // particular code was found, and the alert below is shown instead.
        const int64_t conflict = StatusMap::readConflict(Reading::publishing, body);
        if (conflict != ResultCode::kFailed) return conflict;
    }
    // A 503 without a "Message" shows the title alone, a 500 without one shows the fallback
    // message alone, and a "Message" in the body is shown in both cases.
    std::string message = refusalMessage(body);
    const std::string title = status == 503 ? pf::localized("word_other_error") : std::string();
    if (title.empty() && message.empty()) message = pf::localized("message_can_not_link_create");
    CloudAppHooks::showAlert(title, message);
    return ResultCode::kFailed;
}

// Registers the file for printing. Both output texts are written once the body has been read,
// before the status is judged, so a refusal can fill them too; an earlier return leaves them as
// they were.
int64_t PublishingRequests::netPrint(const std::string& path, const std::string& password, const std::string& day,
                                     std::string& outputMessage, std::string& outputMessage2) {
    auto request = adaptor_.storageRequest("/NETPRINT", "POST");
    request->setHeader("x-xqs-netprint-file", path);
    request->setHeader("x-xqs-netprint-password", password);
    request->setHeader("x-xqs-netprint-keepday", day);
    adaptor_.makeHeader(*request, std::string("file"));
    const int64_t verdict = adaptor_.perform(*request, "netPrint", __LINE__, RequestWait::kLongSliceSeconds);
    if (verdict != ResultCode::kNoVerdict) return verdict;
    adaptor_.checkNotificationWithVersion(RestStorageServiceAdaptor::informationSequence(*request));
    auto registration = readNetPrintRegistration(request->responseString());
    // A body that cannot be read fails whatever the status, a 409 included.
    if (!registration) return ResultCode::kFailed;
    outputMessage = std::move(registration->detail);
    outputMessage2 = std::move(registration->faultDetail);
    const int status = request->responseStatusCode();
    // The conflict is told apart before the general test below, which would turn it into a plain
    // kFailed.
    if (status == 409) return StatusMap::readConflict(Reading::downloadOrPrint, request->responseString());
    if (request->error() || !StatusMap::isSuccessStatus(status)) return ResultCode::kFailed;
    return ResultCode::kSuccess;
}

std::string PublishingRequests::refusalMessage(std::string_view body) {
    // The size is tested first, so an oversized body is not parsed at all.
    if (body.size() > kMaxAnswerBytes) return {};
    const auto document = XmlDocument::parse(body);
    return document ? childText(document->rootElement(), "Message") : std::string();
}

std::optional<PublishingRequests::NetPrintRegistration> PublishingRequests::readNetPrintRegistration(
    std::string_view body) {
    if (body.size() > kMaxAnswerBytes) return std::nullopt;
    const auto document = XmlDocument::parse(body);
    if (!document) return std::nullopt;
    // An answer without these elements leaves the texts empty.
    const XmlElement* info = ListingAnswers::firstChildElement(document->rootElement(), "ResultInfo");
    return NetPrintRegistration{childText(info, "detail"), childText(info, "faultdetail")};
}

// The order counts: the headers are completed, the removal is posted, and only then is the request
// sent. Listeners therefore hold the removal even if the wait is cancelled after the server has
// taken the token.
int64_t PublishingRequests::regist(const std::string& token, const CommandOptions& option) {
    const std::string connect = adaptor_.config()->connectUrl.get();
    auto request = adaptor_.storageRequest("/TOKENREGIST/" + deviceKind() + "/" + token, "POST");
    if (option && option->contains("author")) request->setHeader("x-xqs-author", optionText(option, "author"));
    if (option && option->contains("authorname")) {
        request->setHeader("x-xqs-authorname", QVCommon::stringEncoded(optionText(option, "authorname"), UploadRequest::kNameEscapes));
    }
    request->setHeader("x-xqs-clienttype", "IOS");
    request->setTimeoutSeconds(kTokenTimeoutSeconds);
    adaptor_.makeHeader(*request, std::nullopt);
    request->setHeader("x-xqs-api-version", "2.1");

    // For the token "abc" on a phone the address ends in "/UNTOKENREGIST/iPhone/abc". It shares
    // the dictionary with the headers, under a key that unregistOld leaves out when it replays
    // them.
    pf::Value::Dictionary pending{{std::string(kUrlKey), connect + "/UNTOKENREGIST/" + deviceKind() + "/" + token}};
    // Copied after makeHeader, so that the authorization and device headers are among them; a
    // header set below this loop would be missing from the replay.
    for (const auto& field : request->requestHeaders().fields()) pending[field.name] = field.value;
    pf::NotificationCenter::defaultCenter().post(std::string(kNotificationPushUnregistInfo), nullptr,
                                                 pf::Value(std::move(pending)));

    const int64_t verdict = adaptor_.perform(*request, "regist", __LINE__);
    if (verdict != ResultCode::kNoVerdict) return verdict;
    adaptor_.checkNotificationWithVersion(RestStorageServiceAdaptor::informationSequence(*request));
    return tokenEnding(*request, true, adaptor_);
}

int64_t PublishingRequests::unregist(const std::optional<std::string>& token, const CommandOptions& option) {
    // A non-empty address is also what shows that option can be dereferenced.
    if (!optionText(option, std::string(kUrlKey)).empty()) return unregistOld(*option);
    return unregistCurrent(token.value_or(""));
}

int64_t PublishingRequests::unregistCurrent(const std::string& token) {
    auto request = adaptor_.storageRequest("/UNTOKENREGIST/" + deviceKind() + "/" + token, "DELETE");
    request->setTimeoutSeconds(kTokenTimeoutSeconds);
    adaptor_.makeHeader(*request, std::nullopt);
    request->setHeader("x-xqs-api-version", "2.1");
    const int64_t verdict = adaptor_.perform(*request, "unregistCurrent", __LINE__);
    if (verdict != ResultCode::kNoVerdict) return verdict;
    adaptor_.checkNotificationWithVersion(RestStorageServiceAdaptor::informationSequence(*request));
    return tokenEnding(*request, false, adaptor_);
}

// Replays a saved removal. It avoids storageRequest and makeHeader because they would bring in the
// present server and sign-in. The dictionary must hold kUrlKey, which unregist has checked.
int64_t PublishingRequests::unregistOld(const pf::Value::Dictionary& saved) {
    auto request = pf::HttpRequest::create(saved.at(std::string(kUrlKey)).toString());
    request->setMethod("DELETE");
    request->setTimeoutSeconds(kTokenTimeoutSeconds);
    for (const auto& [name, value] : saved) {
        if (name == kUrlKey) continue;
        // A saved header that is not accepted ends the removal before anything is sent.
        if (!request->setHeader(name, value.toString())) return ResultCode::kFailed;
    }
    // Proxy and certificate settings are not among the saved headers, so the present ones are
    // used; elsewhere makeHeader applies them.
    adaptor_.applyConnectionSettings(*request);
    const int64_t verdict = adaptor_.perform(*request, "unregistOld", __LINE__);
    if (verdict != ResultCode::kNoVerdict) return verdict;
    adaptor_.checkNotificationWithVersion(RestStorageServiceAdaptor::informationSequence(*request));
    return tokenEnding(*request, false, adaptor_);
}

}  // namespace qv
