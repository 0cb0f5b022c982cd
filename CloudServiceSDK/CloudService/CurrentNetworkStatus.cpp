#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"

#include "platform/net/Reachability.h"

#include <atomic>

namespace qv {

namespace {

std::atomic<bool> debugSwitch{false};

}  // namespace

bool CurrentNetworkStatus::reachable() {
    if (debugSwitch) return false;
    return pf::Reachability::forInternetConnection()->isReachable();
}

bool CurrentNetworkStatus::isEnableWIFI() { return pf::Reachability::forLocalWiFi()->isReachable(); }

void CurrentNetworkStatus::setDebug(bool on) { debugSwitch = on; }

}  // namespace qv
