#pragma once
// The users of every company, their passwords and the sign-in sessions. Thread-safe.
//
// A sign-in opens a session whose id is the "TevID" part of the account's Authorization
// value "TevID:VarID:KigyoID:UserKey"; every storage request must carry the value of an
// open session and an X-Device-Id the user may use.

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "server/ServerConfig.h"

namespace qvserver {

struct Session {
    std::string tevId;
    std::string companyId;
    std::string userId;
    bool mustChangePassword = false;  // opened by a PE007 refusal: only the password change is allowed
};

// Why a user is turned away; each has its own status and code on the wire.
enum class Refusal {
    none,
    badRequest,           // 400 PE001: a required value is missing
    badCredentials,       // 401 PE005
    deviceNotAuthorized,  // 401 "Device not authorized"
    forbidden,            // 403 PE006
    suspended,            // 403 "SuspendAccount"
    passwordExpired,      // 403 PE007
};

enum class PasswordChangeOutcome { changed, wrongCurrent, tooShort, repeated, empty };

class AccountDirectory {
public:
    explicit AccountDirectory(const ServerConfig& config);

    struct SignIn {
        Refusal refusal = Refusal::none;
        Session session;  // also set for passwordExpired
        UserAccount user;
        std::string companyId;
    };
    SignIn signIn(const std::string& companyCode, const std::string& userId, const std::string& password,
                  const std::string& deviceId);

    struct Caller {
        Session session;
        UserAccount user;
        std::string companyId;
    };
    // Checks an Authorization value and device of a storage request.
    // With `forPasswordChange`, a session that must change its password is accepted.
    Refusal authorize(const std::string& authorization, const std::string& deviceId, Caller& caller,
                      bool forPasswordChange = false) const;
    // Finds the user of an account key (the password-change path).
    std::optional<Caller> callerByUserKey(const std::string& userKey) const;

    PasswordChangeOutcome changePassword(const std::string& companyId, const std::string& userId,
                                         const std::string& current, const std::string& next);

    [[nodiscard]] std::optional<UserAccount> user(const std::string& companyId, const std::string& userId) const;
    [[nodiscard]] static std::string authorizationOf(const Session& session, const UserAccount& user);

private:
    [[nodiscard]] static Refusal statusRefusal(const UserAccount& user);
    [[nodiscard]] UserAccount* findUser(const std::string& companyId, const std::string& userId);
    [[nodiscard]] std::string newSessionId();

    const ServerConfig& config_;
    mutable std::mutex mutex_;                                         // guards users_ and sessions_
    std::map<std::string, std::map<std::string, UserAccount>> users_;  // company id → user id → account
    std::map<std::string, Session> sessions_;                          // TevID → session
    uint64_t sessionCounter_ = 0;
};

}  // namespace qvserver
