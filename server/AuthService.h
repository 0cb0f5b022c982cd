#pragma once
// The authentication server under "/Storage9/TEVPrivateStorage/": sign-in ("account/"),
// password change ("changepassword/", old style GET and encrypted new style PUT) and the
// administrator's notice ("information/").

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"
#include "server/ServiceContext.h"

namespace qvserver {

class AuthService {
public:
    static constexpr const char* kPrefix = "/Storage9/TEVPrivateStorage/";

    explicit AuthService(ServiceContext& context) : context_(context) {}

    void handle(const HttpRequest& request, HttpResponse& response);

private:
    static constexpr std::size_t kMaxPasswordChangeBytes = 4096;  // the encrypted body of a password change

    void signIn(const HttpRequest& request, const std::string& userId, HttpResponse& response);
    void changePassword(const HttpRequest& request, const std::string& userKey, HttpResponse& response);
    void notice(const HttpRequest& request, const std::string& number, HttpResponse& response);
    [[nodiscard]] bool hasApplicationCredential(const HttpRequest& request) const;
    void answerPasswordChange(PasswordChangeOutcome outcome, HttpResponse& response);

    ServiceContext& context_;
};

}  // namespace qvserver
