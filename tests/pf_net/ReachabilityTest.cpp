/*
 * Checks reachability in two parts. The first feeds route-table text straight to the parser and
 * compares the interface name it picks, so the machine's real network plays no role. The second
 * forces a status and follows it through the notifier, the notification center and the main run
 * loop to an observer.
 */
#include "platform/net/Reachability.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/time/RunLoop.h"

#include <gtest/gtest.h>

using pf::Reachability;
using Status = pf::Reachability::Status;

TEST(Reachability, DefaultRouteIsReadFromTheKernelTables) {
    // Columns follow the Linux IPv4 route table. A default route has destination and mask all
    // zero; in the flags, bit 1 means up and bit 2 means gateway, so 0003 is a usable gateway
    // route.
    const std::string ipv4Header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    const std::string ipv4Default = ipv4Header +
                                    "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
                                    "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
    const std::string ipv4NoDefault = ipv4Header + "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    // Flags 0002 keep the gateway bit but lack the up bit, so this default route must not count.
    const std::string ipv4DefaultDown = ipv4Header + "eth0\t00000000\t0100A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n";
    // Up and with an all-zero destination and mask, so only the interface name lo rules it out.
    const std::string ipv4Loopback = ipv4Header + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";
    const std::string zeros(32, '0');
    const std::string ipv6Reject = zeros + " 00 " + zeros + " 00 " + zeros + " ffffffff 00000001 00000000 00200200       lo\n";
    const std::string ipv6Wifi = ipv6Reject + zeros + " 00 " + zeros + " 00 fe800000000000000000000000000001 00000400 00000001 00000000 00000003   wlp2s0\n";

    struct Case {
        const char* what;
        std::string ipv4;
        std::string ipv6;
        std::optional<std::string> interface;
    };
    const Case cases[] = {
        {"IPv4 default route", ipv4Default, "", "eth0"},
        {"only a local network route", ipv4NoDefault, "", std::nullopt},
        {"default route not up", ipv4DefaultDown, "", std::nullopt},
        {"loopback alone", ipv4Loopback, ipv6Reject, std::nullopt},
        {"IPv6 default route", ipv4NoDefault, ipv6Wifi, "wlp2s0"},
        {"empty tables", "", "", std::nullopt},
        {"garbage", "x\ny z\n", "1 2 3\n", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Reachability::defaultRouteInterface(c.ipv4, c.ipv6), c.interface) << c.what;
    }
    EXPECT_TRUE(Reachability::isCellularInterface("wwan0"));
    EXPECT_FALSE(Reachability::isCellularInterface("eth0"));
    EXPECT_TRUE(Reachability::isWirelessInterface("wlan0"));
}

namespace {

// Forces a status for one test and always clears it afterwards.
struct ForcedStatus {
    // The status is forced through a static call rather than on one object, so it would leak into
    // later tests; the destructor also runs when an ASSERT returns early.
    explicit ForcedStatus(Status status) { Reachability::forceStatus(status); }
    ~ForcedStatus() { Reachability::clearForcedStatus(); }
};

}  // namespace

TEST(Reachability, ForcedChangesArePostedOnTheMainQueue) {
    ForcedStatus offline(Status::notReachable);
    auto internet = Reachability::forInternetConnection();
    EXPECT_FALSE(internet->isReachable());
    ASSERT_TRUE(internet->startNotifier());
    EXPECT_FALSE(internet->startNotifier()) << "one notifier per object";

    std::vector<Status> seen;
    // Declared after seen, so it is destroyed first, while the vector its callback captures by
    // reference still exists.
    pf::ScopedObserver observer(pf::NotificationCenter::defaultCenter(),
                                pf::NotificationCenter::defaultCenter().addObserver(
                                    std::string(pf::kReachabilityChangedNotification), internet.get(),
                                    [&](const pf::Notification& n) {
                                        EXPECT_TRUE(pf::RunLoop::isMainThread());
                                        // The status is read at delivery, not when it was forced,
                                        // so the first change is awaited before the next is made.
                                        seen.push_back(static_cast<const Reachability*>(n.object)->currentStatus());
                                    }));
    // Delivery needs this thread's loop to turn; the timeout makes a missing notification fail
    // instead of hang.
    auto runUntilSeen = [&](size_t count) {
        return pf::RunLoop::current()->runUntil([&] { return seen.size() >= count; }, 5);
    };

    Reachability::forceStatus(Status::reachableViaWWAN);
    ASSERT_TRUE(runUntilSeen(1));
    EXPECT_EQ(seen.back(), Status::reachableViaWWAN);
    EXPECT_TRUE(internet->isReachable());

    Reachability::forceStatus(Status::reachableViaWWAN);  // no change, no notification
    Reachability::forceStatus(Status::notReachable);
    ASSERT_TRUE(runUntilSeen(2));
    EXPECT_EQ(seen, (std::vector<Status>{Status::reachableViaWWAN, Status::notReachable}));

    internet->stopNotifier();
    Reachability::forceStatus(Status::reachableViaWiFi);
    // An absent notification cannot be waited for, so the loop runs briefly to let a stray one
    // arrive.
    pf::RunLoop::current()->runFor(0.05);
    EXPECT_EQ(seen.size(), 2u) << "a stopped notifier posts nothing";
    EXPECT_EQ(Reachability::forLocalWiFi()->currentStatus(), Status::reachableViaWiFi);
}
