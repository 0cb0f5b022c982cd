// The authentication server's answers: the account of a sign-in or password-expired answer,
// the password-change answer and the notice. Any bytes give an account, a notice or nothing,
// never a crash. An account the client takes (canBeSent) puts no CR, LF or NUL into its
// Authorization header, and one it refuses has a part that would; an account written out as
// the emulator answers reads back to the same values.

#include "CloudServiceSDK/CloudService/AccountInformation.h"
#include "CloudServiceSDK/CloudService/AuthenticationServer.h"
#include "fuzz/FuzzInput.h"
#include "platform/foundation/TextUtil.h"
#include "platform/net/HttpHeaders.h"
#include "server/XmlAnswers.h"

namespace {

std::vector<std::pair<std::string, std::string*>> fieldsOf(qv::AccountInformation& account) {
    return {{"AccountStatus", &account.AccountStatus}, {"UserKey", &account.UserKey},
            {"VarID", &account.VarID},                 {"KigyoID", &account.KigyoID},
            {"TevID", &account.TevID},                 {"UsedSpaceSize", &account.UsedSpaceSize},
            {"QuorvaneVersion", &account.QuorvaneVersion}, {"Information", &account.Information},
            {"SpaceSize", &account.SpaceSize},         {"UserName", &account.UserName}};
}

void checkRoundTrip(qv::AccountInformation account) {
    qvserver::XmlFields fields;
    for (const auto& [name, value] : fieldsOf(account)) fields.emplace_back(name, *value);
    qvserver::XmlFields telephony;
    for (size_t i = 0; i < account.ipPbx.size(); ++i) {
        telephony.emplace_back(std::string(qv::AccountInformation::kIpPbxFieldNames[i]), account.ipPbx[i]);
    }
    const std::string written = qvserver::XmlAnswers::document("AccountInformationResult", "", fields);
    const std::string withTelephony = written.substr(0, written.rfind("</AccountInformationResult>")) + "<IpPbxInfo>" +
                                      qvserver::XmlAnswers::elements(telephony) + "</IpPbxInfo></AccountInformationResult>";
    auto again = qv::AuthenticationServer::readAccountAnswer(withTelephony);
    qvfuzz::require(again.has_value(), "a written account is XML");
    const auto before = fieldsOf(account);
    const auto after = fieldsOf(*again);
    for (size_t i = 0; i < before.size(); ++i) {
        qvfuzz::require(*after[i].second == *before[i].second, "an account reads back to its values");
    }
    for (size_t i = 0; i < account.ipPbx.size(); ++i) {
        qvfuzz::require(again->ipPbx[i] == account.ipPbx[i], "telephony values read back");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body = qvfuzz::textOf(data, size);
    if (auto account = qv::AuthenticationServer::readAccountAnswer(body)) {
        const bool sendable = pf::HttpHeaders::isValidValue(account->authorization());
        qvfuzz::require(account->canBeSent() == sendable, "the client takes exactly the accounts it can send");
        (void)account->validateCheck();
        (void)account->description();
        checkRoundTrip(*account);
    }
    (void)qv::AuthenticationServer::refusesNewPassword(body);
    if (const auto notice = qv::AuthenticationServer::readNoticeAnswer(body)) {
        qvfuzz::require(pf::isValidUtf8(*notice), "a notice is UTF-8 text");
    }
    return 0;
}
