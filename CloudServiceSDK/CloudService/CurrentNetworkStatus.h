#pragma once
// Whether the device can reach the internet, asked afresh on every call. While the debug
// switch is on, the network counts as unreachable.

namespace qv {

class CurrentNetworkStatus {
public:
    CurrentNetworkStatus() = delete;

    static bool reachable();
    static bool isEnableWIFI();
    static void setDebug(bool on);
};

}  // namespace qv
