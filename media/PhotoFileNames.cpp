/*
 * Turns the clock into file names, keeping the last millisecond handed out under one lock so that
 * names stay distinct across threads.
 */
#include "media/PhotoFileNames.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace qv {

namespace {

std::mutex namesLock;
int64_t lastHandedOut = std::numeric_limits<int64_t>::min();  // guarded by namesLock

}  // namespace

std::string PhotoFileNames::next() {
    const auto now = static_cast<int64_t>(std::floor(pf::Clock::currentTime() * 1000));
    int64_t chosen = 0;
    {
        std::lock_guard lock(namesLock);
        // With 1000 handed out last, a call at 1000 or, after a clock step back, at 990 gets 1001;
        // a call at 1005 gets 1005. The minimum value stands for nothing handed out yet.
        chosen = lastHandedOut == std::numeric_limits<int64_t>::min() ? now : std::max(now, lastHandedOut + 1);
        lastHandedOut = chosen;
    }
    return nameAt(chosen);
}

void PhotoFileNames::forgetHandedOutForTesting() {
    std::lock_guard lock(namesLock);
    lastHandedOut = std::numeric_limits<int64_t>::min();
}

std::string PhotoFileNames::nameAt(int64_t millisecondsSince1970) {
    // The middle of the millisecond, so that rounding never lands in the one before.
    return Path::fileNameFromTime((static_cast<double>(millisecondsSince1970) + 0.5) / 1000.0);
}

}  // namespace qv
