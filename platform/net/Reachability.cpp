/*
 * Derives network status from the kernel's routing tables and interface states, and announces
 * changes as notifications. A query first honours a process-wide forced status, then looks either
 * for a local interface that is up or for the interface of the default route. Each started object
 * has a thread that repeats the query at a fixed interval and posts on the main queue when the
 * result differs from the last one. A registry of weak references lets a change of the forced
 * status trigger the same check at once in every started object.
 */
#include "platform/net/Reachability.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/time/Clock.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/Thread.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace pf {

namespace {

constexpr unsigned kRouteUp = 0x0001;
constexpr unsigned kRouteReject = 0x0200;

std::mutex registryLock;
std::vector<std::weak_ptr<Reachability>> notifiers;  // guarded by registryLock

std::mutex forcedLock;
std::optional<Reachability::Status> forced;  // guarded by forcedLock

// Returns a copy taken under the lock, so callers work on it without holding forcedLock.
std::optional<Reachability::Status> forcedStatus() {
    std::lock_guard guard(forcedLock);
    return forced;
}

// Text that is not hexadecimal yields 0, which lacks kRouteUp, so a row with unreadable flags is
// never taken as a route.
unsigned hexValue(const std::string& text) {
    try {
        return static_cast<unsigned>(std::stoul(text, nullptr, 16));
    } catch (...) {
        return 0;
    }
}

bool isLoopback(std::string_view name) { return name == "lo" || name.starts_with("lo:"); }

// /proc/net/route: "Iface Destination Gateway Flags ..." with a header line.
std::optional<std::string> ipv4Default(std::string_view table) {
    std::istringstream lines{std::string(table)};
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string interface, destination, gateway, flags;
        fields >> interface >> destination >> gateway >> flags;
        unsigned bits = hexValue(flags);
        // Flags "0003" give 3: the up bit is set and 0x0200 is clear, so the row qualifies. "0201"
        // is up too, but its reject bit rules it out. The first qualifying row wins.
        if (destination == "00000000" && (bits & kRouteUp) && !(bits & kRouteReject) && !isLoopback(interface)) {
            return interface;
        }
    }
    return std::nullopt;
}

// /proc/net/ipv6_route: destination, prefix length, source, source length, next hop,
// metric, reference count, use count, flags, interface; no header.
std::optional<std::string> ipv6Default(std::string_view table) {
    std::istringstream lines{std::string(table)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> parts;
        for (std::string part; fields >> part;) {
            parts.push_back(part);
        }
        // Indexes up to 9 are read below, so shorter rows must be dropped here.
        if (parts.size() < 10) {
            continue;
        }
        unsigned bits = hexValue(parts[8]);
        // A default route has prefix length 00 as well as an all-zero destination; zeros with a
        // longer prefix name a specific address or network.
        bool isDefault = parts[1] == "00" && std::all_of(parts[0].begin(), parts[0].end(), [](char c) { return c == '0'; });
        if (isDefault && (bits & kRouteUp) && !(bits & kRouteReject) && !isLoopback(parts[9])) {
            return parts[9];
        }
    }
    return std::nullopt;
}

// An unreadable file becomes empty text, which the callers treat as no route or an interface that
// is not up.
std::string readKernelText(const std::string& path) { return FileUtil::readText(path).value_or(""); }

// Everything that is not cellular counts as WiFi, so a wired "eth0" also gives reachableViaWiFi.
Reachability::Status statusOfInterface(const std::string& interface) {
    return Reachability::isCellularInterface(interface) ? Reachability::Status::reachableViaWWAN
                                                        : Reachability::Status::reachableViaWiFi;
}

bool anyLocalInterfaceUp() {
    auto names = FileUtil::list("/sys/class/net").value_or(std::vector<std::string>{});
    return std::any_of(names.begin(), names.end(), [](const std::string& name) {
        std::string state = readKernelText("/sys/class/net/" + name + "/operstate");
        // Testing the prefix tolerates a trailing newline in the file, while "unknown" and "down"
        // do not match.
        return !isLoopback(name) && !Reachability::isCellularInterface(name) && state.starts_with("up");
    });
}

}  // namespace

Reachability::Reachability(Target target, std::string hostName) : target_(target), hostName_(std::move(hostName)) {}

Reachability::~Reachability() { stopNotifier(); }

std::shared_ptr<Reachability> Reachability::forInternetConnection() {
    return std::shared_ptr<Reachability>(new Reachability(Target::internet, {}));
}

std::shared_ptr<Reachability> Reachability::forLocalWiFi() {
    return std::shared_ptr<Reachability>(new Reachability(Target::localWiFi, {}));
}

std::shared_ptr<Reachability> Reachability::withHostName(std::string hostName) {
    return std::shared_ptr<Reachability>(new Reachability(Target::host, std::move(hostName)));
}

