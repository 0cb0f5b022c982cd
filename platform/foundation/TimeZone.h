#pragma once
// The device time zone. It is the system's zone unless set (tests: "Asia/Tokyo").

#include <string>
#include <string_view>

namespace pf {

// Posted (no object) on the calling thread when the device zone changes.
inline constexpr std::string_view kSystemTimeZoneDidChangeNotification = "NSSystemTimeZoneDidChangeNotification";

class TimeZone {
public:
    // Olson identifier of the device zone ("Asia/Tokyo", "GMT"...).
    static std::string defaultIdentifier();
    // Unknown identifiers are refused (false) and change nothing. A change of the zone posts
    // kSystemTimeZoneDidChangeNotification.
    static bool setDefault(const std::string& identifier);
    // Back to the system's zone.
    static void resetDefault();
    static bool isKnown(const std::string& identifier);
    // Seconds east of GMT in the given zone at the given time (seconds since 1970).
    static int secondsFromGMT(const std::string& identifier, double secondsSince1970);
};

}  // namespace pf
