/*
 * Checks Base64 in both directions, for the standard alphabet and for a second, custom one.
 * Encoding is compared with fixed texts, including the line break that follows a full line;
 * decoding is fed gaps, stray characters and cut-off groups. The last test joins the two by
 * sending the same bytes through encoder and decoder and expecting them back.
 */
#include "common/Base64EncDec.h"
#include "support/TestBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qv::Base64EncDec;

using qvtest::bytesOf;

TEST(Base64EncDec, EncodesGroupsWithPadding) {
    EXPECT_EQ(Base64EncDec::stringEncodedWithBase64({}), "");
    EXPECT_EQ(Base64EncDec::stringEncodedWithBase64(bytesOf("M")), "TQ==");
    EXPECT_EQ(Base64EncDec::stringEncodedWithBase64(bytesOf("Ma")), "TWE=");
    EXPECT_EQ(Base64EncDec::stringEncodedWithBase64(bytesOf("Man")), "TWFu");
    // The bits 11111011 11111111 split into 62, 63 and 60, so the two last symbols of the alphabet
    // and "8" appear, then one padding sign.
    EXPECT_EQ(Base64EncDec::stringEncodedWithBase64(pf::Bytes{0xFB, 0xFF}), "+/8=");
}

TEST(Base64EncDec, BreaksLinesAfterEvery76Characters) {
    // 57 bytes make 19 groups of 4, exactly 76 characters. The break follows at once, even with no
    // data left.
    const std::string full = Base64EncDec::stringEncodedWithBase64(pf::Bytes(57, 0));
    EXPECT_EQ(full, std::string(76, 'A') + "\r\n");

    const std::string padded = Base64EncDec::stringEncodedWithBase64(pf::Bytes(58, 0));
    EXPECT_EQ(padded, std::string(76, 'A') + "\r\nAA==");

    // 56 bytes end in one padding "=" as the 76th character: no line break after it.
    const std::string lastPadding = Base64EncDec::stringEncodedWithBase64(pf::Bytes(56, 0));
    EXPECT_EQ(lastPadding, std::string(75, 'A') + "=");

    // 55 bytes are 18 full groups (72 characters), then two characters and two padding signs. The
    // line is 76 long, but it ends in padding and gets no break.
    const std::string twoPadding = Base64EncDec::stringEncodedWithBase64(pf::Bytes(55, 0));
    EXPECT_EQ(twoPadding, std::string(74, 'A') + "==");

    const std::string twoLines = Base64EncDec::stringEncodedWithBase64(pf::Bytes(114, 0));
    EXPECT_EQ(twoLines, std::string(76, 'A') + "\r\n" + std::string(76, 'A') + "\r\n");
}

TEST(Base64EncDec, DecodesSkippingForeignBytesAndStoppingAtPadding) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    // Decoding ends at the first "=", so the second group in "TWFu=TWFu" is ignored. An unpadded
    // rest still yields its whole bytes: "TWF" holds 18 bits and gives two, while "T" holds 6 and
    // gives none. Empty text is a valid, empty result.
    const Case cases[] = {
        {"TWFu", "Man"},       {"TW\r\nFu", "Man"},   {"TWE=", "Ma"},     {"TQ==", "M"},
        {"TWFu=TWFu", "Man"},  {"T W*F u", "Man"},    {"TWF", "Ma"},      {"T", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const auto decoded = Base64EncDec::dataWithBase64String(c.text);
        ASSERT_TRUE(decoded.has_value()) << c.text;
        EXPECT_EQ(*decoded, bytesOf(c.bytes)) << c.text;
    }
}

TEST(Base64EncDec, RefusesNonAsciiTextButSkipsHighBytesOfCStrings) {
    EXPECT_FALSE(Base64EncDec::dataWithBase64String("TWFu\xC3\xA9").has_value());
    // The literal is split because "F" is a hex digit and would otherwise be read as part of the
    // escape before it. The length of 6 counts the two high bytes, which are skipped.
    EXPECT_EQ(Base64EncDec::dataWithBase64CString("TW\xC3\xA9" "Fu", 6), bytesOf("Man"));
    EXPECT_TRUE(Base64EncDec::dataWithBase64CString("TWFu", 0).empty());
    EXPECT_TRUE(Base64EncDec::dataWithBase64CString("TWFu", -3).empty());
    // The length wins over the terminator: the first 4 characters alone are read.
    EXPECT_EQ(Base64EncDec::dataWithBase64CString("TWFuTWFu", 4), bytesOf("Man"));
}

TEST(Base64EncDec, IndexOfCharacter) {
    EXPECT_EQ(Base64EncDec::indexOfBase64Char('A'), 0);
    EXPECT_EQ(Base64EncDec::indexOfBase64Char('a'), 26);
    EXPECT_EQ(Base64EncDec::indexOfBase64Char('0'), 52);
    EXPECT_EQ(Base64EncDec::indexOfBase64Char('/'), 63);
    EXPECT_EQ(Base64EncDec::indexOfBase64Char('='), -1);
    EXPECT_EQ(Base64EncDec::indexOfBase64Char(0), -1);
    // The argument is negative here as a signed value; the answer is -1, as for other characters
    // outside the alphabet.
    EXPECT_EQ(Base64EncDec::indexOfBase64Char(static_cast<signed char>(0xC3)), -1);
}

TEST(Base64EncDec, RoundTripsInBothAlphabets) {
    pf::Bytes all;
    for (int i = 0; i < 256 * 3; ++i) {
        // 7 shares no factor with 256, so each run of 256 steps produces every byte value once, in
        // mixed order.
        all.push_back(static_cast<uint8_t>(i * 7));
    }
    // The sizes cover each remainder of 3, both sides of the 57-byte line and texts of several
    // lines, whose breaks the decoder has to skip.
    for (size_t size : {0u, 1u, 2u, 3u, 56u, 57u, 58u, 300u, 768u}) {
        const pf::Bytes data(all.begin(), all.begin() + static_cast<long>(size));
        EXPECT_EQ(Base64EncDec::dataWithBase64String(Base64EncDec::stringEncodedWithBase64(data)), data) << size;
        const std::string custom = Base64EncDec::stringEncodedWithCustBase64(data);
        EXPECT_EQ(Base64EncDec::dataWithCustBase64String(custom), data) << size;
    }
    EXPECT_NE(Base64EncDec::stringEncodedWithCustBase64(bytesOf("Man")), "TWFu");
    EXPECT_EQ(Base64EncDec::indexOfCustBase64Char('0'), 0);
}

}  // namespace
