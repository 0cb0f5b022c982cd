/*
 * Exercises sign-in, password change and the notice text against a running emulator. A sign-in
 * sends the credential, company code, password and device in headers; the answer supplies the user
 * key and authorization that later requests need. Most tests share the fixture's server, while the
 * tests of separate ports and of the request log start their own with special options. The last
 * test needs no server and checks which configurations are refused.
 */
#include "support/EmulatorFixture.h"

#include <mutex>
#include <vector>

#include "server/ServerCrypto.h"

namespace qvserver::testing {

TEST_F(EmulatorTest, SignInAnswersTheAccountWithItsFourAuthorizationParts) {
    const auto result = signInRaw("ann", "secret1");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    for (const char* part : {"TevID", "VarID", "KigyoID", "UserKey", "UserName", "SpaceSize", "UsedSpaceSize"}) {
        // The helper returns "<missing>" for an absent element, so an element that is present but
        // empty would still pass here.
        EXPECT_NE(element(result->body, part), "<missing>") << part;
    }
    EXPECT_EQ(element(result->body, "KigyoID"), "K100");
    EXPECT_EQ(element(result->body, "UserName"), "Ann");
    EXPECT_EQ(result->get_header_value("x-xqs-disableCalendar"), "1");
}

// Each row spoils one thing about the request or uses an account in a special state, then names
// the expected status and code.
TEST_F(EmulatorTest, SignInRefusalsCarryTheStatusAndCodeOfEachCause) {
    struct Case {
        const char* user;
        const char* password;
        const char* company;
        const char* device;
        int status;
        const char* code;
    };
    // A wrong password, an unknown user and a wrong company give the same answer, so it does not
    // tell which was at fault. An empty company is a malformed request instead, with 400 and its
    // own code.
    const Case cases[] = {
        {"ann", "wrong", "acme", kDevice, 401, "PE005"},
        {"nobody", "x", "acme", kDevice, 401, "PE005"},
        {"ann", "secret1", "other", kDevice, 401, "PE005"},
        {"ann", "secret1", "", kDevice, 400, "PE001"},
        {"ann", "secret1", "acme", "dc03OTHER", 401, "Device not authorized"},
        {"fay", "pw", "acme", kDevice, 403, "PE006"},
        {"sue", "pw", "acme", kDevice, 403, "SuspendAccount"},
    };
    for (const auto& c : cases) {
        const auto result = signInRaw(c.user, c.password, c.company, c.device);
        ASSERT_TRUE(result) << c.user;
        EXPECT_EQ(result->status, c.status) << c.user << "/" << c.password;
        // The code is matched together with its tags, so a longer code that merely starts the same
        // does not pass.
        EXPECT_NE(result->body.find(std::string("<Code>") + c.code + "</Code>"), std::string::npos) << result->body;
        EXPECT_NE(element(result->body, "RequestId"), "<missing>");
    }
}

TEST_F(EmulatorTest, SignInWithoutTheApplicationCredentialIsRefused) {
    // Company, password and device are all valid here, which leaves the Authorization header as
    // the only cause of the refusal.
    const auto result =
        client().Get("/Storage9/TEVPrivateStorage/account/ann", {{"Authorization", "XQS ffffffffffffffffffff0"},
                                                                 {"KigyoCode", "acme"},
                                                                 {"UserPassWord", "secret1"},
                                                                 {"X-Device-Id", kDevice}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 401);
    EXPECT_EQ(result->body.find("<Code>PE"), std::string::npos);  // no PE code: not a sign-out reason
}

TEST_F(EmulatorTest, ExpiredPasswordIsRefusedWithAuthorizationPartsThatOnlyAllowThePasswordChange) {
    const auto refused = signInRaw("eve", "oldpass");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
    EXPECT_NE(refused->body.find("<Code>PE007"), std::string::npos);
    // Although the sign-in is refused, its answer carries an authorization. Without it the user
    // could not reach the password change at all.
    const std::string authorization = authorizationOf(refused->body);
    const httplib::Headers headers = {{"Authorization", authorization}, {"X-Device-Id", kDevice}};
    const auto listing = client().Get("/FOLDER", headers);
    ASSERT_TRUE(listing);
    // The same authorization is refused for a folder listing, so it does not amount to a sign-in.
    EXPECT_EQ(listing->status, 403);

    // New style: "current\nnew" encrypted with the first 16 digits of MD5(crid) and the IV.
    const std::string crid = "1a2b3c4d";
    // MD5 gives 32 hex digits. The first 16 are used as characters, which is exactly the 16-byte
    // key AES-128 takes, and the IV is 16 bytes as well.
    const auto body = ServerCrypto::aes128CbcEncrypt(ServerCrypto::md5Hex(crid).substr(0, 16), "0123456789ABCDEF",
                                                     "oldpass\nnewpass1");
    ASSERT_TRUE(body);
    // The crid travels in a header so that the server can derive the same key. The user key in the
    // path comes from the refused sign-in's answer.
    const auto changed = client().Put("/Storage9/TEVPrivateStorage/changepassword/" + element(refused->body, "UserKey"),
                                      with(headers, {{"x-xqs-crid", crid}, {"x-xqs-api-version", "2.2"}}), *body,
                                      "application/octet-stream");
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status, 200);
    EXPECT_EQ(changed->body, "\n");
    // A fresh sign-in proves that the new password was stored, not merely acknowledged.
    EXPECT_EQ(signInRaw("eve", "newpass1")->status, 200);
}

// The order of the calls matters. The first three leave "secret1" in force, the fourth replaces it
// with "another1", and the last one must therefore give "another1" as the current password.
TEST_F(EmulatorTest, OldStylePasswordChangeAnswersEachOutcome) {
    const auto account = signInRaw("ann", "secret1");
    const std::string path = "/Storage9/TEVPrivateStorage/changepassword/" + element(account->body, "UserKey");
    const auto change = [&](const std::string& current, const std::string& next) {
        return client().Get(path, {{"Authorization", std::string("XQS ") + kCredential},
                                   {"x-zvn-password", current},
                                   {"x-zvn-newpassword", next},
                                   {"X-Device-Id", kDevice}});
    };
    EXPECT_EQ(change("wrong", "another1")->status, 404);
    // "short" has five characters, one below the minimum.
    EXPECT_EQ(change("secret1", "short")->status, 400);  // policy: six characters at least
    const auto empty = change("secret1", "");
    // The status alone does not tell success from refusal here: an empty new password also gets
    // 200. A real change is recognised by a body that is a single newline.
    EXPECT_EQ(empty->status, 200);
    EXPECT_NE(empty->body.find("<Code>"), std::string::npos);  // an XML body: the new password was refused
    EXPECT_EQ(change("secret1", "another1")->body, "\n");
    // Going back to the password just replaced is refused with a code of its own, although the
    // current password is right and the new one is long enough.
    const auto repeated = change("another1", "secret1");
    EXPECT_EQ(repeated->status, 403);
    EXPECT_NE(repeated->body.find("<Code>PE008"), std::string::npos);
}

TEST_F(EmulatorTest, NoticeTextIsServedForTheAnnouncedNumber) {
    const auto headers = signIn();
    const auto listing = client().Get("/FOLDER", headers);
    // The number arrives as a header on an ordinary listing, and the client puts it into the path
    // of the notice request.
    EXPECT_EQ(listing->get_header_value("X-Xqs-Informationseq"), "7");
    const auto notice = client().Get("/Storage9/TEVPrivateStorage/information/7", headers);
    EXPECT_EQ(notice->status, 200);
    EXPECT_EQ(element(notice->body, "Information"), "Server maintenance tonight");
    // Only the announced number has a text; the one before it is answered as missing.
    EXPECT_EQ(client().Get("/Storage9/TEVPrivateStorage/information/6", headers)->status, 404);
}

}  // namespace qvserver::testing

