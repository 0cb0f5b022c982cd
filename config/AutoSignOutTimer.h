#pragma once
// Signs the user out after a period without server traffic, when the server asks for it.
// The server switches the function on or off ("x-xqs-auto-logout") and sets the period
// ("x-xqs-use-session-expiretime"); every completed request starts the period again; while
// the function is on, a one-second tick on the main run loop counts down as long as the
// application is active. When the count is set below 1 with the function on and the login
// status 1 or 2, "autoSignOutTimeOver" is posted on the calling thread. The deadline is also
// written to the per-user record ("dateAppKill") so that a later start can end a session
// whose deadline passed while the process was not running.
//
//   off ──switch on──▶ counting (1 s ticks while active) ──count < 1──▶ expired
//    ▲                    │  ▲ any completed request restarts the period │
//    └────switch off──────┘  └──────────────────────────────────────────┘
//
// Threads: the tick, resume/pause scheduling and the activation handlers run on the main
// thread; reset() and the policy intake run on whichever thread completed a request. The
// seconds left are written under the object's lock; the notification is posted outside it.
// The switch, the period and the login-status read are atomics.

#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace pf {
class Timer;
}  // namespace pf

namespace qv {

class AutoSignOutTimer : public std::enable_shared_from_this<AutoSignOutTimer> {
public:
    static constexpr std::string_view kAutoSignOutTimeOver = "autoSignOutTimeOver";
    // Posted by the application delegate around each time away.
    static constexpr std::string_view kApplicationWillResignActive = "APPLICATION_WILL_RESIGN_ACTIVE";
    static constexpr std::string_view kApplicationDidBecomeActive = "APPLICATION_DID_BECOME_ACTIVE";
    static constexpr std::string_view kNotificationAutoLogout = "NOTIFICATION_AUTO_LOGOUT";
    static constexpr std::string_view kAutoLogoutKey = "autoLogout";
    static constexpr std::string_view kNotificationUseSessionExpireTime = "NOTIFICATION_USE_SESSION_EXPIRE_TIME";
    static constexpr std::string_view kExpireTimeKey = "expireTime";

    // The period that stands for never (0x7FFFFFFF seconds).
    static constexpr int64_t kNever = 0x7FFFFFFF;
    // From this period on no deadline is written.
    static constexpr int64_t kNoDeadlineFrom = 0x40000000;
    static constexpr double kTickSeconds = 1.0;

    // Answers the session's login status (0 signed out, 1 signed in, 2 failed).
    using LoginStatusSource = std::function<int64_t()>;

    // Observes server access, the two policy notifications and the two activation
    // notifications. Without a source the data hub's login status is read.
    static std::shared_ptr<AutoSignOutTimer> create(LoginStatusSource loginStatus = {});
    ~AutoSignOutTimer();
    AutoSignOutTimer(const AutoSignOutTimer&) = delete;
    AutoSignOutTimer& operator=(const AutoSignOutTimer&) = delete;

    // Takes the stored state from the per-user record: the seconds left to the stored
    // deadline, the period (never for a stored period below 1) and the switch.
    void initAutoSignOut();

    bool autoSignOut() const { return autoSignOut_.load(); }
    int64_t autoSignOutTimeOut() const { return autoSignOutTimeOut_.load(); }
    int64_t autoSignOutTimeLeft() const;

    // A change starts (true) or stops (false) the tick; the same value does nothing.
    void setAutoSignOut(bool on);
    // Stores the period and restarts it.
    void setAutoSignOutTimeOut(int64_t seconds);
    // Stores the seconds left; below 1 with the function on and the login status 1 or 2,
    // posts "autoSignOutTimeOver".
    void setAutoSignOutTimeLeft(int64_t seconds);

    void resume();
    void pause();
    // Restarts the period and writes the deadline (not for never).
    void reset();
    // One tick: one second less while the application is active.
    void timerFireMethod();
    bool isTicking() const;

    std::optional<pf::Date> dateEnterBackground() const;
    std::optional<pf::Date> dateEnterForeground() const;

private:
    explicit AutoSignOutTimer(LoginStatusSource loginStatus);
    void observe();
    int64_t loginStatus() const;

    void onNotificationAutoLogout(const pf::Notification& notification);
    void onNotificationUseSessionExpireTime(const pf::Notification& notification);
    void onApplicationWillResignActive();
    void onApplicationDidBecomeActive();

    LoginStatusSource loginStatus_;
    std::atomic<bool> autoSignOut_{false};
    std::atomic<int64_t> autoSignOutTimeOut_{kNever};

    mutable std::mutex timeLeftLock_;
    int64_t autoSignOutTimeLeft_ = kNever;

    mutable std::mutex timerLock_;
    std::shared_ptr<pf::Timer> timer_;

    mutable std::mutex awayLock_;
    std::optional<pf::Date> dateEnterBackground_;
    std::optional<pf::Date> dateEnterForeground_;

    std::vector<pf::ScopedObserver> observers_;
};

}  // namespace qv
