/*
 * Answers sign-in, password change and the administrator's notice, chosen by the first word after
 * the prefix and the request method. Sign-in and the old GET password change require the
 * application's credential; the PUT password change and the notice require the account's own
 * Authorization value and go through AccountDirectory::authorize. Both styles of password change
 * end in the same AccountDirectory call, whose outcome answerPasswordChange turns into a reply. An
 * expired sign-in hands out the authorization parts with which the client can then make the PUT
 * change.
 */
#include "server/AuthService.h"

#include "server/ErrorAnswers.h"
#include "server/ServerCrypto.h"
#include "server/StorageService.h"
#include "server/WireText.h"
#include "server/XmlAnswers.h"

namespace qvserver {

namespace {

constexpr const char* kAccountRoot = "AccountInformationResult";
const char* const kIpPbxFields[] = {"IpPbxAccount",         "IpPbxServerWAN", "IpPbxServerLAN", "IpPbxServerNetMask",
                                    "IpPbxUsername",        "IpPbxPassword",  "IpPbxTransport", "IpPbxAudioCodecsWAN",
                                    "IpPbxAudioCodecsLAN",  "IpPbxSrtp",      "IpPbxRegint",    "IpPbxNumber",
                                    "IpPbxVoiceMailNumber", "IpPbxKeepAlive"};

// These are the same four parts, in the same order, that authorize expects joined by colons.
XmlFields authorizationParts(const Session& session, const UserAccount& user) {
    return {{"TevID", session.tevId}, {"VarID", user.varId}, {"KigyoID", session.companyId}, {"UserKey", user.userKey}};
}

// An account without any setting gets no element at all. Otherwise every name in the table is
// written in table order, with an empty value for a setting the account lacks.
std::string ipPbxElement(const UserAccount& user) {
    if (user.ipPbx.empty()) return {};
    XmlFields fields;
    for (const char* name : kIpPbxFields) {
        const auto found = user.ipPbx.find(name);
        fields.emplace_back(name, found == user.ipPbx.end() ? "" : found->second);
    }
    return "<IpPbxInfo>" + XmlAnswers::elements(fields) + "</IpPbxInfo>";
}

}  // namespace

// The path must already start with kPrefix, since its length is cut off unchecked. "account/anna"
// gives the word "account" and the argument "anna"; without a slash the whole rest is the word and
// the argument is empty. The argument is decoded after the cut, so an encoded slash in it does not
// split it.
void AuthService::handle(const HttpRequest& request, HttpResponse& response) {
    const std::string rest = request.path.substr(std::string_view(kPrefix).size());
    const auto slash = rest.find('/');
    const std::string word = rest.substr(0, slash);
    const std::string argument = slash == std::string::npos ? "" : wire::percentDecode(rest.substr(slash + 1));
    if (word == "account" && request.method == "GET") return signIn(request, argument, response);
    if (word == "changepassword" && (request.method == "GET" || request.method == "PUT")) {
        return changePassword(request, argument, response);
    }
    if (word == "information" && request.method == "GET") return notice(request, argument, response);
    ErrorAnswers::notFound(response);
}

// The whole header must match, including the case of "XQS" and the single space after it.
bool AuthService::hasApplicationCredential(const HttpRequest& request) const {
    return request.header("Authorization") == "XQS " + context_.config.applicationCredential;
}

void AuthService::signIn(const HttpRequest& request, const std::string& userId, HttpResponse& response) {
    if (!hasApplicationCredential(request)) {
        ErrorAnswers::refuse(response, 401, "InvalidApplication", "The application is not known to this server");
        return;
    }
    const auto result = context_.accounts.signIn(request.header("KigyoCode"), userId, request.header("UserPassWord"),
                                                 request.header("X-Device-Id"));
    // This case must come before the general refusal below, which would answer without the session
    // that sign-in has just opened. The reply is still a 403, but carries the parts for a password
    // change.
    if (result.refusal == Refusal::passwordExpired) {
        // The client takes the four authorization parts from this refusal for the password change.
        XmlFields fields = {{"Code", "PE007"},
                            {"Message", "The password has expired and must be changed"},
                            {"RequestId", ServerCrypto::randomHex(16)}};
        const auto parts = authorizationParts(result.session, result.user);
        fields.insert(fields.end(), parts.begin(), parts.end());
        response.status = 403;
        response.setBody(XmlAnswers::document(kAccountRoot, "", fields), "application/xml");
        return;
    }
    // The remaining refusals carry no session, so only the status and code are sent.
    if (result.refusal != Refusal::none) {
        ErrorAnswers::refuse(response, result.refusal);
        return;
    }
    const AccountDirectory::Caller caller{result.session, result.user, result.companyId};
    // Space used is looked up under "my:", company id, slash and user id; the key must match the
    // one the store counts by, or the reported size would be wrong.
    const int64_t used = context_.store.usedBytes("my:" + result.companyId + "/" + result.user.id);
    response.setHeader("X-Xqs-Storage", StorageService::storageText(context_, caller));
    XmlFields fields = {{"AccountStatus", "0"}};
    const auto parts = authorizationParts(result.session, result.user);
    fields.insert(fields.end(), parts.begin(), parts.end());
    fields.insert(fields.end(), {{"UsedSpaceSize", std::to_string(used)},
                                 {"QuorvaneVersion", context_.config.serverVersion},
                                 {"Information", context_.config.noticeText},
                                 {"SpaceSize", std::to_string(result.user.quotaBytes)},
                                 {"UserName", result.user.name}});
    std::string body = XmlAnswers::document(kAccountRoot, "", fields);
    // The nested element cannot go through the flat field list, so it is inserted as text before
    // the root's last closing tag and becomes the last child. rfind is used because that tag ends
    // the document; with no settings the inserted text is empty and the body stays as it was.
    body.insert(body.rfind("</" + std::string(kAccountRoot)), ipPbxElement(result.user));
    response.setBody(std::move(body), "application/xml; charset=UTF-8");
}

void AuthService::changePassword(const HttpRequest& request, const std::string& userKey, HttpResponse& response) {
    std::string current;
    std::string next;
    AccountDirectory::Caller caller;
    if (request.method == "PUT") {
        // New style: the account's own Authorization value and an encrypted "current\nnew".
        const Refusal refusal =
            context_.accounts.authorize(request.header("Authorization"), request.header("X-Device-Id"), caller, true);
        if (refusal != Refusal::none) return ErrorAnswers::refuse(response, refusal);
        // The key in the path must belong to the account that was authorized, so a session can
        // only change its own password here.
        if (caller.user.userKey != userKey) return ErrorAnswers::refuse(response, Refusal::badCredentials);
        const std::string crid = request.header("x-xqs-crid");
        // Two passwords encrypted: a body of more than a few blocks is none the client sends.
        const auto cipherText = request.body.text(kMaxPasswordChangeBytes);
        // The key is the first 16 characters of the hex digest of the crid header, used as text:
        // 16 characters are the 16 bytes AES-128 needs. A missing header or unavailable body text
        // skips decryption and leaves plain empty.
        const auto plain = crid.empty() || !cipherText
                               ? std::nullopt
                               : ServerCrypto::aes128CbcDecrypt(ServerCrypto::md5Hex(crid).substr(0, 16),
                                                                context_.config.passwordChangeIV, *cipherText);
        // An empty plain is mapped to npos, so failed decryption and a text without a line feed
        // share one 400 answer.
        const auto lineFeed = plain ? plain->find('\n') : std::string::npos;
        if (lineFeed == std::string::npos) return ErrorAnswers::badRequest(response, "The body cannot be read");
        // Cut at the first line feed: "old\nnew" has it at index 3 and gives "old" and "new".
        // Further line feeds stay in the new password.
        current = plain->substr(0, lineFeed);
        next = plain->substr(lineFeed + 1);
    } else {
        if (!hasApplicationCredential(request)) {
            return ErrorAnswers::refuse(response, 401, "InvalidApplication", "The application is not known");
        }
        // The old style has no session, so the account is found by its user key and the caller's
        // session stays empty; only company and user id are used below.
        const auto found = context_.accounts.callerByUserKey(userKey);
        if (!found) return ErrorAnswers::refuse(response, Refusal::badCredentials);
        caller = *found;
        current = request.header("x-zvn-password");
        next = request.header("x-zvn-newpassword");
    }
    // The current password is verified inside this call for both styles, in the same locked step
    // that stores the new one.
    answerPasswordChange(context_.accounts.changePassword(caller.companyId, caller.user.id, current, next), response);
}

void AuthService::answerPasswordChange(PasswordChangeOutcome outcome, HttpResponse& response) {
    switch (outcome) {
        case PasswordChangeOutcome::changed:
            // Success is a plain-text line feed, which sets it apart from the XML body that
            // reports an empty new password under a success status.
            response.setBody("\n", "text/plain; charset=UTF-8");
            return;
        case PasswordChangeOutcome::wrongCurrent:
            ErrorAnswers::refuse(response, 404, "PE002", "The current password is wrong");
            return;
        case PasswordChangeOutcome::tooShort:
            ErrorAnswers::refuse(response, 400, "PE001", "The new password does not meet the password policy");
            return;
        case PasswordChangeOutcome::repeated:
            ErrorAnswers::refuse(response, 403, "PE008", "The new password repeats an earlier one");
            return;
        case PasswordChangeOutcome::empty:
            // An XML body with a success status: the client reads it as a refused new password.
            response.setBody(XmlAnswers::errorBody("PE003", "The new password is empty"), "application/xml");
            return;
    }
}

void AuthService::notice(const HttpRequest& request, const std::string& number, HttpResponse& response) {
    AccountDirectory::Caller caller;
    // The password-change flag keeps its default of false, so a session that must change its
    // password is refused here.
    const Refusal refusal =
        context_.accounts.authorize(request.header("Authorization"), request.header("X-Device-Id"), caller);
    if (refusal != Refusal::none) return ErrorAnswers::refuse(response, refusal);
    // An empty noticeSeq means there is no notice. Without that test a request with no number
    // would equal it and be answered.
    if (context_.config.noticeSeq.empty() || number != context_.config.noticeSeq) {
        return ErrorAnswers::notFound(response);
    }
    response.setBody(XmlAnswers::document(kAccountRoot, "", {{"Information", context_.config.noticeText}}),
                     "application/xml; charset=UTF-8");
}

}  // namespace qvserver
