#pragma once
// The app's answers to the user-notification centre: a notification arriving while the
// application is in front, and the person's action on a notification. Both are called on
// the main thread and must call their completion.

#include "platform/foundation/Value.h"

#include <functional>

namespace pf {

class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;

    // `isPushTrigger`: the notification came from the push service (not a local one). The
    // completion takes the presentation options (UserNotificationCenter::Option bits) the
    // system shows it with.
    virtual void willPresentNotification(const Value& userInfo, bool isPushTrigger,
                                         const std::function<void(unsigned)>& completion) = 0;
    virtual void didReceiveNotificationResponse(const Value& userInfo, const std::function<void()>& completion) = 0;
};

}  // namespace pf
