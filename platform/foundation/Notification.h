#pragma once
// A posted notification: its name, the optional sender (by identity only) and details.

#include "platform/foundation/Value.h"

#include <string>

namespace pf {

struct Notification {
    std::string name;
    const void* object = nullptr;  // the sender's identity; never dereferenced
    Value userInfo;                // a dictionary, or null
};

}  // namespace pf