std::optional<std::string> Reachability::defaultRouteInterface(std::string_view ipv4Routes,
                                                               std::string_view ipv6Routes) {
    // IPv4 takes precedence: with eth0 in the first table and wwan0 in the second, the result is
    // eth0.
    if (auto interface = ipv4Default(ipv4Routes)) {
        return interface;
    }
    return ipv6Default(ipv6Routes);
}

bool Reachability::isCellularInterface(std::string_view name) {
    return name.starts_with("wwan") || name.starts_with("ppp") || name.starts_with("rmnet");
}

bool Reachability::isWirelessInterface(const std::string& name) {
    return name.starts_with("wl") || FileUtil::exists("/sys/class/net/" + name + "/wireless");
}

// The host name plays no part here: a host target is judged by the default route, just like the
// internet target.
Reachability::Status Reachability::currentStatus() const {
    if (auto status = forcedStatus()) {
        return *status;
    }
    if (target_ == Target::localWiFi) {
        return anyLocalInterfaceUp() ? Status::reachableViaWiFi : Status::notReachable;
    }
    auto interface = defaultRouteInterface(readKernelText("/proc/net/route"), readKernelText("/proc/net/ipv6_route"));
    return interface ? statusOfInterface(*interface) : Status::notReachable;
}

// Returns false if already started. The object must be owned by a shared_ptr, as the factories
// ensure, because weak_from_this would otherwise be empty.
bool Reachability::startNotifier() {
    std::lock_guard guard(notifierLock_);
    if (notifier_) {
        return false;
    }
    // The baseline is set before the thread starts, so only later changes are announced, not the
    // initial status.
    lastStatus_ = currentStatus();
    notifier_ = std::make_unique<Thread>("reachability");
    std::weak_ptr<Reachability> weakSelf = weak_from_this();
    // The thread holds only a weak reference between checks, so a running notifier does not keep
    // its object alive.
    notifier_->start([weakSelf](std::stop_token stop) {
        while (Clock::sleepFor(kCheckIntervalSeconds, stop)) {
            if (auto self = weakSelf.lock()) {
                self->checkNow();
            }
        }
    });
    // The registry lock is taken while notifierLock_ is held; code holding registryLock must
    // therefore not take notifierLock_.
    std::lock_guard registryGuard(registryLock);
    notifiers.push_back(weakSelf);
    return true;
}

void Reachability::stopNotifier() {
    std::unique_ptr<Thread> notifier;
    {
        std::lock_guard guard(notifierLock_);
        // The thread is moved out so that the join happens without notifierLock_. A check in
        // progress needs that lock, and joining while holding it would deadlock.
        notifier = std::move(notifier_);
    }
    // Destroying the thread stops and joins it, or lets it finish on its own when this runs
    // on that thread (its last reference was dropped there).
    notifier.reset();
    std::lock_guard registryGuard(registryLock);
    std::erase_if(notifiers, [this](const std::weak_ptr<Reachability>& entry) {
        auto other = entry.lock();
        // When called from the destructor, this object's own entry has already expired, so the
        // first condition removes it; the second serves an explicit stop.
        return !other || other.get() == this;
    });
}

void Reachability::checkNow() {
    Status status = currentStatus();
    {
        std::lock_guard guard(notifierLock_);
        // A null notifier_ means stopped or never started, so nothing is posted. Comparing and
        // storing under one lock keeps two concurrent checks from announcing the same change
        // twice.
        if (!notifier_ || lastStatus_ == status) {
            return;
        }
        lastStatus_ = status;
    }
    std::weak_ptr<Reachability> weakSelf = weak_from_this();
    // The weak reference is resolved on the main queue, so an object destroyed in the meantime
    // posts nothing.
    mainQueue()->async([weakSelf] {
        if (auto self = weakSelf.lock()) {
            NotificationCenter::defaultCenter().post(std::string(kReachabilityChangedNotification), self.get());
        }
    });
}

void Reachability::notifyAllNotifiers() {
    // Strong references are collected under the lock but used and released after it. checkNow
    // takes notifierLock_, and dropping a last reference runs the destructor, which takes
    // registryLock itself.
    std::vector<std::shared_ptr<Reachability>> live;
    {
        std::lock_guard guard(registryLock);
        for (const auto& entry : notifiers) {
            if (auto notifier = entry.lock()) {
                live.push_back(std::move(notifier));
            }
        }
    }
    for (const auto& notifier : live) {
        notifier->checkNow();
    }
}

void Reachability::forceStatus(Status status) {
    {
        // The scope ends before the notifiers are checked because each check reads the forced
        // status through forcedLock again.
        std::lock_guard guard(forcedLock);
        forced = status;
    }
    notifyAllNotifiers();
}

void Reachability::clearForcedStatus() {
    {
        std::lock_guard guard(forcedLock);
        forced.reset();
    }
    // Objects now compare the real status with the forced one they last recorded, and announce it
    // only if it differs.
    notifyAllNotifiers();
}

}  // namespace pf