namespace qvserver::testing {

TEST(SeparatePorts, EachServerAnswersOnlyOnItsOwnPort) {
    std::string error;
    ServerOptions options;
    // Port 0 lets the system pick a free port, and setting it at all gives authentication a server
    // of its own. The assertion on the two ports below rests on this.
    options.authPort = 0;
    Server server(*ServerConfig::parse(testConfigJson(), error), options);
    ASSERT_NE(server.start(), 0);
    ASSERT_NE(server.authPort(), server.port());
    const httplib::Headers signInHeaders = {{"Authorization", std::string("XQS ") + kCredential},
                                            {"KigyoCode", "acme"},
                                            {"UserPassWord", "secret1"},
                                            {"X-Device-Id", kDevice}};
    httplib::Client authentication("127.0.0.1", server.authPort());
    httplib::Client storage("127.0.0.1", server.port());
    // The very same request gets 404 here and 200 on the other port, so the port alone makes the
    // difference.
    EXPECT_EQ(storage.Get("/Storage9/TEVPrivateStorage/account/ann", signInHeaders)->status, 404);
    const auto account = authentication.Get("/Storage9/TEVPrivateStorage/account/ann", signInHeaders);
    ASSERT_EQ(account->status, 200);
    EXPECT_EQ(authentication.Get("/Version")->status, 404);
    EXPECT_EQ(storage.Get("/Version")->status, 200);
}

}  // namespace qvserver::testing

