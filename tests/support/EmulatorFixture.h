/*
 * Gives each test its own in-process server: SetUp() parses the JSON configuration and starts the
 * server, and client() dials the port that start returned. signIn() turns the XML sign-in answer
 * into headers for later requests, and with() adds more to them. A test may call startServer()
 * again for another configuration; clients made before that keep the earlier port. The credential
 * and device id stand both in the constants and in the JSON text, so change them together.
 */
#pragma once
// A fresh emulator per test on an ephemeral loopback port with a temporary data folder,
// and a raw HTTP client to talk to it.

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <regex>
#include <string>

#include "server/FaultInjector.h"
#include "server/PolicyHeaders.h"
#include "server/Server.h"

namespace qvserver::testing {

inline constexpr const char* kCredential = "0123456789abcdef01234";
inline constexpr const char* kDevice = "dc03TESTDEVICE";

// The users differ on purpose: ann has a registered device, ben a quota of 100 bytes, and fay, sue
// and eve one non-active status each. In "Team" ben is a member but not an editor.
inline std::string testConfigJson() {
    return R"({
      "applicationCredential": "0123456789abcdef01234",
      "passwordChangeIV": "0123456789ABCDEF",
      "minPasswordLength": 6,
      "notice": {"seq": "7", "text": "Server maintenance tonight"},
      "policy": {"x-xqs-disableCalendar": "1"},
      "companies": [{
        "code": "acme", "id": "K100",
        "users": [
          {"id": "ann", "name": "Ann", "password": "secret1", "devices": ["dc03TESTDEVICE"]},
          {"id": "ben", "name": "Ben", "password": "secret2", "quotaBytes": 100},
          {"id": "fay", "name": "Fay", "password": "pw", "status": "forbidden"},
          {"id": "sue", "name": "Sue", "password": "pw", "status": "suspended"},
          {"id": "eve", "name": "Eve", "password": "oldpass", "status": "expired"}
        ],
        "shareFolders": [{"name": "Team", "owner": "ann", "members": ["ann", "ben"], "editors": ["ann"]}]
      }]
    })";
}

// The text of the first element of that name, or "<missing>".
inline std::string element(const std::string& xml, const std::string& name) {
    std::smatch match;
    // The name enters the pattern unescaped, and the tag must carry no attributes or child
    // elements: "<A>x</A>" gives "x", "<A></A>" gives an empty string, and "<A/>" counts as
    // missing.
    const std::regex pattern("<" + name + ">([^<]*)</" + name + ">");
    return std::regex_search(xml, match, pattern) ? match[1].str() : std::string("<missing>");
}

// The account's "Authorization" value from a sign-in answer.
inline std::string authorizationOf(const std::string& accountXml) {
    return element(accountXml, "TevID") + ":" + element(accountXml, "VarID") + ":" + element(accountXml, "KigyoID") +
           ":" + element(accountXml, "UserKey");
}

class EmulatorTest : public ::testing::Test {
protected:
    void SetUp() override { startServer(testConfigJson()); }

    // Replaces the server by one of that configuration and those options, the control API on.
    void startServer(const std::string& configJson, ServerOptions options = {}) {
        server.reset();
        std::string error;
        auto config = ServerConfig::parse(configJson, error);
        // A failed assertion leaves only this function, with server already null, so a test
        // calling it directly would still run on.
        ASSERT_TRUE(config) << error;
        options.enableControl = true;
        server = std::make_unique<Server>(*config, options);
        port = server->start();
        ASSERT_NE(port, 0);
    }

    void TearDown() override { server.reset(); }

    [[nodiscard]] httplib::Client client() const {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(10, 0);
        return c;
    }

    httplib::Result signInRaw(const std::string& user, const std::string& password, const std::string& company = "acme",
                              const std::string& device = kDevice) {
        // The user id goes into the path unencoded, so pass only URL-safe ids.
        return client().Get("/Storage9/TEVPrivateStorage/account/" + user,
                            {{"Authorization", std::string("XQS ") + kCredential},
                             {"KigyoCode", company},
                             {"UserPassWord", password},
                             {"X-Device-Id", device}});
    }

    // Signs in and returns the headers every storage request carries.
    httplib::Headers signIn(const std::string& user = "ann", const std::string& password = "secret1") {
        auto result = signInRaw(user, password);
        // ASSERT_ needs a void function, so a failed sign-in is recorded and headers are still
        // returned, with an empty Authorization when no answer came.
        EXPECT_TRUE(result && result->status == 200) << (result ? result->body : "no answer");
        return {{"Authorization", result ? authorizationOf(result->body) : ""}, {"X-Device-Id", kDevice}};
    }

    static httplib::Headers with(httplib::Headers headers, const httplib::Headers& more) {
        // Headers is a multimap: a name present in both ends up twice, not replaced.
        headers.insert(more.begin(), more.end());
        return headers;
    }

    std::unique_ptr<Server> server;
    int port = 0;
};

}  // namespace qvserver::testing
