#pragma once
// The user-notification centre: the permission request for alerts, badges and sounds, and
// the delegate that answers for notifications while the application is in front. The
// person's answer is set by tests (granted unless refused) and, as on the phone, arrives on
// a queue of the centre, never on the calling thread and never inside the call. Tests hand
// notifications to the delegate as the system would (on the main thread).
//
// Thread-safe.

#include "platform/foundation/Value.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace pf {

class UserNotificationCenterDelegate;

class UserNotificationCenter {
public:
    enum Option : unsigned { Badge = 1u << 0, Sound = 1u << 1, Alert = 1u << 2 };
    using Completion = std::function<void(bool granted)>;

    static UserNotificationCenter& current();

    // Answers on a global queue with the person's choice.
    void requestAuthorization(unsigned options, Completion completion);

    // Held weakly.
    void setDelegate(const std::shared_ptr<UserNotificationCenterDelegate>& delegate);
    std::shared_ptr<UserNotificationCenterDelegate> delegate() const;

    // ---- tests
    // A notification arriving in front: the options the delegate answered (0 without a delegate).
    unsigned presentInFront(const Value& userInfo, bool isPushTrigger);
    // The person tapped a notification: whether the delegate called its completion.
    bool respond(const Value& userInfo);
    void setAuthorizationGranted(bool granted) { granted_ = granted; }
    int authorizationRequests() const { return requests_.load(); }
    // Requests whose completion has returned.
    int authorizationAnswers() const { return answers_.load(); }
    unsigned lastRequestedOptions() const { return lastOptions_.load(); }
    void reset();

private:
    UserNotificationCenter() = default;

    std::atomic<bool> granted_{true};
    std::atomic<int> requests_{0};
    std::atomic<int> answers_{0};
    std::atomic<unsigned> lastOptions_{0};
    mutable std::mutex delegateLock_;
    std::weak_ptr<UserNotificationCenterDelegate> delegate_;
};

}  // namespace pf