namespace qvserver::testing {

TEST(RequestLog, LinesNameNeitherPasswordsNorTheAccountValue) {
    std::string error;
    // The log callback runs on the server's threads while the test reads the lines, hence the
    // lock. Both objects are declared before the server, so they are destroyed after it and the
    // callback never finds them gone.
    std::mutex linesMutex;
    std::vector<std::string> lines;
    ServerOptions options;
    options.log = [&](const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
    };
    Server server(*ServerConfig::parse(testConfigJson(), error), options);
    ASSERT_NE(server.start(), 0);
    httplib::Client http("127.0.0.1", server.port());
    const auto account = http.Get("/Storage9/TEVPrivateStorage/account/ann",
                                  {{"Authorization", std::string("XQS ") + kCredential},
                                   {"KigyoCode", "acme"},
                                   {"UserPassWord", "secret1"},
                                   {"X-Device-Id", kDevice}});
    ASSERT_EQ(account->status, 200);
    const std::string userKey = element(account->body, "UserKey");
    // This old-style request has the user key in its path and both passwords in its headers, so
    // one line could give away all three.
    const auto changed = http.Get("/Storage9/TEVPrivateStorage/changepassword/" + userKey,
                                  {{"Authorization", std::string("XQS ") + kCredential},
                                   {"x-zvn-password", "secret1"},
                                   {"x-zvn-newpassword", "another1"},
                                   {"X-Device-Id", kDevice}});
    ASSERT_EQ(changed->status, 200);
    std::lock_guard lock(linesMutex);
    // Two requests make two lines, and the second is the password change.
    ASSERT_EQ(lines.size(), 2u);
    // The last path segment is replaced by asterisks, while the method, the rest of the path and
    // the status stay readable.
    EXPECT_NE(lines[1].find("GET /Storage9/TEVPrivateStorage/changepassword/*** 200"), std::string::npos) << lines[1];
    for (const auto& line : lines) {
        for (const std::string& secret : {userKey, std::string("secret1"), std::string("another1")}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

}  // namespace qvserver::testing

namespace qvserver::testing {

// The authorization parts are joined with ':'. A part holding one could not be split back: "K:1"
// and "u" would read as three parts. Each text below has the colon in a different part.
TEST(ServerConfiguration, RefusesAuthorizationPartsThatHoldTheSeparator) {
    const std::string companyWith = R"({"companies": [{"code": "c", "id": "K:1", "users": [{"id": "u"}]}]})";
    const std::string userIdWith = R"({"companies": [{"code": "c", "id": "K1", "users": [{"id": "u:1"}]}]})";
    const std::string keyWith = R"({"companies": [{"code": "c", "id": "K1", "users": [{"id": "u", "userKey": "a:b"}]}]})";
    for (const auto& text : {companyWith, userIdWith, keyWith}) {
        std::string error;
        EXPECT_FALSE(ServerConfig::parse(text, error)) << text;
        // Checking the message makes sure the text was refused for the colon and not for some
        // other mistake in the JSON.
        EXPECT_NE(error.find("may not hold ':'"), std::string::npos) << error;
    }
}

}  // namespace qvserver::testing
