/*
 * Checks date formatting, HTTP date parsing, calendar arithmetic and time zone lookups around one
 * fixed instant. Most expectations are that instant seen from different zones, so a wrong offset
 * shows up as a wrong hour. The default zone is process-wide state: tests that depend on it use a
 * fixture that sets it before the body and resets it afterwards. Expected values are written out
 * by hand, so they do not depend on the code being tested.
 */
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"

#include <gtest/gtest.h>

using namespace pf;

namespace {

// 1994-11-06 08:49:37 GMT, a Sunday.
constexpr double sample = 784111777;

// Tokyo is nine hours ahead of GMT without daylight saving, so 08:49:37 GMT reads 17:49:37 here. A
// result computed in GMT by mistake therefore cannot pass. If the zone cannot be set, the fatal
// assertion in SetUp keeps the test body from running.
class InTokyo : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(TimeZone::setDefault("Asia/Tokyo")); }
    void TearDown() override { TimeZone::resetDefault(); }
};

}  // namespace

TEST_F(InTokyo, FormatsPatternsInTheDeviceZoneUnlessTold) {
    struct Case {
        const char* pattern;
        // An empty zone name stands for the device zone, which is Tokyo in this fixture.
        const char* zone;
        const char* expected;
    };
    const Case cases[] = {
        {"yyyyMMddHHmmss", "", "19941106174937"},
        {"yyyy/MM/dd", "", "1994/11/06"},
        {"yyyy-MM-dd HH:mm:ss", "GMT", "1994-11-06 08:49:37"},
        {"EEE',' dd MMM yyyy HH':'mm':'ss 'GMT'", "GMT", "Sun, 06 Nov 1994 08:49:37 GMT"},
    };
    for (const Case& c : cases) {
        DateFormatter formatter(c.pattern);
        formatter.setTimeZone(c.zone);
        EXPECT_EQ(formatter.stringFromDate(Date(sample)), c.expected) << c.pattern;
        auto parsed = formatter.dateFromString(c.expected);
        ASSERT_TRUE(parsed) << c.pattern;
        // The parsed date is compared by formatting it again, because a pattern such as
        // "yyyy/MM/dd" drops the time and cannot give the sample instant back.
        EXPECT_EQ(formatter.stringFromDate(*parsed), c.expected) << c.pattern;
    }
    EXPECT_EQ(DateFormatter("yyyyMMddHHmmss").dateFromString("19941106174937"), Date(sample));
    DateFormatter strict("yyyy/MM/dd");
    // The whole text has to match the pattern; a valid date followed by more text is not accepted.
    EXPECT_FALSE(strict.dateFromString("1994/11/06 extra"));
    // Parsing refuses month 13, whereas Calendar::date below rolls it over into the next year.
    EXPECT_FALSE(strict.dateFromString("1994/13/40"));
    EXPECT_FALSE(strict.dateFromString(""));
}

