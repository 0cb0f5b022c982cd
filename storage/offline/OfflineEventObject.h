#pragma once
// One request to an offline job, as a notification made it: the event code, the poster and
// the notification's user information. A plain value.

#include "platform/foundation/Value.h"

#include <cstdint>

namespace qv {

struct OfflineEventObject {
    enum Code : int32_t { kNone = 0, kSwitchOn = 1, kSwitchOff = 2, kStartDownload = 3 };

    int32_t event = kNone;
    const void* object = nullptr;  // the poster, never dereferenced
    pf::Value userInfo;
};

}  // namespace qv
