#pragma once
// The user-notification centre: the permission request for alerts, badges and sounds. The
// person's answer is set by tests (granted unless refused) and, as on the phone, arrives on
// a queue of the centre, never on the calling thread and never inside the call.
//
// Thread-safe.

#include <atomic>
#include <functional>

namespace pf {

class UserNotificationCenter {
public:
    enum Option : unsigned { Badge = 1u << 0, Sound = 1u << 1, Alert = 1u << 2 };
    using Completion = std::function<void(bool granted)>;

    static UserNotificationCenter& current();

    // Answers on a global queue with the person's choice.
    void requestAuthorization(unsigned options, Completion completion);

    // ---- tests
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
};

}  // namespace pf
