/*
 * Feeds address strings to ServerOrigin::parse and compares each result with the expected scheme,
 * host and port, or with nullopt for a refusal.
 */
#include "storage/facade/ServerOrigin.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(ServerOrigin, SchemeHostAndPortOfAnAddress) {
    struct Case {
        const char* address;
        std::optional<ServerOrigin> origin;
    };
    // Scheme and host come back in lower case, a missing port becomes 80 for http and 443 for
    // https, and an IPv6 host keeps its brackets.
    const Case cases[] = {
        {"http://127.0.0.1:8080/UNTOKENREGIST/iPhone/abc", ServerOrigin{"http", "127.0.0.1", 8080}},
        {"HTTPS://Storage.Example.com/x", ServerOrigin{"https", "storage.example.com", 443}},
        {"http://host", ServerOrigin{"http", "host", 80}},
        {"http://[::1]:9000/a", ServerOrigin{"http", "[::1]", 9000}},
        {"http://user:pw@host:80/", std::nullopt},
        {"http://host:0/", std::nullopt},
        {"http://host:99999/", std::nullopt},
        {"http://host:8a/", std::nullopt},
        {"ftp://host/", std::nullopt},
        {"host:80/path", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ServerOrigin::parse(c.address), c.origin) << c.address;
}

}  // namespace
}  // namespace qv