TEST(DateFormatter, HttpDatesInAllThreeForms) {
    EXPECT_EQ(DateFormatter::rfc1123String(Date(sample)), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(DateFormatter::rfc1123String(Date(0)), "Thu, 01 Jan 1970 00:00:00 GMT");
    // A second's text is kept: later in the same second it stays, the next second has its own.
    EXPECT_EQ(DateFormatter::rfc1123String(Date(sample + 0.75)), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(DateFormatter::rfc1123String(Date(sample + 1)), "Sun, 06 Nov 1994 08:49:38 GMT");
    // The forms are RFC 1123, RFC 850 with a two-digit year, and asctime, which pads the day with
    // a space and names no zone.
    for (const char* text : {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994"}) {
        EXPECT_EQ(DateFormatter::parseHttpDate(text), Date(sample)) << text;
    }
    // Two-digit years need a century: 09 becomes 2009 here, while 94 above becomes 1994.
    EXPECT_EQ(DateFormatter::parseHttpDate("Thursday, 01-Jan-09 00:00:00 GMT"), Date(1230768000));
    // The cases are an empty text, a missing zone, a day February does not have, an unknown month,
    // hour 25 and trailing text.
    for (const char* bad : {"", "Sun, 06 Nov 1994 08:49:37", "Sun, 31 Feb 1994 08:49:37 GMT",
                            "Sun, 06 Foo 1994 08:49:37 GMT", "Sun, 06 Nov 1994 25:49:37 GMT",
                            "Sun, 06 Nov 1994 08:49:37 GMT trailing"}) {
        EXPECT_FALSE(DateFormatter::parseHttpDate(bad)) << bad;
    }
}

TEST_F(InTokyo, CalendarComponentsAndArithmetic) {
    Calendar calendar;
    DateComponents parts = calendar.components(Date(sample));
    EXPECT_EQ(parts.year, 1994);
    EXPECT_EQ(parts.month, 11);
    EXPECT_EQ(parts.day, 6);
    EXPECT_EQ(parts.hour, 17);
    EXPECT_EQ(parts.weekday, 1);  // Sunday
    EXPECT_EQ(Calendar("GMT").components(Date(sample)).hour, 8);

    Date jan31 = *calendar.date({2024, 1, 31, 12, 0, 0});
    EXPECT_EQ(calendar.components(calendar.addingMonths(jan31, 1)).day, 29);  // leap year clamp
    // Two months back from 31 January is November 2023, which has 30 days. Without clamping the
    // day, the result would spill into December.
    EXPECT_EQ(calendar.components(calendar.addingMonths(jan31, -2)).month, 11);
    EXPECT_EQ(calendar.addingDays(jan31, 1).secondsSince(jan31), 86400);
    Date start = calendar.startOfDay(jan31);
    EXPECT_EQ(calendar.components(start).hour, 0);
    EXPECT_EQ(jan31.secondsSince(start), 12 * 3600);
    EXPECT_TRUE(calendar.isSameDay(start, jan31));
    EXPECT_EQ(calendar.components(*calendar.date({2024, 13, 1})).year, 2025);  // rolls over
    EXPECT_EQ(TimeZone::secondsFromGMT("", sample), 9 * 3600);
}

// A thread reuses its calendar between calls: the device zone's change, a named zone between
// two device-zone calls and the fields a previous call set must not carry over.
TEST_F(InTokyo, CalendarsFollowTheZoneAndKeepNoFieldsBetweenCalls) {
    Calendar device;
    EXPECT_EQ(device.components(Date(sample)).hour, 17);
    // New York is on winter time on this date, five hours behind GMT, so 08:49 becomes 03:49.
    EXPECT_EQ(Calendar("America/New_York").components(Date(sample)).hour, 3);
    EXPECT_EQ(device.components(Date(sample)).hour, 17);
    ASSERT_TRUE(TimeZone::setDefault("Europe/London"));
    // The calendar was created while Tokyo was the default, so it must look the zone up at each
    // call and not keep the one it started with.
    EXPECT_EQ(device.components(Date(sample)).hour, 8);
    const Date noon = *device.date({2024, 2, 29, 12, 30, 15});
    // Midnight lies 45015 seconds before 12:30:15, and London is on GMT in February, so no clock
    // change falls in between.
    EXPECT_EQ(device.startOfDay(noon).secondsSince1970, noon.secondsSince1970 - (12 * 3600 + 30 * 60 + 15));
    // startOfDay has just worked with a time of 00:00:00; zeros left over from it would show up in
    // the minute and second.
    const DateComponents after = device.components(Date(sample));
    EXPECT_EQ(after.year, 1994);
    EXPECT_EQ(after.minute, 49);
    EXPECT_EQ(after.second, 37);
}

TEST(TimeZone, UnknownZonesAreRefused) {
    std::string before = TimeZone::defaultIdentifier();
    EXPECT_FALSE(TimeZone::setDefault("Mars/Olympus"));
    EXPECT_EQ(TimeZone::defaultIdentifier(), before);
    // Daylight saving: New York is 5 hours behind in winter, 4 in summer.
    EXPECT_EQ(TimeZone::secondsFromGMT("America/New_York", 1704067200), -5 * 3600);
    // The two instants are 1 January and 1 July 2024, so the offset has to depend on the date
    // asked about and not only on the zone.
    EXPECT_EQ(TimeZone::secondsFromGMT("America/New_York", 1719792000), -4 * 3600);
}
