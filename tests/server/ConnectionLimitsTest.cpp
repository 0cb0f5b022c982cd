// Peers that hold connections and memory: slow heads and bodies, requests that are not signed
// in, large bodies. The limits come from the configuration's "connections", small here, and
// every wait ends on the server's move (an answer or a close), never on a guessed time.
#include "support/EmulatorFixture.h"

#include "support/RawConnection.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "server/ServerCrypto.h"

namespace qvserver::testing {

namespace {

namespace fs = std::filesystem;
using qvtest::RawConnection;

// The status line of an answer.
std::string statusLine(const std::string& answer) {
    return answer.substr(0, answer.find("\r\n"));
}

// The test company with the given "connections" limits.
std::string configWith(const std::string& connections) {
    std::string text = testConfigJson();
    text.insert(text.find('{') + 1, "\"connections\": " + connections + ",");
    return text;
}

class ConnectionLimitsTest : public EmulatorTest {
protected:
    void startWith(const std::string& connections) { startServer(configWith(connections)); }

    [[nodiscard]] std::string authorizationLines(const httplib::Headers& headers) const {
        return "Authorization: " + headers.find("Authorization")->second + "\r\nX-Device-Id: " + kDevice + "\r\n";
    }

    [[nodiscard]] std::size_t filesBeingReceived() const {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(server->dataDir() / "incoming")) ++count;
        return count;
    }
};

}  // namespace

TEST_F(ConnectionLimitsTest, ASlowHeadOrBodyIsCutAtItsDeadline) {
    startWith(R"({"headTimeoutMs": 200, "bodyGraceMs": 200, "minBodyBytesPerSecond": 1000})");
    const auto ann = signIn();
    const std::string upload = "POST /FILE/slow.bin?md5=" + ServerCrypto::md5Hex("x") + "&size=100000 HTTP/1.1\r\n" +
                               authorizationLines(ann) + "x-xqs-file-write-range: 0-99999\r\n";
    // Each stops sending and waits: the server must answer 408 and close.
    for (const std::string& raw : {
             std::string("GET /FOLDER HTTP/1.1\r\nX-Part: "),
             upload + "Content-Length: 100000\r\n\r\n" + std::string(300, 'x'),
             upload + "Transfer-Encoding: chunked\r\n\r\n5\r\nabcde\r\n",
         }) {
        RawConnection peer(port);
        peer.send(raw);
        EXPECT_EQ(statusLine(peer.answer()), "HTTP/1.1 408 Request Timeout") << raw.substr(0, 40);
        EXPECT_TRUE(peer.closedByServer()) << raw.substr(0, 40);
    }
    EXPECT_EQ(filesBeingReceived(), 0U);
    EXPECT_EQ(client().Get("/FOLDER", ann)->status, 200);
}

