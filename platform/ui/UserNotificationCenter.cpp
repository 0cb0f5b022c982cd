#include "platform/ui/UserNotificationCenter.h"

#include "platform/time/DispatchQueue.h"

namespace pf {

UserNotificationCenter& UserNotificationCenter::current() {
    static auto* center = new UserNotificationCenter;  // leaked on purpose: lives as long as the process
    return *center;
}

void UserNotificationCenter::requestAuthorization(unsigned options, Completion completion) {
    ++requests_;
    lastOptions_ = options;
    const bool granted = granted_.load();
    globalQueue()->async([this, completion = std::move(completion), granted] {
        if (completion) completion(granted);
        ++answers_;
    });
}

void UserNotificationCenter::reset() {
    granted_ = true;
    requests_ = 0;
    answers_ = 0;
    lastOptions_ = 0;
}

}  // namespace pf
