/*
 * Keeps one count of seconds left and changes it from several sides: a finished server request
 * restarts it, the one-second tick lowers it, and time spent away comes off in one piece on
 * return. These paths meet in setAutoSignOutTimeLeft, which decides whether the expiry is posted.
 * Switch, period and deadline are mirrored in the per-user record, from which initAutoSignOut
 * picks the count up again after a restart. Observers and tick hold the object weakly, so it has
 * to be owned by a shared_ptr before observe() or resume() runs.
 */
#include "config/AutoSignOutTimer.h"

#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NumberText.h"
#include "platform/time/RunLoop.h"
#include "platform/time/Timer.h"
#include "platform/ui/Application.h"

#include <cmath>
#include <limits>

namespace qv {

namespace {

// The policy value as the server's integer: its leading decimal number, 0 without one.
std::string policyText(const pf::Notification& notification, std::string_view key) {
    return notification.userInfo.get(std::string(key)).toString();
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647, which equals kNever, and a large
// negative value stays negative, which the caller then takes as never.
int64_t int32Value(std::string_view text) {
    const int64_t value = pf::integerValue(text);
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    return value > kMax ? kMax : (value < kMin ? kMin : value);
}

// Whole seconds, truncated towards zero.
int64_t wholeSeconds(double seconds) { return static_cast<int64_t>(std::trunc(seconds)); }

}  // namespace

// Observing waits until the shared_ptr exists: inside the constructor weak_from_this() is still
// empty, and the handlers would find nothing to lock.
std::shared_ptr<AutoSignOutTimer> AutoSignOutTimer::create(LoginStatusSource loginStatus) {
    std::shared_ptr<AutoSignOutTimer> timer(new AutoSignOutTimer(std::move(loginStatus)));
    timer->observe();
    return timer;
}

AutoSignOutTimer::AutoSignOutTimer(LoginStatusSource loginStatus) : loginStatus_(std::move(loginStatus)) {}

// The weak references in handlers and tick can no longer be locked at this point, so a late
// notification or tick does nothing.
AutoSignOutTimer::~AutoSignOutTimer() {
    observers_.clear();
    pause();
}

void AutoSignOutTimer::observe() {
    auto& center = pf::NotificationCenter::defaultCenter();
    const std::weak_ptr<AutoSignOutTimer> weak = weak_from_this();
    // The handler holds the locked pointer while it runs, so the object outlives the call even if
    // its last owner lets go on another thread.
    const auto add = [&](std::string_view name, std::function<void(AutoSignOutTimer&, const pf::Notification&)> act) {
        observers_.emplace_back(center, center.addObserver(std::string(name), [weak, act](const pf::Notification& n) {
            if (auto self = weak.lock()) act(*self, n);
        }));
    };
    add(RestStorageServiceAdaptor::kNotificationServerAccessCompleted,
        [](AutoSignOutTimer& self, const pf::Notification&) { self.reset(); });
    add(kNotificationAutoLogout, [](AutoSignOutTimer& self, const pf::Notification& n) { self.onNotificationAutoLogout(n); });
    add(kNotificationUseSessionExpireTime,
        [](AutoSignOutTimer& self, const pf::Notification& n) { self.onNotificationUseSessionExpireTime(n); });
    add(kApplicationWillResignActive,
        [](AutoSignOutTimer& self, const pf::Notification&) { self.onApplicationWillResignActive(); });
    add(kApplicationDidBecomeActive,
        [](AutoSignOutTimer& self, const pf::Notification&) { self.onApplicationDidBecomeActive(); });
}

// The source given at creation goes before the data hub. Without either the status reads 0, signed
// out, and no expiry is posted.
int64_t AutoSignOutTimer::loginStatus() const {
    if (loginStatus_) return loginStatus_();
    const auto hub = commonAppDelegate::calDataManger();
    return hub ? hub->loginStatus() : 0;
}

void AutoSignOutTimer::initAutoSignOut() {
    const auto record = commonAppDelegate::configDefine();
    if (!record) return;
    const double deadline = pf::doubleValue(record->dateAppKill.get());
    // With the deadline at 1000100 and the clock at 1000040.5, 59.5 seconds remain and 59 are
    // stored. The count is set before the switch: while the switch is still off, a deadline
    // already passed is stored without a post.
    setAutoSignOutTimeLeft(wholeSeconds(deadline - pf::Date::now().secondsSince1970));
    const int64_t stored = record->autoSignOutTimeOut.load();
    autoSignOutTimeOut_.store(stored < 1 ? kNever : stored);
    setAutoSignOut(record->isAutoSignOut.load());
}

int64_t AutoSignOutTimer::autoSignOutTimeLeft() const {
    std::lock_guard lock(timeLeftLock_);
    return autoSignOutTimeLeft_;
}

void AutoSignOutTimer::setAutoSignOut(bool on) {
    // The exchange tests and stores in one step, so of two threads setting the same new value just
    // one starts or stops the tick.
    if (autoSignOut_.exchange(on) == on) return;
    if (on) {
        resume();
    } else {
        pause();
    }
}

void AutoSignOutTimer::setAutoSignOutTimeOut(int64_t seconds) {
    // The period has to be stored first, since reset() reads it back.
    autoSignOutTimeOut_.store(seconds);
    reset();
}

void AutoSignOutTimer::setAutoSignOutTimeLeft(int64_t seconds) {
    {
        std::lock_guard lock(timeLeftLock_);
        autoSignOutTimeLeft_ = seconds;
    }
    // Checked after the lock is released, because an observer may ask for the seconds left and
    // would block on timeLeftLock_.
    if (seconds >= 1 || !autoSignOut()) return;
    const int64_t status = loginStatus();
    if (status == 1 || status == 2) pf::NotificationCenter::defaultCenter().post(std::string(kAutoSignOutTimeOver));
}

void AutoSignOutTimer::reset() {
    const int64_t period = autoSignOutTimeOut();
    // The count restarts in every case; the deadline below is skipped for very long periods and
    // without a record.
    setAutoSignOutTimeLeft(period);
    if (period >= kNoDeadlineFrom) return;
    const auto record = commonAppDelegate::configDefine();
    if (!record) return;
    const double deadline = pf::Date::now().secondsSince1970 + static_cast<double>(period);
    // The count is in whole seconds: a deadline that moved by less than one is the same one,
    // and is not written again (requests and the policy of one answer reset it together).
    const std::string stored = record->dateAppKill.get();
    // A stored 5000.2 against a new 5000.9 differs by 0.7 and saves nothing. An empty text holds
    // no deadline to compare with, so the new one is written.
    if (!stored.empty() && std::fabs(pf::doubleValue(stored) - deadline) < 1.0) return;
    record->dateAppKill.set(pf::format("%f", deadline));
    (void)record->save();
}

void AutoSignOutTimer::resume() {
    const std::weak_ptr<AutoSignOutTimer> weak = weak_from_this();
    QVCommon::runInMainThread([weak] {
        auto self = weak.lock();
        if (!self) return;
        std::lock_guard lock(self->timerLock_);
        // A second resume() finds the timer in place, so two ticks cannot run side by side and
        // count double.
        if (self->timer_) return;
        self->timer_ = pf::Timer::scheduled(
            kTickSeconds, true,
            [weak](pf::Timer&) {
                if (auto ticking = weak.lock()) ticking->timerFireMethod();
            },
            pf::RunLoop::main());
    });
}

void AutoSignOutTimer::pause() {
    std::shared_ptr<pf::Timer> timer;
    {
        std::lock_guard lock(timerLock_);
        // Taken out under the lock and invalidated outside it; a repeated pause() finds nothing to
        // do.
        timer.swap(timer_);
    }
    if (timer) timer->invalidate();
}

bool AutoSignOutTimer::isTicking() const {
    std::lock_guard lock(timerLock_);
    return timer_ != nullptr;
}

void AutoSignOutTimer::timerFireMethod() {
    // Ticks while inactive are skipped because the time away is taken off on return; counting both
    // would charge it twice.
    if (pf::Application::shared().applicationState() != pf::ApplicationState::Active) return;
    const int64_t left = autoSignOutTimeLeft();
    // The tick from 1 to 0 triggers the expiry; later ticks leave the count alone and do not post
    // again.
    if (left >= 1) setAutoSignOutTimeLeft(left - 1);
}

void AutoSignOutTimer::onNotificationAutoLogout(const pf::Notification& notification) {
    // Any non-zero number switches on; a text without a number switches off.
    const bool on = pf::integerValue(policyText(notification, kAutoLogoutKey)) != 0;
    setAutoSignOut(on);
    const auto record = commonAppDelegate::configDefine();
    if (record && record->isAutoSignOut.exchange(on) != on) (void)record->save();
}

// A period below 1 counts as never; the record keeps the value the server sent.
void AutoSignOutTimer::onNotificationUseSessionExpireTime(const pf::Notification& notification) {
    // For "0" the timer runs with kNever while the record keeps 0, which initAutoSignOut maps to
    // kNever again.
    const int64_t seconds = int32Value(policyText(notification, kExpireTimeKey));
    setAutoSignOutTimeOut(seconds < 1 ? kNever : seconds);
    const auto record = commonAppDelegate::configDefine();
    if (record && record->autoSignOutTimeOut.exchange(seconds) != seconds) (void)record->save();
}

void AutoSignOutTimer::onApplicationWillResignActive() {
    std::lock_guard lock(awayLock_);
    dateEnterBackground_ = pf::Date::now();
}

void AutoSignOutTimer::onApplicationDidBecomeActive() {
    double secondsAway = 0;
    {
        std::lock_guard lock(awayLock_);
        // An activation without a noted departure takes nothing off.
        if (!dateEnterBackground_) return;
        dateEnterForeground_ = pf::Date::now();
        secondsAway = dateEnterForeground_->secondsSince(*dateEnterBackground_);
        dateEnterBackground_.reset();  // one time away is taken off once
    }
    // With 600 left and 90.7 seconds away, 510 remain; with 60 left the count becomes -30 and the
    // expiry can be posted here. This runs outside awayLock_, so an observer may read both dates.
    setAutoSignOutTimeLeft(autoSignOutTimeLeft() - wholeSeconds(secondsAway));
}

std::optional<pf::Date> AutoSignOutTimer::dateEnterBackground() const {
    std::lock_guard lock(awayLock_);
    return dateEnterBackground_;
}

std::optional<pf::Date> AutoSignOutTimer::dateEnterForeground() const {
    std::lock_guard lock(awayLock_);
    return dateEnterForeground_;
}

}  // namespace qv
