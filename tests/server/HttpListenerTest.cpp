/*
 * Checks the HTTP listener at the level of bytes: raw request text goes through a socket, and the
 * answer is compared as text, so framing, line ends and connection handling are visible. The
 * fixture starts a listener on a free port with small limits and gives it a handler that echoes
 * the request as parsed, throws, or sends part of a file. A test calls start() first, then uses
 * exchange() for one request on a fresh connection or holds a RawConnection when several requests
 * or the closing matter. Only the TLS test goes through a real HTTP client.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <stdexcept>

#include "server/HttpListener.h"
#include "support/RawConnection.h"
#include "support/TempFolder.h"

namespace qvserver {

namespace {

using qvtest::RawConnection;

// Without a line end find gives npos, and substr then returns the whole answer, so a broken answer
// shows up in the failure message.
std::string statusLine(const std::string& answer) {
    return answer.substr(0, answer.find("\r\n"));
}

// Cuts after the first blank line, four bytes long with its CR LF pairs. The rest is returned as
// it came over the wire, so a chunked body keeps its size lines.
std::string bodyOf(const std::string& answer) {
    const auto end = answer.find("\r\n\r\n");
    return end == std::string::npos ? "" : answer.substr(end + 4);
}

// Owns the listener under test and the folder from which the "/file" answers are read. The handler
// works on this object, so the listener must not outlive it.
class HttpListenerTest : public ::testing::Test {
protected:
    // The small defaults, 1024 bytes for the head and 4096 for the body, let short requests go
    // past the limits.
    void start(HttpListener::Limits limits = HttpListener::Limits{1024, 4096},
               std::optional<TlsCertificate> tls = std::nullopt) {
        listener = std::make_unique<HttpListener>(
            [this](const HttpRequest& request, HttpResponse& response) { answer(request, response); }, limits, tls);
        // Port 0 lets the system pick a free port, so tests can run side by side. The chosen port
        // is returned, and 0 here means that the start failed.
        port = listener->start("127.0.0.1", 0);
        ASSERT_NE(port, 0);
    }

    // Echoes the request; "/throw" throws and "/file" answers a file's bytes 2 to 7.
    void answer(const HttpRequest& request, HttpResponse& response) const {
        if (request.path == "/throw") throw std::runtime_error("handler failed");
        if (request.path == "/file") {
            FileHandle::Failure failure = FileHandle::Failure::none;
            // Offset 2 and length 6 of "0123456789" give "234567".
            response.setFileBody(FileHandle::openForReading(file, failure), 2, 6, "text/plain");
            response.chunked = request.hasQueryValue("chunked");
            // Stops after 3 of the 6 bytes, so "234" is sent while the head still announces the
            // full length.
            if (request.hasQueryValue("cut")) response.cutAfterBytes = 3;
            return;
        }
        // The path is echoed as received and q after decoding. Without a q there are two blanks in
        // a row, as in "GET /one  []"; a body that cannot be given as text within 4096 bytes shows
        // as "?".
        response.setBody(request.method + " " + request.path + " " + request.queryValue("q") + " [" + request.body.text(4096).value_or("?") + "]",
                         "text/plain");
    }

    std::string exchange(const std::string& raw) {
        RawConnection connection(port);
        connection.send(raw);
        return connection.answer();
    }

    // Ends the listener while the fixture is still whole, since its handler reads the members.
    void TearDown() override { listener.reset(); }

    qvtest::TempFolder folder;
    // Built from folder, so it has to be declared after it.
    std::filesystem::path file = folder.path("ten-bytes.txt");
    std::unique_ptr<HttpListener> listener;
    int port = 0;
};

}  // namespace

TEST_F(HttpListenerTest, ReadsBodiesByLengthAndChunkedAndDecodesQueries) {
    start();
    EXPECT_EQ(statusLine(exchange("PUT /a%20b?q=x%2By HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello")), "HTTP/1.1 200 OK");
    // The chunk lines carry what a reader must skip: an extension after ";", a leading zero, a
    // blank before the extension, and a trailer after the last chunk. Only "abc" and "de" belong
    // to the body.
    const std::string chunked = exchange(
        "POST /c HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3;name=value\r\nabc\r\n02 ;x\r\nde\r\n0\r\nX-Trailer: "
        "1\r\n\r\n");
    EXPECT_EQ(bodyOf(chunked), "POST /c  [abcde]") << chunked;
    // The %2B in the query becomes a plus sign, while the %20 in the path stays encoded.
    EXPECT_EQ(bodyOf(exchange("GET /a%20b?q=x%2By HTTP/1.1\r\n\r\n")), "GET /a%20b x+y []");
}

TEST_F(HttpListenerTest, RefusesMalformedOversizedAndUnknownFramings) {
    start();
    struct Case {
        std::string raw;
        std::string statusLine;
    };
    const std::string chunkedHead = "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Two pairs of chunk cases mark the edges. ffffffffffffffff still fits in 64 bits and is
    // merely too large, hence 413; one digit more no longer fits and is malformed, hence 400.
    // Hexadecimal 800 is 2048, so two such chunks fill the limit of 4096 exactly, and the one byte
    // announced next goes over it.
    const Case cases[] = {
        {"NONSENSE\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET / HTTP/1.1\r\nno colon here\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET / HTTP/1.1\r\nName : blank before the colon\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET / HTTP/1.1\r\nA: b\r\n folded\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET / HTTP/2.0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"PUT / HTTP/1.1\r\nContent-Length: -3\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"PUT / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", "HTTP/1.1 400 Bad Request"},
        {"PUT / HTTP/1.1\r\nContent-Length: 999999\r\nExpect: 100-continue\r\n\r\n", "HTTP/1.1 413 Payload Too Large"},
        {"GET / HTTP/1.1\r\nX-Big: " + std::string(2000, 'x') + "\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        // Chunk sizes are hexadecimal digits, checked against the limit before any data is taken.
        {chunkedHead + "3\r\nabc\r\nffffffffffffffff\r\n", "HTTP/1.1 413 Payload Too Large"},
        {chunkedHead + "3\r\nabc\r\n-1\r\n", "HTTP/1.1 400 Bad Request"},
        {chunkedHead + "+3\r\nabc\r\n0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {chunkedHead + "zz\r\n", "HTTP/1.1 400 Bad Request"},
        {chunkedHead + "\r\n", "HTTP/1.1 400 Bad Request"},
        {chunkedHead + "10000000000000000\r\n", "HTTP/1.1 400 Bad Request"},
        {chunkedHead + "800\r\n" + std::string(2048, 'a') + "\r\n800\r\n" + std::string(2048, 'b') + "\r\n1\r\n",
         "HTTP/1.1 413 Payload Too Large"},
        {chunkedHead + "3\r\nabcXY0\r\n\r\n", "HTTP/1.1 400 Bad Request"},  // no CRLF after the data
        {"POST / HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", "HTTP/1.1 501 Not Implemented"},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n\r\n",
         "HTTP/1.1 501 Not Implemented"},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n0\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
    };
    for (const auto& c : cases) {
        // A new connection for each case, because the server closes the one on which it refused a
        // request.
        RawConnection connection(port);
        connection.send(c.raw);
        const std::string answer = connection.answer();
        EXPECT_EQ(statusLine(answer), c.statusLine) << c.raw.substr(0, 60);
        // After a refused framing nobody can tell where the next request begins, so the connection
        // must not be used again, and the answer says so.
        EXPECT_NE(answer.find("Connection: close"), std::string::npos) << c.raw.substr(0, 60);
        EXPECT_TRUE(connection.closedByServer()) << c.raw.substr(0, 60);
    }
}

TEST_F(HttpListenerTest, KeepsTheConnectionUntilTheClientAsksToClose) {
    start();
    RawConnection connection(port);
    // Two requests sent at once are answered in order on the same connection.
    connection.send("GET /one HTTP/1.1\r\n\r\nPUT /two HTTP/1.1\r\nContent-Length: 2\r\n\r\nhi");
    // answer() takes one answer off the connection and leaves the next for the later call.
    const std::string first = connection.answer();
    EXPECT_EQ(bodyOf(first), "GET /one  []");
    EXPECT_EQ(first.find("Connection: close"), std::string::npos);
    EXPECT_EQ(bodyOf(connection.answer()), "PUT /two  [hi]");
    connection.send("GET /three HTTP/1.1\r\nConnection: close\r\n\r\n");
    const std::string last = connection.answer();
    EXPECT_EQ(bodyOf(last), "GET /three  []");
    EXPECT_NE(last.find("Connection: close"), std::string::npos);
    EXPECT_TRUE(connection.closedByServer());

    // In HTTP/1.0 a connection ends after the answer unless the client asks to keep it.
    RawConnection old(port);
    old.send("GET /old HTTP/1.0\r\n\r\n");
    EXPECT_EQ(bodyOf(old.answer()), "GET /old  []");
    EXPECT_TRUE(old.closedByServer());
    RawConnection oldKept(port);
    // The wish to keep the connection holds for the request that carries it. The second request
    // does not repeat it, so the connection closes after that answer.
    oldKept.send("GET /old HTTP/1.0\r\nConnection: keep-alive\r\n\r\nGET /again HTTP/1.0\r\n\r\n");
    const std::string kept = oldKept.answer();
    EXPECT_NE(kept.find("Connection: keep-alive"), std::string::npos) << kept;
    EXPECT_EQ(bodyOf(oldKept.answer()), "GET /again  []");
    EXPECT_TRUE(oldKept.closedByServer());
}

TEST_F(HttpListenerTest, AHandlerThatThrowsIsAnswered500AndTheListenerGoesOn) {
    start();
    RawConnection connection(port);
    connection.send("GET /throw HTTP/1.1\r\n\r\n");
    EXPECT_EQ(statusLine(connection.answer()), "HTTP/1.1 500 Internal Server Error");
    EXPECT_TRUE(connection.closedByServer());
    // The failure costs only its own connection: a new one is served as usual.
    EXPECT_EQ(statusLine(exchange("GET /next HTTP/1.1\r\n\r\n")), "HTTP/1.1 200 OK");
}

TEST_F(HttpListenerTest, FileBodiesAreSentFromTheFilePlainChunkedOrCut) {
    start();
    folder.write("ten-bytes.txt", "0123456789");
    EXPECT_EQ(bodyOf(exchange("GET /file HTTP/1.1\r\n\r\n")), "234567");
    RawConnection chunked(port);
    chunked.send("GET /file?chunked HTTP/1.1\r\nConnection: close\r\n\r\n");
    // The raw body shows the framing: size 6 in hexadecimal, the data, and the closing chunk of
    // size 0.
    EXPECT_EQ(bodyOf(chunked.answer()), "6\r\n234567\r\n0\r\n\r\n");
    RawConnection cut(port);
    cut.send("GET /file?cut HTTP/1.1\r\n\r\n");
    const std::string answer = cut.answer();
    // The head promises 6 bytes and 3 arrive, which is how a client can notice the cut.
    EXPECT_NE(answer.find("Content-Length: 6"), std::string::npos);
    EXPECT_EQ(bodyOf(answer), "234");
}

TEST_F(HttpListenerTest, FileBodiesGoThroughTlsInBlocksOnAKeptConnection) {
    start(HttpListener::Limits{1024, 4096}, TlsCertificate::selfSigned());
    folder.write("ten-bytes.txt", "0123456789");
    httplib::SSLClient client("127.0.0.1", port);
    // The certificate signs itself, so no authority could confirm it.
    client.enable_server_certificate_verification(false);
    client.set_keep_alive(true);
    // The second round uses the kept connection, so it fails if the first file body did not end
    // exactly where its head said.
    for (int i = 0; i < 2; ++i) {
        const auto answer = client.Get("/file");
        ASSERT_TRUE(answer) << httplib::to_string(answer.error());
        EXPECT_EQ(answer->body, "234567");
    }
}

TEST_F(HttpListenerTest, AHeadNotWholeBeforeItsDeadlineIsAnswered408) {
    start({.maxHeaderBytes = 1024, .maxBodyBytes = 4096, .headTimeout = std::chrono::milliseconds(50)});
    RawConnection connection(port);
    // The header line is left open and nothing more is sent, so only the 50 millisecond deadline
    // can end the wait.
    connection.send("GET /slow HTTP/1.1\r\nX-Part: ");
    const std::string answer = connection.answer();  // the server ends the wait, not the test
    EXPECT_EQ(statusLine(answer), "HTTP/1.1 408 Request Timeout");
    EXPECT_TRUE(connection.closedByServer());
}

TEST_F(HttpListenerTest, ConnectionsBeyondTheCapAreAnswered503AndClosed) {
    start({.maxHeaderBytes = 1024, .maxBodyBytes = 4096, .maxConnections = 1});
    RawConnection kept(port);
    kept.send("GET /kept HTTP/1.1\r\n\r\n");
    // Reading this answer first makes sure the listener has taken the connection and the single
    // place is filled before the next one arrives.
    ASSERT_EQ(statusLine(kept.answer()), "HTTP/1.1 200 OK");  // now one connection is open
    RawConnection refused(port);
    ASSERT_TRUE(refused.connected());
    // No request was sent here: the refusal comes on connecting and does not wait for a head.
    EXPECT_EQ(statusLine(refused.answer()), "HTTP/1.1 503 Service Unavailable");
    EXPECT_TRUE(refused.closedByServer());
    // Turning the second client away leaves the first connection usable.
    kept.send("GET /again HTTP/1.1\r\n\r\n");
    EXPECT_EQ(bodyOf(kept.answer()), "GET /again  []");
}

}  // namespace qvserver
