/*
 * Checks the form of random identifiers, the exact value of identifiers derived from a text and
 * the time, and the MD5 digest as hex text. Random ones can only be matched against a pattern. For
 * the derived ones the clock and the time zone are fixed first, so the digest can be compared as a
 * constant.
 */
#include "common/IdentifierHelpers.h"
#include "common/MD5Digest.h"

#include "platform/foundation/TimeZone.h"
#include "platform/time/VirtualClock.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace qv;

TEST(IdentifierHelpers, UuidAndShortRequestIdTexts) {
    const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    const std::string first = makeUUIDString();
    EXPECT_TRUE(std::regex_match(first, uuid)) << first;
    EXPECT_NE(first, makeUUIDString());
    for (int i = 0; i < 20; ++i) {
        const std::string id = makeShortRequestId();
        EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}"))) << id;
    }
}

TEST(IdentifierHelpers, DeviceIdIsPrefixAndDigestOfTextAndLocalTime) {
    auto clock = std::make_shared<pf::VirtualClock>();  // 2026-01-01 00:00:00 UTC
    pf::ScopedClockOverride useClock(clock);
    // The local time goes into the digest: midnight UTC is 09:00 in Tokyo, hence 090000 in the
    // hashed text.
    ASSERT_TRUE(pf::TimeZone::setDefault("Asia/Tokyo"));

    // MD5 of "ABCD-1234 20260101090000 QuorvaneClient".
    EXPECT_EQ(makeDeviceIdText("dc03", "ABCD-1234"), "dc03C5B5251E80FDD0A73C9BFB0FD9580EE9");
    // Another prefix with the same digest: the prefix is put in front and is not hashed.
    EXPECT_EQ(makePostNameText("mem", "ABCD-1234"), "memC5B5251E80FDD0A73C9BFB0FD9580EE9");
    // Time counts in whole seconds. Half a second later the digest is unchanged; the next half
    // reaches 09:00:01 and gives a new one.
    clock->advance(0.5);
    EXPECT_EQ(makeDeviceIdText("dc03", "ABCD-1234"), "dc03C5B5251E80FDD0A73C9BFB0FD9580EE9");
    clock->advance(0.5);
    EXPECT_EQ(makeDeviceIdText("dc04", "ABCD-1234"), "dc044009824AA701A243CC5FF6430B62CA81");

    const std::string id = makeDeviceIdText("dc03", makeUUIDString());
    EXPECT_TRUE(std::regex_match(id, std::regex("dc03[0-9A-F]{32}"))) << id;
    // The default zone is shared by the whole process, so it is put back for later tests.
    pf::TimeZone::resetDefault();
}

TEST(MD5Digest, HexOfBytesAndAsciiText) {
    EXPECT_EQ(MD5DigestString(pf::Bytes{}), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(MD5DigestString(std::string_view("")), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(MD5DigestString(std::string_view("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(MD5DigestString(pf::Bytes{'a', 'b', 'c'}), "900150983cd24fb0d6963f7d28e17f72");
    // Text beyond ASCII gets no digest at all, while the bytes overload takes raw bytes.
    EXPECT_EQ(MD5DigestString(std::string_view("ab日")), std::nullopt);
}

}  // namespace
