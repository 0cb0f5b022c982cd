/*
 * Answers permission requests from a stored choice and passes notifications to a weakly held
 * delegate. Requests are counted on the calling thread and answered on a global queue, while the
 * two delegate calls run directly on the caller's thread and return what the completion reported.
 */
#include "platform/ui/UserNotificationCenter.h"

#include "platform/time/DispatchQueue.h"
#include "platform/ui/UserNotificationCenterDelegate.h"

namespace pf {

UserNotificationCenter& UserNotificationCenter::current() {
    static auto* center = new UserNotificationCenter;  // leaked on purpose: lives as long as the process
    return *center;
}

void UserNotificationCenter::requestAuthorization(unsigned options, Completion completion) {
    ++requests_;
    lastOptions_ = options;
    // The choice is read before queuing, so changing it later does not alter an answer already on
    // its way.
    const bool granted = granted_.load();
    globalQueue()->async([this, completion = std::move(completion), granted] {
        if (completion) completion(granted);
        ++answers_;
    });
}

void UserNotificationCenter::setDelegate(const std::shared_ptr<UserNotificationCenterDelegate>& delegate) {
    std::lock_guard guard(delegateLock_);
    delegate_ = delegate;
}

std::shared_ptr<UserNotificationCenterDelegate> UserNotificationCenter::delegate() const {
    std::lock_guard guard(delegateLock_);
    return delegate_.lock();
}

unsigned UserNotificationCenter::presentInFront(const Value& userInfo, bool isPushTrigger) {
    unsigned options = 0;
    // delegate() has released the lock by the time it returns, so the delegate may call
    // setDelegate from inside this call; the shared pointer keeps it alive meanwhile.
    if (const auto answering = delegate()) {
        answering->willPresentNotification(userInfo, isPushTrigger, [&options](unsigned chosen) { options = chosen; });
    }
    return options;
}

bool UserNotificationCenter::respond(const Value& userInfo) {
    bool completed = false;
    if (const auto answering = delegate()) answering->didReceiveNotificationResponse(userInfo, [&completed] { completed = true; });
    return completed;
}

void UserNotificationCenter::reset() {
    granted_ = true;
    requests_ = 0;
    answers_ = 0;
    lastOptions_ = 0;
    setDelegate(nullptr);
}

}  // namespace pf
