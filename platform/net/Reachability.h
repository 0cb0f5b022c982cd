#pragma once
// Network reachability read from the Linux kernel.
//
// The internet connection (and a named host, which is judged by the same route) is reachable
// when a non-loopback default route exists in /proc/net/route or /proc/net/ipv6_route. Its
// kind follows the route's interface: cellular-style names (wwan*, ppp*, rmnet*) count as the
// mobile network; any other interface counts as Wi-Fi, the local network a phone would use
// (wireless ones are those named "wl*" or having /sys/class/net/<if>/wireless).
// Local Wi-Fi is reachable when a non-loopback, non-cellular interface is up.
//
// A started notifier checks every kCheckIntervalSeconds on pf::Clock and, on a change, posts
// kReachabilityChangedNotification (object: the Reachability) on the main queue. Tests force
// a status process-wide; running notifiers see a forced change at once.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

class Thread;

inline constexpr std::string_view kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

class Reachability : public std::enable_shared_from_this<Reachability> {
public:
    enum class Status { notReachable, reachableViaWiFi, reachableViaWWAN };
    enum class Target { internet, localWiFi, host };

    static constexpr double kCheckIntervalSeconds = 2.0;

    static std::shared_ptr<Reachability> forInternetConnection();
    static std::shared_ptr<Reachability> forLocalWiFi();
    static std::shared_ptr<Reachability> withHostName(std::string hostName);
    ~Reachability();
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    Status currentStatus() const;
    bool isReachable() const { return currentStatus() != Status::notReachable; }
    Target target() const { return target_; }
    const std::string& hostName() const { return hostName_; }

    // Starts the periodic check (once); stopNotifier() ends it and joins its thread.
    bool startNotifier();
    void stopNotifier();

    static void forceStatus(Status status);
    static void clearForcedStatus();

    // The kernel's view, split out so that it can be read from any route tables.
    // The interface of the first usable default route, if any.
    static std::optional<std::string> defaultRouteInterface(std::string_view ipv4Routes, std::string_view ipv6Routes);
    static bool isCellularInterface(std::string_view name);
    static bool isWirelessInterface(const std::string& name);

private:
    Reachability(Target target, std::string hostName);
    void checkNow();
    static void notifyAllNotifiers();

    const Target target_;
    const std::string hostName_;
    std::mutex notifierLock_;
    std::unique_ptr<Thread> notifier_;
    std::optional<Status> lastStatus_;  // guarded by notifierLock_
};

}  // namespace pf
