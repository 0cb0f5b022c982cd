#pragma once
// A point in time: seconds since 1970-01-01 00:00:00 UTC. Formatting lives in DateFormatter.

#include <compare>

namespace pf {

struct Date {
    // Where property lists and archives count their dates from: 2001-01-01 00:00:00 UTC.
    static constexpr double kSecondsFrom1970To2001 = 978307200.0;

    double secondsSince1970 = 0;

    constexpr Date() = default;
    constexpr explicit Date(double seconds) : secondsSince1970(seconds) {}

    // The current time as the injectable clock sees it.
    static Date now();

    constexpr Date addingSeconds(double seconds) const { return Date(secondsSince1970 + seconds); }
    constexpr double secondsSince(Date other) const { return secondsSince1970 - other.secondsSince1970; }

    constexpr auto operator<=>(const Date&) const = default;
};

}  // namespace pf
