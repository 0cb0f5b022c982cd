/*
 * Keeps the configured accounts and the sign-in sessions in maps under one mutex. Sign-in checks
 * credentials, device and account status in that order, then stores a session; authorize finds
 * that session again and repeats the device and status checks against the stored account. An
 * expired password still opens a session, marked so that authorize admits it only for a password
 * change, and a successful change clears the mark. Results leave as copies, so callers hold no
 * reference into the maps once the lock is released.
 */
#include "server/AccountDirectory.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "server/WireText.h"

namespace qvserver {

// The configuration is held by reference and must outlive the directory. A company without users
// gets no entry in users_, and a repeated user id keeps the last account.
AccountDirectory::AccountDirectory(const ServerConfig& config) : config_(config) {
    for (const auto& company : config.companies) {
        for (const auto& user : company.users) users_[company.id][user.id] = user;
    }
}

Refusal AccountDirectory::statusRefusal(const UserAccount& user) {
    if (user.status == "forbidden") return Refusal::forbidden;
    if (user.status == "suspended") return Refusal::suspended;
    if (user.status == "expired") return Refusal::passwordExpired;
    return Refusal::none;
}

// An empty device list admits every device.
static bool deviceAllowed(const UserAccount& user, const std::string& deviceId) {
    return user.devices.empty() || std::find(user.devices.begin(), user.devices.end(), deviceId) != user.devices.end();
}

// Takes no lock itself: signIn and changePassword call it with mutex_ held, and the returned
// pointer is to be used only under that lock.
UserAccount* AccountDirectory::findUser(const std::string& companyId, const std::string& userId) {
    const auto company = users_.find(companyId);
    if (company == users_.end()) return nullptr;
    const auto user = company->second.find(userId);
    return user == company->second.end() ? nullptr : &user->second;
}

std::string AccountDirectory::newSessionId() {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char text[40];
    // 48 random bits give 12 hex digits and the low 24 bits of the counter give 6, so an id has 19
    // characters with the "T"; the first session's id ends in 000001. The counter is not atomic
    // and relies on the lock signIn holds.
    std::snprintf(text, sizeof text, "T%012llx%06llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFULL),
                  static_cast<unsigned long long>(++sessionCounter_ & 0xFFFFFF));
    return text;
}

AccountDirectory::SignIn AccountDirectory::signIn(const std::string& companyCode, const std::string& userId,
                                                  const std::string& password, const std::string& deviceId) {
    SignIn result;
    if (companyCode.empty() || userId.empty()) {
        result.refusal = Refusal::badRequest;
        return result;
    }
    const Company* company = config_.companyByCode(companyCode);
    std::lock_guard lock(mutex_);
    UserAccount* user = company ? findUser(company->id, userId) : nullptr;
    if (!user || user->password != password) {
        result.refusal = Refusal::badCredentials;
        return result;
    }
    if (!deviceAllowed(*user, deviceId)) {
        result.refusal = Refusal::deviceNotAuthorized;
        return result;
    }
    result.refusal = statusRefusal(*user);
    // An expired password goes on to get a session while result.refusal stays passwordExpired, so
    // the caller receives both.
    if (result.refusal != Refusal::none && result.refusal != Refusal::passwordExpired) return result;
    result.session = {newSessionId(), company->id, user->id, result.refusal == Refusal::passwordExpired};
    sessions_[result.session.tevId] = result.session;
    result.user = *user;
    result.companyId = company->id;
    return result;
}

Refusal AccountDirectory::authorize(const std::string& authorization, const std::string& deviceId, Caller& caller,
                                    bool forPasswordChange) const {
    const auto parts = wire::split(authorization, ':');
    if (parts.size() != 4) return Refusal::badCredentials;
    std::lock_guard lock(mutex_);
    const auto session = sessions_.find(parts[0]);
    if (session == sessions_.end()) return Refusal::badCredentials;
    const auto company = users_.find(session->second.companyId);
    // Neither lookup is checked because sessions are stored only for existing accounts and users_
    // loses no entry after construction. Code that removes accounts must remove their sessions as
    // well.
    const auto user = company->second.find(session->second.userId);
    if (parts[1] != user->second.varId || parts[2] != company->first || parts[3] != user->second.userKey) {
        return Refusal::badCredentials;
    }
    if (!deviceAllowed(user->second, deviceId)) return Refusal::deviceNotAuthorized;
    const Refusal status = statusRefusal(user->second);
    if (status != Refusal::none && status != Refusal::passwordExpired) return status;
    // An expired status passed the check above; here the session's own mark decides, and only the
    // password change gets through.
    if (session->second.mustChangePassword && !forPasswordChange) return Refusal::passwordExpired;
    caller = {session->second, user->second, company->first};
    return Refusal::none;
}

std::optional<AccountDirectory::Caller> AccountDirectory::callerByUserKey(const std::string& userKey) const {
    std::lock_guard lock(mutex_);
    for (const auto& [companyId, users] : users_) {
        for (const auto& [userId, user] : users) {
            if (user.userKey == userKey) return Caller{{}, user, companyId};
        }
    }
    return std::nullopt;
}

PasswordChangeOutcome AccountDirectory::changePassword(const std::string& companyId, const std::string& userId,
                                                       const std::string& current, const std::string& next) {
    std::lock_guard lock(mutex_);
    UserAccount* user = findUser(companyId, userId);
    if (!user || user->password != current) return PasswordChangeOutcome::wrongCurrent;
    // Tested before the length, or an empty password would be reported as tooShort under any
    // minimum above zero.
    if (next.empty()) return PasswordChangeOutcome::empty;
    if (next.size() < config_.minPasswordLength) return PasswordChangeOutcome::tooShort;
    const auto& old = user->previousPasswords;
    // The history has no limit: after changes from A to B to C it holds A and B, so neither they
    // nor the current C can be chosen.
    if (next == current || std::find(old.begin(), old.end(), next) != old.end()) return PasswordChangeOutcome::repeated;
    user->previousPasswords.push_back(current);
    user->password = next;
    if (user->status == "expired") user->status = "active";
    // Every open session of the user is released, so the one opened by the expired sign-in becomes
    // a full session without signing in again.
    for (auto& [id, session] : sessions_) {
        if (session.companyId == companyId && session.userId == userId) session.mustChangePassword = false;
    }
    return PasswordChangeOutcome::changed;
}

std::optional<UserAccount> AccountDirectory::user(const std::string& companyId, const std::string& userId) const {
    std::lock_guard lock(mutex_);
    const auto company = users_.find(companyId);
    if (company == users_.end()) return std::nullopt;
    const auto found = company->second.find(userId);
    if (found == company->second.end()) return std::nullopt;
    return found->second;
}

// The order of the parts must match the indexes authorize reads: 0 session, 1 VarID, 2 company, 3
// user key.
std::string AccountDirectory::authorizationOf(const Session& session, const UserAccount& user) {
    return session.tevId + ":" + user.varId + ":" + session.companyId + ":" + user.userKey;
}

}  // namespace qvserver
