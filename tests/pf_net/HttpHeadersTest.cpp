/*
 * Checks the header list in two respects: names are looked up without regard to case while every
 * added value and the order of fields are kept, and the validity tests refuse what would break a
 * header line apart. The checks are pure calls with no network.
 */
#include "platform/net/HttpHeaders.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

using pf::HttpHeaders;

TEST(HttpHeaders, LookupIgnoresCaseAndKeepsEveryValue) {
    HttpHeaders headers;
    headers.add("Set-Cookie", "a=1");
    headers.add("Content-Length", "5");
    headers.add("set-cookie", "b=2");
    EXPECT_EQ(headers.value("SET-COOKIE"), "a=1");
    EXPECT_EQ(headers.values("Set-Cookie"), (std::vector<std::string>{"a=1", "b=2"}));
    EXPECT_EQ(headers.toStringMap().at("Set-Cookie"), "a=1, b=2");

    headers.set("SET-COOKIE", "c=3");
    ASSERT_EQ(headers.size(), 2u);
    // Both cookie fields collapse into one at the place of the first, and the field takes the
    // spelling given to set().
    EXPECT_EQ(headers.fields()[0], (HttpHeaders::Field{"SET-COOKIE", "c=3"})) << "set replaces in place";
    headers.remove("content-length");
    EXPECT_FALSE(headers.contains("Content-Length"));
    EXPECT_EQ(headers.value("Missing"), std::nullopt);
}

TEST(HttpHeaders, OnlyTokensAndSingleLineValuesAreValid) {
    for (const char* name : {"X-Device-Id", "x_xqs_under_score", "Authorization"}) {
        EXPECT_TRUE(HttpHeaders::isValidName(name)) << name;
    }
    for (const char* name : {"", "Bad Name", "X:Y", "Ümlaut", "X\r\n"}) {
        EXPECT_FALSE(HttpHeaders::isValidName(name)) << name;
    }
    // Every byte: a name's character exactly when RFC 9110 lists it.
    const std::string_view punctuation = "!#$%&'*+-.^_`|~";
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        // Bytes from 128 up are kept away from isalnum, whose answer for them depends on the
        // locale.
        const bool token = (byte < 128 && std::isalnum(byte) != 0) || (byte != 0 && punctuation.find(c) != std::string_view::npos);
        EXPECT_EQ(HttpHeaders::isValidName(std::string(1, c)), token) << byte;
    }
    EXPECT_TRUE(HttpHeaders::isValidValue("日本語 text, with; punctuation"));
    EXPECT_TRUE(HttpHeaders::isValidValue(""));
    // The explicit length of 3 keeps the zero byte inside the string; without it the value would
    // end after "a".
    for (std::string value : {std::string("a\rb"), std::string("a\nb"), std::string("a\0b", 3)}) {
        EXPECT_FALSE(HttpHeaders::isValidValue(value));
    }
}
