#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"

#include "platform/net/Reachability.h"

#include <atomic>
#include <memory>

namespace qv {

namespace {

std::atomic<bool> debugSwitch{false};

}  // namespace

bool CurrentNetworkStatus::reachable() {
    if (debugSwitch) return false;
    // Asked after every answer: one watcher serves them all (its look is read-only). It is never
    // destroyed, so a worker still asking while the process exits finds it whole.
    static const auto* const internet = new std::shared_ptr<pf::Reachability>(pf::Reachability::forInternetConnection());
    return (*internet)->isReachable();
}

bool CurrentNetworkStatus::isEnableWIFI() { return pf::Reachability::forLocalWiFi()->isReachable(); }

void CurrentNetworkStatus::setDebug(bool on) { debugSwitch = on; }

}  // namespace qv