TEST_F(ConnectionLimitsTest, SlowPeersThatAreNotSignedInDoNotKeepASignedInClientOut) {
    // Six connections, two of them kept for signed-in requests; bodies may come very slowly.
    startWith(R"({"max": 6, "keptForSignedIn": 2, "bodyGraceMs": 600000, "minBodyBytesPerSecond": 1})");
    // The signed-in client keeps its connection: each answer on it comes after the request
    // before it is done with on the server's side.
    httplib::Client member("127.0.0.1", port);
    member.set_keep_alive(true);
    member.set_read_timeout(20, 0);
    const auto account = member.Get("/Storage9/TEVPrivateStorage/account/ann",
                                    {{"Authorization", std::string("XQS ") + kCredential},
                                     {"KigyoCode", "acme"},
                                     {"UserPassWord", "secret1"},
                                     {"X-Device-Id", kDevice}});
    ASSERT_TRUE(account && account->status == 200);
    const httplib::Headers ann = {{"Authorization", authorizationOf(account->body)}, {"X-Device-Id", kDevice}};
    ASSERT_EQ(member.Get("/FOLDER", ann)->status, 200);

    // Uploads without a session: each is refused before its body comes, and its connection is
    // held while the body trickles in, until the share for others (four) is taken.
    std::vector<std::unique_ptr<RawConnection>> holders;
    for (int i = 0; i < 5; ++i) {
        auto peer = std::make_unique<RawConnection>(port);
        ASSERT_TRUE(peer->connected());
        peer->send("PUT /FILE/big.bin HTTP/1.1\r\nContent-Length: 9000000\r\n\r\nx");
        EXPECT_EQ(statusLine(peer->answer()), i < 4 ? "HTTP/1.1 401 Unauthorized" : "HTTP/1.1 503 Service Unavailable") << i;
        holders.push_back(std::move(peer));
    }
    EXPECT_TRUE(holders.back()->closedByServer());
    // Heads that never end fill the other connections.
    for (int i = 0; i < 3; ++i) {
        holders.push_back(std::make_unique<RawConnection>(port));
        holders.back()->send("GET /FOLDER HTTP/1.1\r\nX-Part: ");
    }

    // The signed-in client still gets in, to read and to write.
    EXPECT_EQ(member.Get("/FOLDER", ann)->status, 200);
    const std::string text(100000, 't');
    const auto put = member.Post("/FILE/kept.bin?md5=" + ServerCrypto::md5Hex(text) + "&size=100000",
                                 with(ann, {{"x-xqs-file-write-range", "0-99999"}}), text, "application/octet-stream");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 200);
    EXPECT_EQ(member.Get("/FILE/kept.bin", ann)->body, text);
    // Others find their share taken.
    EXPECT_EQ(client().Get("/Version")->status, 503);
}

TEST_F(ConnectionLimitsTest, ABodyThatNeedsASignInIsRefusedBeforeItComes) {
    startWith("{}");
    RawConnection peer(port);
    peer.send("PUT /FILE/big.bin HTTP/1.1\r\nContent-Length: 9000000\r\n\r\n");  // and not a byte of it
    EXPECT_EQ(statusLine(peer.answer()), "HTTP/1.1 401 Unauthorized");
    RawConnection expecting(port);
    expecting.send("POST /FILE/big.bin HTTP/1.1\r\nContent-Length: 9000000\r\nExpect: 100-continue\r\n\r\n");
    EXPECT_EQ(statusLine(expecting.answer()), "HTTP/1.1 401 Unauthorized");  // no "100 Continue" first
}

TEST_F(ConnectionLimitsTest, BodiesGoToFilesWhenLargeOrWhenMemoryIsTakenAndArriveWhole) {
    // No memory at all for bodies: every one, however small, goes through a file.
    startWith(R"({"bodyMemoryBytes": 0})");
    const auto ann = signIn();
    std::string large(300000, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 1000);
    for (const std::string& text : {std::string("small"), large}) {
        const auto piece = client().Post("/FILE/f" + std::to_string(text.size()) + ".bin?md5=" +
                                             ServerCrypto::md5Hex(text) + "&size=" + std::to_string(text.size()),
                                         with(ann, {{"x-xqs-file-write-range", "0-" + std::to_string(text.size() - 1)}}),
                                         text, "application/octet-stream");
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->status, 200) << text.size();
        EXPECT_EQ(client().Get("/FILE/f" + std::to_string(text.size()) + ".bin", ann)->body, text);
    }
    // A chunked body of unknown length, and small ones that handlers read as text.
    httplib::Client chunked("127.0.0.1", port);
    const auto whole = chunked.Post(
        "/FILE/chunked.bin", ann,
        [&large](size_t offset, httplib::DataSink& sink) {
            if (offset < large.size()) sink.write(large.data() + offset, std::min<size_t>(50000, large.size() - offset));
            if (offset + 50000 >= large.size()) sink.done();
            return true;
        },
        "application/octet-stream");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(client().Get("/FILE/chunked.bin", ann)->body, large);
    EXPECT_EQ(client().Post("/__control/faults", R"({"path": "/FOLDER/Faulty", "status": 503})", "application/json")
                  ->status,
              200);
    EXPECT_EQ(client().Get("/FOLDER/Faulty", ann)->status, 503);
    EXPECT_EQ(filesBeingReceived(), 0U);
}

}  // namespace qvserver::testing
