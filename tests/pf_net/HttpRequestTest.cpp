/*
 * Drives HttpRequest over real sockets against servers in the same process: a test registers
 * handlers, starts the server, configures and runs a request, then compares what the server
 * received with what the request reports. Handlers run on the server's threads, so their findings
 * cross over through Seen, a mutex or gates. Tests of time put a virtual clock in force and move
 * it by hand, with gates telling them how far the exchange has come. RawCaptureServer is used
 * where the exact bytes matter. Asynchronous requests need this thread's run loop to be turned
 * before their results are looked at.
 */
#include "platform/foundation/FileUtil.h"
#include "platform/net/HttpCookieJar.h"
#include "platform/net/HttpRequest.h"
#include "platform/time/OperationQueue.h"
#include "platform/time/RunLoop.h"
#include "platform/time/VirtualClock.h"
#include "support/LoopbackServer.h"
#include "pf_net/RawCaptureServer.h"
#include "pf_net/SelfSignedCertificate.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

using pf::Bytes;
using pf::HttpRequest;
using qvtest::LoopbackServer;

namespace {

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Fills failure messages, so it must have an answer for a request without an error too.
std::string errorText(const HttpRequest& request) {
    return request.error() ? request.error()->message : std::string("no error");
}

// Gives 0 when there is no error, so that a comparison with an expected code fails cleanly instead
// of reading an absent error.
int64_t errorCode(const HttpRequest& request) { return request.error() ? request.error()->code : 0; }

// What a handler saw, copied out under a lock for the test thread.
class Seen {
public:
    // Copies the whole request, because httplib's reference is good only while the handler runs.
    void take(const httplib::Request& request) {
        std::lock_guard lock(mutex_);
        request_ = request;
        ++count_;
    }
    // Returns a copy made under the lock, so the test can read it while another handler is
    // running. Before any take() it is an empty request.
    httplib::Request last() {
        std::lock_guard lock(mutex_);
        return request_;
    }
    int count() {
        std::lock_guard lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    httplib::Request request_;
    int count_ = 0;
};

// "/slow" notes the request and answers only when the gate opens (the server's stop).
void serveSlowly(LoopbackServer& server, Seen& seen) {
    server.http().Get("/slow", [&](const httplib::Request& req, httplib::Response&) {
        // Noted before the wait, so a test can count the request while its handler is still held
        // at the gate.
        seen.take(req);
        server.gate.wait();
    });
    server.start();
}

// A loopback server on a virtual clock with two gates its handlers may wait on; the gates
// open when the test ends, before the server stops, so that a waiting handler lets it end.
struct GatedServer {
    // The order of the members matters. The clock and its override come first, so virtual time is
    // already in force when the server is built, and the gates precede the server, so they outlive
    // the handlers that wait on them.
    std::shared_ptr<pf::VirtualClock> clock = std::make_shared<pf::VirtualClock>();
    pf::ScopedClockOverride useVirtualTime{clock};
    qvtest::Gate first;
    qvtest::Gate second;
    LoopbackServer server;
    // Declared last because members are destroyed in reverse order: its destructor therefore runs
    // before that of the server, which could not end while a handler stood at a closed gate.
    struct OpenAtEnd {
        GatedServer& owner;
        ~OpenAtEnd() {
            owner.first.open();
            owner.second.open();
        }
    } openAtEnd{*this};
};

// Runs the calling thread's loop until the request ends; false when it did not within 10 s.
bool finishes(const HttpRequest& request) {
    // The 10 s are a limit on real waiting. Virtual time is held meanwhile, so a time-out can come
    // only from the clock steps the test takes itself.
    return pf::RunLoop::current()->runUntil([&] { return request.isFinished(); }, 10,
                                            pf::RunLoop::VirtualTime::hold);
}

}  // namespace

TEST(HttpRequest, HeadersAreSentExactlyAsGiven) {
    LoopbackServer server;
    Seen seen;
    server.http().Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
        seen.take(req);
        res.set_content("ok", "text/plain");
    });
    server.start();

    auto request = HttpRequest::create(server.url("/echo"));
    request->setMethod("POST");
    EXPECT_TRUE(request->setHeader("x_xqs_under_score", "a"));
    EXPECT_TRUE(request->setHeader("X-Title", "日本語 ファイル.pdf"));
    EXPECT_TRUE(request->setHeader("x-xqs-app-type", ""));
    EXPECT_TRUE(request->setHeader("X-Replaced", "first"));
    // The same name in another case must replace the first value rather than add a second field;
    // the count and value read below show both halves of that.
    EXPECT_TRUE(request->setHeader("x-replaced", "second"));
    const std::string payload = "payload";
    request->setBody(bytesOf(payload));
    ASSERT_TRUE(request->runSync()) << errorText(*request);

    httplib::Request got = seen.last();
    EXPECT_EQ(request->responseStatusCode(), 200);
    EXPECT_EQ(got.get_header_value("x_xqs_under_score"), "a");
    EXPECT_EQ(got.get_header_value("X-Title"), "日本語 ファイル.pdf");
    EXPECT_EQ(got.get_header_value_count("X-Replaced"), 1u);
    EXPECT_EQ(got.get_header_value("X-Replaced"), "second");
    // The library's own additions would change what the server sees.
    EXPECT_FALSE(got.has_header("Content-Type"));
    EXPECT_FALSE(got.has_header("Expect"));
    EXPECT_EQ(got.body, payload);
    // The request's own list gives the final value too, looked up in yet another case.
    EXPECT_EQ(request->requestHeaders().value("X-REPLACED"), "second");
}

// The receive buffer fits an answer whose length the caller gave, within the library's
// default and the largest read; without a length it is the largest.
TEST(HttpRequest, TheReceiveBufferFitsTheExpectedBody) {
    const struct {
        // No length and a length of 0 are different cases: the first gets the largest buffer, the
        // second the smallest.
        std::optional<uint64_t> expected;
        // A length below the small size is raised to it (4096), one between the limits is used as
        // it stands (100,000), and a huge one is cut to the largest read (2 to the power of 40).
        size_t buffer;
    } cases[] = {{std::nullopt, HttpRequest::kReceiveChunkBytes},
                 {0, HttpRequest::kSmallReceiveBytes},
                 {4096, HttpRequest::kSmallReceiveBytes},
                 {100'000, 100'000},
                 {uint64_t{1} << 40, HttpRequest::kReceiveChunkBytes}};
    for (const auto& c : cases) {
        // The request is never run; the buffer size follows from its settings alone.
        const auto request = HttpRequest::create("http://127.0.0.1:1/");
        if (c.expected) request->setExpectedBodyBytes(*c.expected);
        EXPECT_EQ(request->receiveBufferBytes(), c.buffer) << (c.expected ? std::to_string(*c.expected) : "none");
    }
}

TEST(HttpRequest, ConsecutiveRequestsOfAThreadReuseItsConnection) {
    LoopbackServer server;
    // As many requests as the loop below sends. With a lower limit the server itself would close
    // the connection early and the ports would differ.
    server.http().set_keep_alive_max_count(3);
    std::mutex mutex;
    std::vector<int> clientPorts;
    server.http().Get("/ping", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        // The client's port identifies the connection: a new connection would normally come from a
        // new port.
        clientPorts.push_back(req.remote_port);
        res.set_content("pong", "text/plain");
    });
    server.start();

    for (bool last : {false, false, true}) {
        auto request = HttpRequest::create(server.url("/ping"));
        // The last one closes the connection, so the server stops at once.
        if (last) request->setHeader("Connection", "close");
        ASSERT_TRUE(request->runSync()) << errorText(*request);
        EXPECT_EQ(request->responseString(), "pong");
    }
    std::lock_guard lock(mutex);
    ASSERT_EQ(clientPorts.size(), 3u);
    // Each request is a separate object, so equal ports show that the connection belongs to the
    // thread and not to the request.
    EXPECT_EQ(clientPorts[1], clientPorts[0]);
    EXPECT_EQ(clientPorts[2], clientPorts[0]);
}

TEST(HttpRequest, UnsafeHeadersAndMethodsAreRefusedBeforeSending) {
    LoopbackServer server;
    Seen seen;
    server.http().Get("/", [&](const httplib::Request& req, httplib::Response&) { seen.take(req); });
    server.start();

    struct Case {
        std::string name;
        std::string value;
    };
    // The first three values would end the header line early or cut it at a zero byte; the names
    // are refused for a blank, for being empty and for a colon. The explicit length keeps the zero
    // byte in the third value.
    const Case cases[] = {
        {"X-A", "v\r\nX-Injected: 1"}, {"X-A", "v\nX-Injected: 1"}, {"X-A", std::string("v\0w", 3)},
        {"Bad Name", "v"},            {"", "v"},                   {"X-A:B", "v"},
    };
    for (const Case& c : cases) {
        auto request = HttpRequest::create(server.url("/"));
        EXPECT_FALSE(request->setHeader(c.name, c.value)) << c.name;
        // A refused header is not just dropped. The request remembers it and fails when run, so a
        // caller who ignores the result of setHeader() cannot send a request that lacks the
        // header.
        EXPECT_FALSE(request->runSync());
        EXPECT_EQ(errorCode(*request), HttpRequest::InvalidHeader);
        EXPECT_EQ(request->error()->message.find("Injected"), std::string::npos) << "values stay out of messages";
    }
    // setMethod() reports nothing here; a method with blanks or line ends, or an empty one, shows
    // up as an error only when the request is run.
    for (const char* method : {"GET /other HTTP/1.1\r\nX-Injected: 1\r\n", "", "GET X"}) {
        auto request = HttpRequest::create(server.url("/"));
        request->setMethod(method);
        EXPECT_FALSE(request->runSync());
        EXPECT_EQ(errorCode(*request), HttpRequest::InvalidMethod);
    }
    // Six requests with bad headers and three with bad methods, and the handler was not reached by
    // one of them.
    EXPECT_EQ(seen.count(), 0);
}

TEST(HttpRequest, AnswerFieldsReadBareCarriageReturnsAsBlanksAndFoldOnlyNonEmptyParts) {
    // A raw server is needed to send these bytes as they stand: a carriage return without a line
    // feed inside a value, a value that begins only on its continuation line, and a continuation
    // line holding nothing but a blank.
    qvtest::RawCaptureServer raw("HTTP/1.1 200 OK\r\n"
                                 "X-Bare: a\rb\r\n"
                                 "X-Folded:\r\n  first\r\n\tsecond\r\n"
                                 "X-Blank-Fold: kept\r\n \r\n"
                                 "Content-Length: 2\r\nConnection: close\r\n\r\nok");
    auto request = HttpRequest::create("http://127.0.0.1:" + std::to_string(raw.port()) + "/");
    ASSERT_TRUE(request->runSync()) << errorText(*request);
    EXPECT_EQ(request->responseHeaders().value("X-Bare"), "a b");
    // The empty part after the colon adds no leading blank: the two continuation lines are trimmed
    // and joined by a single one.
    EXPECT_EQ(request->responseHeaders().value("X-Folded"), "first second");
    // The blank continuation line adds nothing, not even a blank at the end.
    EXPECT_EQ(request->responseHeaders().value("X-Blank-Fold"), "kept");
}

TEST(HttpRequest, CustomMethodsAndProxiesReachTheWireAsAsked) {
    {
        qvtest::RawCaptureServer raw;
        auto request = HttpRequest::create("http://127.0.0.1:" + std::to_string(raw.port()) + "/a/b");
        request->setMethod("COPY");
        request->setHeader("x-xqs-source", "/c/d");
        request->setHeader("X-Device-Id", "");
        request->setBody(Bytes(1100000, 'b'));  // long enough for the library to want "Expect: 100-continue"
        ASSERT_TRUE(request->runSync()) << errorText(*request);
        std::string head = raw.requestHead();
        // rfind with position 0 can match only at the very start, so this is a test for a prefix.
        EXPECT_EQ(head.rfind("COPY /a/b HTTP/1.1\r\n", 0), 0u) << head;
        EXPECT_NE(head.find("\r\nx-xqs-source: /c/d\r\n"), std::string::npos) << head;
        EXPECT_NE(head.find("\r\nX-Device-Id:\r\n"), std::string::npos) << "an empty value is still sent\n" << head;
        EXPECT_NE(head.find("\r\nContent-Length: 1100000\r\n"), std::string::npos) << head;
        // Nothing the caller did not ask for.
        EXPECT_EQ(head.find("Expect:"), std::string::npos) << head;
        EXPECT_EQ(head.find("Content-Type:"), std::string::npos) << head;
    }
    {
        // The proxy is the capture server, so nothing leaves the machine.
        qvtest::RawCaptureServer proxy;
        // Names under "invalid" are reserved never to resolve, so an answer can arrive only if the
        // request leaves the lookup of the host to the proxy.
        auto request = HttpRequest::create("http://storage.example.invalid/FILE/a.txt");
        request->setProxy(pf::HttpProxy{"127.0.0.1", proxy.port(), "user", "pa ss"});
        ASSERT_TRUE(request->runSync()) << errorText(*request);
        std::string head = proxy.requestHead();
        // A proxy is asked with the full URL on the request line, where a server would get the
        // path alone.
        EXPECT_EQ(head.rfind("GET http://storage.example.invalid/FILE/a.txt HTTP/1.1\r\n", 0), 0u) << head;
        // The credentials are already in the captured request, without a 407 answer having asked
        // for them first.
        EXPECT_NE(head.find("Proxy-Authorization: Basic dXNlcjpwYSBzcw==\r\n"), std::string::npos) << head;
        EXPECT_EQ(request->responseString(), "ok");
    }
}

TEST(HttpRequest, BodiesInMemoryReachTheServerWholeByEveryMethod) {
    struct Case {
        const char* method;
        size_t bodyBytes;
    };
    // The empty POST must still state a length of 0, and PATCH and DELETE show that a body is not
    // tied to POST and PUT.
    for (const Case& c : {Case{"POST", 2000}, Case{"POST", 0}, Case{"PATCH", 300}, Case{"DELETE", 10}, Case{"PUT", 2000}}) {
        SCOPED_TRACE(std::string(c.method) + " of " + std::to_string(c.bodyBytes));
        qvtest::RawCaptureServer raw;
        auto request = HttpRequest::create("http://127.0.0.1:" + std::to_string(raw.port()) + "/record");
        request->setMethod(c.method);
        std::string body(c.bodyBytes, 'r');
        // A running alphabet instead of one repeated letter, so that lost or shifted bytes show:
        // byte 27 is 'b', as 27 % 26 is 1.
        for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
        request->setBody(bytesOf(body));
        ASSERT_TRUE(request->runSync()) << errorText(*request);
        const std::string head = raw.requestHead();
        EXPECT_EQ(head.rfind(std::string(c.method) + " /record HTTP/1.1\r\n", 0), 0u) << head;
        EXPECT_NE(head.find("\r\nContent-Length: " + std::to_string(c.bodyBytes) + "\r\n"), std::string::npos) << head;
        EXPECT_EQ(head.find("Content-Type:"), std::string::npos) << head;
        // The declared length and the bytes received are checked apart, since a correct header
        // could still go with a body that was cut or altered.
        EXPECT_EQ(raw.requestBody(), body);
    }

    // A 307 sends the same body again to the new place.
    LoopbackServer server;
    Seen seen;
    // Status 307 obliges the client to keep the method. Only a POST handler exists at the landing
    // place, so a redirect followed as a GET would miss it and the check for 200 would fail.
    server.http().Post("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/landing", 307); });
    server.http().Post("/landing", [&](const httplib::Request& req, httplib::Response&) { seen.take(req); });
    server.start();
    auto moved = HttpRequest::create(server.url("/moved"));
    moved->setMethod("POST");
    moved->setBody(bytesOf("<Event>kept</Event>"));
    ASSERT_TRUE(moved->runSync()) << errorText(*moved);
    EXPECT_EQ(moved->responseStatusCode(), 200);
    EXPECT_EQ(seen.last().body, "<Event>kept</Event>");
}

TEST(HttpRequest, BodyFromAFileRangeIsSentAndProgressReported) {
    qvtest::TempFolder folder;
    Bytes content(200000);
    for (size_t i = 0; i < content.size(); ++i) {
        // The pattern repeats every 251 bytes, so a read from the wrong place shows: a slip of
        // 4096 bytes, for instance, moves the pattern by 80.
        content[i] = static_cast<uint8_t>(i % 251);
    }
    std::string path = folder.write("upload.bin", content);

    LoopbackServer server;
    Seen seen;
    server.http().Put("/piece", [&](const httplib::Request& req, httplib::Response& res) {
        seen.take(req);
        res.status = 201;
    });
    server.start();

    const uint64_t offset = 1000;
    // Three full pieces and a short one of 17 bytes, so both the repeated read and the last
    // partial one are exercised. Offset plus length must stay within the 200,000 bytes of the
    // file, which matters if the piece size grows.
    const uint64_t length = 3 * HttpRequest::kFileBodyPieceBytes + 17;
    auto request = HttpRequest::create(server.url("/piece"));
    request->setMethod("PUT");
    request->setBodyFromFile(path, offset, length);
    std::vector<std::pair<int64_t, int64_t>> progress;
    // The handler fills a local vector that is read only after runSync() has returned.
    request->setUploadProgressHandler([&](int64_t done, int64_t total) { progress.emplace_back(done, total); });
    ASSERT_TRUE(request->runSync()) << errorText(*request);

    EXPECT_EQ(request->responseStatusCode(), 201);
    std::string expected(content.begin() + offset, content.begin() + offset + length);
    // Compared inside EXPECT_TRUE so that a failure prints the size and not both bodies.
    EXPECT_TRUE(seen.last().body == expected) << "the server received " << seen.last().body.size() << " bytes";
    ASSERT_FALSE(progress.empty());
    // The total is the length of the range, not that of the file, and the last report reaches it
    // exactly.
    EXPECT_EQ(progress.back(), std::make_pair(static_cast<int64_t>(length), static_cast<int64_t>(length)));
    // Sorted pairs mean that the number of bytes done never goes back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    // Two bodies that cannot be supplied: a file that is not there, and a range of 100 bytes
    // starting 10 before the end of the file. The second is refused as well, not shortened to the
    // 10 bytes that exist.
    for (auto [file, start] : {std::make_pair(folder.path("missing.bin"), uint64_t{0}),
                               std::make_pair(path, content.size() - 10)}) {
        auto failing = HttpRequest::create(server.url("/piece"));
        failing->setMethod("PUT");
        failing->setBodyFromFile(file, start, 100);
        EXPECT_FALSE(failing->runSync());
        EXPECT_EQ(errorCode(*failing), HttpRequest::BodyFileUnreadable);
    }
    // The one request counted is the successful upload above.
    EXPECT_EQ(seen.count(), 1) << "a body that cannot be read is never half sent";
}

TEST(HttpRequest, FormsAreEncoded) {
    qvtest::TempFolder folder;
    std::string photo = folder.write("photo.jpg", bytesOf("\xff\xd8 jpeg bytes"));
    LoopbackServer server;
    Seen seen;
    server.http().Post("/form", [&](const httplib::Request& req, httplib::Response&) { seen.take(req); });
    server.start();

    auto encoded = HttpRequest::create(server.url("/form"));
    encoded->setMethod("POST");
    // The first value holds the characters that have a meaning in this encoding: sent as they are,
    // "&" would start a new field and "+" would be read as a blank.
    encoded->setFormFields({{"name", "a b&c=d+e"}, {"title", "日本"}, {"empty", ""}});
    ASSERT_TRUE(encoded->runSync()) << errorText(*encoded);
    httplib::Request got = seen.last();
    EXPECT_EQ(got.get_header_value("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(got.get_param_value("name"), "a b&c=d+e");
    EXPECT_EQ(got.get_param_value("title"), "日本");
    // Asked by presence, because an empty value and a missing field would both read as an empty
    // string.
    EXPECT_TRUE(got.has_param("empty"));

    auto multipart = HttpRequest::create(server.url("/form"));
    multipart->setMethod("POST");
    multipart->addMultipartField("comment", "hello");
    multipart->addMultipartData("data", bytesOf("raw\0bytes"), "a.bin", "application/octet-stream");
    multipart->addMultipartFile("photo", photo, "写真.jpg", "image/jpeg");
    int64_t sent = 0;
    int64_t total = 0;
    // Keeps only the latest report, so after the run the two numbers are those of the last call.
    multipart->setUploadProgressHandler([&](int64_t done, int64_t expected) {
        sent = done;
        total = expected;
    });
    ASSERT_TRUE(multipart->runSync()) << errorText(*multipart);
    EXPECT_GT(sent, 0);
    EXPECT_EQ(sent, total) << "progress of a multipart body ends at its full size";
    got = seen.last();
    // Only the start is compared, since the boundary that follows is not fixed by the test.
    EXPECT_EQ(got.get_header_value("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    // Asserted before the parts are read, so a missing part ends the test here instead of causing
    // a row of confusing mismatches.
    ASSERT_TRUE(got.has_file("comment") && got.has_file("data") && got.has_file("photo"));
    EXPECT_EQ(got.get_file_value("comment").content, "hello");
    EXPECT_EQ(got.get_file_value("data").filename, "a.bin");
    EXPECT_EQ(got.get_file_value("data").content, "raw");
    EXPECT_EQ(got.get_file_value("photo").filename, "写真.jpg");
    EXPECT_EQ(got.get_file_value("photo").content_type, "image/jpeg");
    EXPECT_EQ(got.get_file_value("photo").content, "\xff\xd8 jpeg bytes");

    auto missingFile = HttpRequest::create(server.url("/form"));
    missingFile->setMethod("POST");
    missingFile->addMultipartFile("photo", folder.path("gone.jpg"), "gone.jpg", "image/jpeg");
    EXPECT_FALSE(missingFile->runSync());
    // A file missing from a multipart form gives the same code as a missing file that forms the
    // whole body.
    EXPECT_EQ(errorCode(*missingFile), HttpRequest::BodyFileUnreadable);
}

TEST(HttpRequest, SilentServerTimesOutOnTheClock) {
    auto clock = std::make_shared<pf::VirtualClock>();
    // Put in force before the server and the request exist, so that the request's time-out is
    // measured on the virtual clock.
    pf::ScopedClockOverride useVirtualTime(clock);
    LoopbackServer server;
    server.http().Get("/slow", [&](const httplib::Request&, httplib::Response&) { server.gate.wait(); });
    server.start();

    auto request = HttpRequest::create(server.url("/slow"));
    request->setTimeoutSeconds(5);
    request->startAsync();
    // The request has to be at the server before time moves; otherwise the steps below might pass
    // before its time-out had begun to count.
    ASSERT_TRUE(server.gate.waitUntilEntered());
    // 4 s is short of the limit of 5. The later step of 2 brings the total to 6 and past it, so
    // the test needs no real five seconds.
    clock->advance(4);
    // Turns the loop for 0.3 s of real time to give a time-out that came too early the chance to
    // show.
    EXPECT_FALSE(pf::RunLoop::current()->runUntil([&] { return request->isFinished(); }, 0.3,
                                                  pf::RunLoop::VirtualTime::hold))
        << "no time-out before the time is up";
    clock->advance(2);
    ASSERT_TRUE(finishes(*request));
    EXPECT_EQ(errorCode(*request), HttpRequest::TimedOut);
    EXPECT_EQ(request->error()->message, "The request timed out");
    // Nothing was answered, so the status keeps the value it has without a response.
    EXPECT_EQ(request->responseStatusCode(), 0);
}

// A completion that touches a screen runs on the main queue, and not at all once the screen is gone.
TEST(HttpRequest, AsyncRepliesReachALiveReceiverOnTheMainThread) {
    LoopbackServer server;
    server.http().Get("/rows", [](const httplib::Request&, httplib::Response& answer) { answer.set_content("rows", "text/plain"); });
    server.start();
    // Stands in for a view: the completion writes to it directly, with no lock, which is right
    // only because it runs on the thread that reads it.
    struct Screen {
        std::string shown;
        bool onMain = false;
    };
    auto screen = std::make_shared<Screen>();
    auto request = HttpRequest::create(server.url("/rows"));
    // The receiver is passed apart from the completion, which gets it as a reference and so does
    // not need to capture it and keep it alive.
    request->startAsync<Screen>(screen, [](Screen& alive, HttpRequest& done) {
        alive.shown = done.responseString();
        alive.onMain = pf::RunLoop::isMainThread();
    });
    ASSERT_TRUE(pf::RunLoop::current()->runUntil([&] { return !screen->shown.empty(); }, 10,
                                                 pf::RunLoop::VirtualTime::hold));
    EXPECT_EQ(screen->shown, "rows");
    EXPECT_TRUE(screen->onMain);

    auto closed = std::make_shared<Screen>();
    std::weak_ptr<Screen> watch = closed;
    bool replied = false;
    auto second = HttpRequest::create(server.url("/rows"));
    second->startAsync<Screen>(closed, [&](Screen&, HttpRequest&) { replied = true; });
    // Dropped before this thread's loop turns again. The completion is due on the main queue, so
    // it cannot have run yet, however quickly the answer came.
    closed.reset();
    ASSERT_TRUE(finishes(*second));
    pf::RunLoop::current()->runFor(0.05);  // a moment for a wrong reply to show
    EXPECT_FALSE(replied);
    // The request held no owning reference of its own; with one, the object would still be alive
    // here.
    EXPECT_TRUE(watch.expired());
}

TEST(HttpRequest, CancelFromAnotherThreadEndsTheRequest) {
    LoopbackServer server;
    Seen seen;
    serveSlowly(server, seen);

    pf::OperationQueue queue("requests");
    auto request = HttpRequest::create(server.url("/slow"));
    // Atomic because the completion may run on one of the queue's threads while this one waits.
    std::atomic<bool> completed{false};
    request->start(queue, [&](HttpRequest& done) { completed = done.isFinished(); });
    // Makes sure that the cancel meets a request already waiting for its answer, and not one that
    // has yet to start.
    ASSERT_TRUE(server.gate.waitUntilEntered());
    // Joined at once, so cancel() has returned before the wait begins and can be seen not to
    // depend on this thread's loop.
    std::thread([&] { request->cancel(); }).join();
    ASSERT_TRUE(finishes(*request)) << "the cancel must not wait for the answer or the time-out";
    // The request can count as finished before its completion has run; waiting for the queue makes
    // the flag certain, and keeps the completion from touching locals that are gone.
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(completed);
    EXPECT_TRUE(request->isCancelled());
    EXPECT_EQ(errorCode(*request), HttpRequest::Cancelled);
    EXPECT_EQ(request->responseStatusCode(), 0);

    auto early = HttpRequest::create(server.url("/slow"));
    // Cancelling before the start is remembered: the later run fails at once with the same code as
    // a cancel in mid-flight.
    early->cancel();
    EXPECT_FALSE(early->runSync());
    EXPECT_EQ(errorCode(*early), HttpRequest::Cancelled);
    EXPECT_EQ(seen.count(), 1) << "a request cancelled before it starts sends nothing";
}

TEST(HttpRequest, AStopFlagEndsTheRequestLikeACancel) {
    LoopbackServer server;
    Seen seen;
    serveSlowly(server, seen);

    // The request is given only the address of the flag, so the flag is declared first and
    // outlives it.
    std::atomic<bool> stop{false};
    auto request = HttpRequest::create(server.url("/slow"));
    request->setStopFlag(&stop);
    // runSync() blocks its caller, so it gets a thread of its own while this one sets the flag.
    std::thread running([&] { request->runSync(); });
    ASSERT_TRUE(server.gate.waitUntilEntered());
    stop = true;
    running.join();  // would wait for the gate, which only the server's stop opens
    EXPECT_TRUE(request->isCancelled());
    EXPECT_EQ(errorCode(*request), HttpRequest::Cancelled);

    auto early = HttpRequest::create(server.url("/slow"));
    // The flag is still true from the first half of the test.
    early->setStopFlag(&stop);
    EXPECT_FALSE(early->runSync());
    EXPECT_EQ(errorCode(*early), HttpRequest::Cancelled);
    EXPECT_EQ(seen.count(), 1) << "a request whose flag is already set sends nothing";
}

// A thread that runs its request itself while turning its own loop (the main thread's
// synchronous requests): work posted meanwhile ends the network wait and runs, a timer made
// due by that work runs too, the time the work took is not the peer's silence, and a cancel
// asked between the waits ends the request.
TEST(HttpRequest, ARequestRunWhileItsLoopTurnsRunsThatLoopsWork) {
    GatedServer gated;
    gated.server.http().Get("/held", [&](const httplib::Request&, httplib::Response& res) {
        gated.first.wait();
        res.set_content("ok", "text/plain");
    });
    gated.server.http().Get("/never", [&](const httplib::Request&, httplib::Response&) { gated.second.wait(); });
    gated.server.start();
    const auto loop = pf::RunLoop::current();

    std::atomic<bool> timerRan{false};
    // Due after 100 s of virtual time, which nothing but the posted work below moves. Its firing
    // opens the gate, so the answer can come only if the loop runs both the work and the timer
    // while the request is waiting.
    loop->postAfter(100, [&] {
        timerRan = true;
        gated.first.open();
    });
    // A loop that did not turn would never run the work: this helper then gives up after
    // 20 s and opens the answer itself, so that the failure does not hang.
    std::atomic<bool> postedRan{false};
    std::atomic<bool> gaveUp{false};
    std::thread poster([&] {
        // The work is posted only once the handler holds the request, so it arrives during the
        // network wait and not before it.
        if (!gated.first.waitUntilEntered()) return;
        loop->post([&] {
            postedRan = true;
            // 120 s exceed both the timer's 100 and the time-out of 100. The timer must therefore
            // run while the request must not time out.
            gated.clock->advance(120);  // past the time-out below, spent in this thread's own work
        });
        // 2000 steps of 10 ms are the 20 s of real time; the virtual clock plays no part here.
        for (int tick = 0; tick < 2000 && !postedRan; ++tick) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!postedRan) {
            gaveUp = true;
            gated.first.open();
        }
    });
    auto request = HttpRequest::create(gated.server.url("/held"));
    request->setTimeoutSeconds(100);
    // The request runs on this thread and turns the loop itself, so no separate runUntil is
    // needed. The function passed in is how it learns of a cancel, and here it always says no.
    EXPECT_TRUE(request->runSyncTurning(*loop, [] { return false; }, 60));
    // Joined before the flags are judged, as the helper may still be about to set one of them.
    poster.join();
    EXPECT_FALSE(gaveUp) << "work posted to the loop did not run while the request waited";
    EXPECT_TRUE(postedRan);
    EXPECT_TRUE(timerRan);
    EXPECT_FALSE(request->error()) << errorText(*request);
    EXPECT_EQ(request->responseStatusCode(), 200);

    std::atomic<bool> cancelAsked{false};
    std::thread presser([&] {
        // Posted to the loop instead of set directly, so the flag changes only when the waiting
        // request lets the loop run its work. This gate stays closed until the end of the test, so
        // no answer can end the request first.
        if (gated.second.waitUntilEntered()) loop->post([&] { cancelAsked = true; });
    });
    auto held = HttpRequest::create(gated.server.url("/never"));
    EXPECT_FALSE(held->runSyncTurning(*loop, [&] { return cancelAsked.load(); }, 60));
    presser.join();
    EXPECT_TRUE(held->isCancelled());
    EXPECT_EQ(errorCode(*held), HttpRequest::Cancelled);
}

TEST(HttpRequest, RedirectsKeepCredentialsWithinTheirOrigin) {
    LoopbackServer home;
    LoopbackServer other;
    Seen landedHome;
    Seen landedOther;
    other.http().Get("/landing", [&](const httplib::Request& req, httplib::Response&) { landedOther.take(req); });
    other.start();
    home.http().Get("/landing", [&](const httplib::Request& req, httplib::Response&) { landedHome.take(req); });
    home.http().Get("/same", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect("/landing"); });
    home.http().Get("/away", [&](const httplib::Request&, httplib::Response& res) {
        // An absolute URL on the other server: same host, different port.
        res.set_redirect(other.url("/landing"));
    });
    home.start();

    auto credentialed = [](const std::string& url) {
        auto request = HttpRequest::create(url);
        // Without a jar, the Cookie header set by hand below is the only source of cookies in
        // these requests.
        request->setCookieJar(nullptr);
        request->setHeader("Authorization", "tev:var:kigyo:key");
        request->setHeader("Cookie", "session=1");
        request->setHeader("X-Other", "kept");
        return request;
    };

    auto same = credentialed(home.url("/same"));
    ASSERT_TRUE(same->runSync()) << errorText(*same);
    EXPECT_EQ(landedHome.last().get_header_value("Authorization"), "tev:var:kigyo:key");
    // The address reported is the one that finally answered, not the one asked for.
    EXPECT_EQ(same->effectiveURL(), home.url("/landing"));

    auto away = credentialed(home.url("/away"));
    ASSERT_TRUE(away->runSync()) << errorText(*away);
    EXPECT_EQ(away->responseStatusCode(), 200);
    httplib::Request got = landedOther.last();
    // Only the two credential headers are dropped on the way to another origin; an ordinary header
    // travels on.
    EXPECT_EQ(got.get_header_value("X-Other"), "kept");
    EXPECT_FALSE(got.has_header("Authorization")) << "another port is another origin";
    EXPECT_FALSE(got.has_header("Cookie"));

    auto unfollowed = credentialed(home.url("/away"));
    unfollowed->setFollowsRedirects(false);
    ASSERT_TRUE(unfollowed->runSync());
    // With following switched off, the redirect is an ordinary successful answer whose status and
    // location the caller can read.
    EXPECT_EQ(unfollowed->responseStatusCode(), 302);
    EXPECT_EQ(unfollowed->responseHeaders().value("location"), other.url("/landing"));
    // The one landing belongs to the followed request before; the unfollowed one sent nothing
    // there.
    EXPECT_EQ(landedOther.count(), 1);
}

TEST(HttpRequest, DownloadProgressAndResponseHeaders) {
    const std::string body(300000, 'x');
    LoopbackServer server;
    server.http().Get("/big", [&](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Xqs-Informationseq", "7");
        res.set_header("X-Multi", "a");
        // httplib adds a second field of the same name instead of replacing the first, so the
        // answer has two X-Multi lines.
        res.set_header("X-Multi", "b");
        res.set_content(body, "application/octet-stream");
    });
    server.start();

    auto request = HttpRequest::create(server.url("/big"));
    std::vector<std::pair<int64_t, int64_t>> progress;
    int headerCalls = 0;
    request->setDownloadProgressHandler([&](int64_t done, int64_t total) { progress.emplace_back(done, total); });
    // Called once for the answer, at a time when the status can already be read from the request.
    request->setResponseHeadersHandler([&](HttpRequest& r) {
        ++headerCalls;
        EXPECT_EQ(r.responseStatusCode(), 200);
    });
    ASSERT_TRUE(request->runSync()) << errorText(*request);

    const auto size = static_cast<int64_t>(body.size());
    EXPECT_EQ(request->responseData().size(), body.size());
    EXPECT_EQ(request->expectedContentLength(), size);
    EXPECT_EQ(headerCalls, 1);
    ASSERT_GE(progress.size(), 2u);
    // The first report comes with nothing received but the total already known, so a progress bar
    // can start at 0 of 300,000.
    EXPECT_EQ(progress.front(), std::make_pair(int64_t{0}, size));
    EXPECT_EQ(progress.back(), std::make_pair(size, size));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    // The content type names no charset, and that reads as an empty string.
    EXPECT_EQ(request->responseCharset(), "");
    const pf::HttpHeaders& headers = request->responseHeaders();
    EXPECT_EQ(headers.value("x-xqs-informationseq"), "7");
    EXPECT_EQ(headers.values("X-MULTI"), (std::vector<std::string>{"a", "b"}));
    // The map has one entry for each name, so repeated values are joined there; values() above
    // keeps them apart.
    EXPECT_EQ(headers.toStringMap().at("X-Multi"), "a, b");
    EXPECT_FALSE(headers.contains("X-Absent"));
}

TEST(HttpRequest, TlsCertificateIsVerifiedUnlessTrustedOrSwitchedOff) {
    qvtest::TempFolder folder;
    auto certificate = qvtest::SelfSignedCertificate::create(folder.path("server-"));
    // Checked before the server is built from these paths, so that a certificate that could not be
    // made is reported as such.
    ASSERT_FALSE(certificate.certificatePath.empty());
    LoopbackServer server(
        std::make_unique<httplib::SSLServer>(certificate.certificatePath.c_str(), certificate.keyPath.c_str()),
        "https");
    server.http().Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "text/plain"); });
    server.start();

    auto refused = HttpRequest::create(server.url("/"));
    EXPECT_FALSE(refused->runSync());
    // The failure has a code of its own and comes before any answer, so the status stays 0.
    EXPECT_EQ(errorCode(*refused), HttpRequest::TlsFailure) << errorText(*refused);
    EXPECT_EQ(refused->responseStatusCode(), 0);

    auto trusted = HttpRequest::create(server.url("/"));
    // A self-signed certificate is its own issuer, so naming it as the authority file is enough
    // for the check to succeed.
    trusted->setCaFile(certificate.certificatePath);
    ASSERT_TRUE(trusted->runSync()) << errorText(*trusted);
    EXPECT_EQ(trusted->responseString(), "secure");

    auto unchecked = HttpRequest::create(server.url("/"));
    // The same server that was refused above is now accepted without any authority file.
    unchecked->setValidatesSecureCertificate(false);
    ASSERT_TRUE(unchecked->runSync()) << errorText(*unchecked);
    EXPECT_EQ(unchecked->responseStatusCode(), 200);
}

TEST(HttpRequest, CookiesStayInTheirJar) {
    LoopbackServer server;
    server.http().Get("/set", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Set-Cookie", "sid=abc; Path=/");
    });
    server.http().Get("/check", [](const httplib::Request& req, httplib::Response& res) {
        // Echoes the Cookie header in the body, so the text that send() returns is exactly what
        // the request carried; empty means no cookies.
        res.set_content(req.get_header_value("Cookie"), "text/plain");
    });
    server.start();

    // Each call makes a new request on this same thread, so whatever persists between calls comes
    // from the jar or from the thread's reused connection.
    auto send = [&](const std::string& path, std::shared_ptr<pf::HttpCookieJar> jar) {
        auto request = HttpRequest::create(server.url(path));
        request->setCookieJar(std::move(jar));
        EXPECT_TRUE(request->runSync()) << errorText(*request);
        return request->responseString();
    };
    auto jar = std::make_shared<pf::HttpCookieJar>();
    send("/set", jar);
    EXPECT_EQ(send("/check", jar), "sid=abc");
    // A second jar starts empty: cookies belong to the jar they were received in, not to the host
    // in general.
    EXPECT_EQ(send("/check", std::make_shared<pf::HttpCookieJar>()), "");
    ASSERT_EQ(jar->cookies().size(), 1u);
    // The jar lists cookies as lines with tabs between the parts, the name directly before the
    // value.
    EXPECT_NE(jar->cookies()[0].find("sid\tabc"), std::string::npos);
    jar->clear();
    EXPECT_EQ(send("/check", jar), "");
    // A thread's next request starts clean: neither a jar nor cookies caught without one carry
    // over to a request that has no jar.
    send("/set", jar);
    EXPECT_EQ(send("/check", nullptr), "");
    send("/set", nullptr);
    EXPECT_EQ(send("/check", nullptr), "");
}

TEST(HttpRequest, DownloadIntoAFileReplacesItOnlyOnSuccess) {
    qvtest::TempFolder folder;
    std::string destination = folder.write("doc.pdf", bytesOf("old"));
    LoopbackServer server;
    server.http().Get("/file", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("new content", "application/octet-stream");
    });
    server.http().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("<Error><Code>NoSuchKey</Code></Error>", "application/xml");
    });
    server.start();
    // The fallback text differs from every content used here, so an unreadable file cannot pass
    // for one of them.
    auto readFile = [](const std::string& path) { return pf::FileUtil::readText(path).value_or("<unreadable>"); };

    auto refused = HttpRequest::create(server.url("/missing"));
    refused->setDownloadDestination(destination);
    // An answer of 404 is still a completed run. Its body goes to memory, where the caller can
    // read the error, and the file keeps its old content.
    ASSERT_TRUE(refused->runSync()) << errorText(*refused);
    EXPECT_EQ(refused->responseStatusCode(), 404);
    EXPECT_EQ(refused->responseString(), "<Error><Code>NoSuchKey</Code></Error>");
    EXPECT_EQ(readFile(destination), "old");

    auto stopped = HttpRequest::create(server.url("/file"));
    stopped->setDownloadDestination(destination);
    // Returning false stops the transfer, and that has a code separate from a cancel.
    stopped->setDataHandler([](const uint8_t*, size_t) { return false; });
    EXPECT_FALSE(stopped->runSync());
    EXPECT_EQ(errorCode(*stopped), HttpRequest::AbortedByHandler);
    EXPECT_EQ(readFile(destination), "old");

    std::string handled;
    auto handedOver = HttpRequest::create(server.url("/file"));
    handedOver->setDownloadDestination(destination);
    // With both a handler and a destination set, the handler wins: it receives the bytes and the
    // file is left alone.
    handedOver->setDataHandler([&](const uint8_t* data, size_t length) {
        handled.append(reinterpret_cast<const char*>(data), length);
        return true;
    });
    ASSERT_TRUE(handedOver->runSync()) << errorText(*handedOver);
    EXPECT_EQ(handled, "new content");
    EXPECT_EQ(readFile(destination), "old") << "the handler took the body, not the file";

    auto fetched = HttpRequest::create(server.url("/file"));
    fetched->setDownloadDestination(destination);
    ASSERT_TRUE(fetched->runSync()) << errorText(*fetched);
    EXPECT_EQ(readFile(destination), "new content");
    // A body written to the file is not kept in memory as well.
    EXPECT_TRUE(fetched->responseData().empty());

    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path(""))) {
        ++files;
    }
    // The one file is the destination; the refused, stopped and handed-over runs would have left
    // theirs beside it.
    EXPECT_EQ(files, 1u) << "no partial files are left behind";
}

TEST(HttpRequest, TransportFailuresHaveClearCodes) {
    int closedPort = 0;
    {
        LoopbackServer probe;
        probe.start();
        // A port that was in use a moment ago and is free once the probe goes out of scope, so
        // that connecting to it is refused.
        closedPort = probe.port();
    }
    struct Case {
        std::string url;
        HttpRequest::ErrorCode code;
    };
    // The first address is well formed but has no listener. The others fail on their form: a
    // scheme other than HTTP, no scheme at all, and line ends that would add a header to the
    // request.
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", HttpRequest::CannotConnect},
        {"file:///etc/passwd", HttpRequest::BadURL},
        {"ftp://127.0.0.1/", HttpRequest::BadURL},
        {"not a url", HttpRequest::BadURL},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/a\r\nX-Injected: 1", HttpRequest::BadURL},
    };
    for (const Case& c : cases) {
        auto request = HttpRequest::create(c.url);
        EXPECT_FALSE(request->runSync()) << c.url;
        EXPECT_EQ(errorCode(*request), c.code) << c.url << ": " << errorText(*request);
        EXPECT_EQ(request->error()->domain, pf::kHttpRequestErrorDomain);
        EXPECT_EQ(request->responseStatusCode(), 0);
        EXPECT_TRUE(request->isFinished());
        // Running a finished request again returns false and leaves its error as it was; a retry
        // needs a new object.
        EXPECT_FALSE(request->runSync()) << "a request runs once";
        EXPECT_EQ(errorCode(*request), c.code) << "and keeps its first result";
    }
}

TEST(HttpRequest, AnswerTextFollowsItsDeclaredCharset) {
    const std::string latin1 = "caf\xe9";  // "café" in ISO 8859-1
    LoopbackServer server;
    server.http().Get("/declared", [&](const httplib::Request&, httplib::Response& res) {
        // The charset is quoted and in mixed case, yet it is reported below without quotes and in
        // lower case.
        res.set_content("\x93\xfa\x96\x7b", "text/plain; charset=\"Shift_JIS\"");  // 日本
    });
    server.http().Get("/undeclared", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(latin1, "application/octet-stream");
    });
    server.start();

    auto declared = HttpRequest::create(server.url("/declared"));
    declared->setAcceptsCompressedResponse(false);
    ASSERT_TRUE(declared->runSync()) << errorText(*declared);
    EXPECT_EQ(declared->responseCharset(), "shift_jis");
    EXPECT_EQ(declared->responseText(), "日本");

    auto undeclared = HttpRequest::create(server.url("/undeclared"));
    ASSERT_TRUE(undeclared->runSync()) << errorText(*undeclared);
    EXPECT_EQ(undeclared->responseText(), "café") << "ISO 8859-1 unless told otherwise";
    // In UTF-8 the byte e9 opens a sequence of three, and here the text ends right after it. A
    // charset passed by the caller is taken strictly: the result is no text, not a fallback.
    EXPECT_EQ(undeclared->responseText("UTF-8"), std::nullopt) << "not valid UTF-8";
    // The plain string holds the received bytes without conversion.
    EXPECT_EQ(undeclared->responseString(), latin1);
}

TEST(HttpRequest, CompressedAnswersAreInflated) {
    const std::string text(20000, 'a');
    LoopbackServer server;
    server.http().Get("/text", [&](const httplib::Request&, httplib::Response& res) { res.set_content(text, "text/plain"); });
    server.start();

    auto request = HttpRequest::create(server.url("/text"));
    ASSERT_TRUE(request->runSync()) << errorText(*request);
    // Proves that the answer really came compressed, without which the next check would say
    // nothing. The header is kept even though the body has been inflated.
    EXPECT_EQ(request->responseHeaders().value("Content-Encoding"), "gzip");
    EXPECT_TRUE(request->responseString() == text);
}

TEST(HttpRequest, TimeOutCountsOnlyTimeWithoutBytesMoving) {
    GatedServer gated;
    auto& clock = gated.clock;
    auto& secondByte = gated.first;
    auto& lastByte = gated.second;
    auto& server = gated.server;
    server.http().Get("/drip", [&](const httplib::Request&, httplib::Response& res) {
        // One call of the provider sends all three bytes, pausing at a gate before the second and
        // the third, so the test decides when each one leaves.
        res.set_chunked_content_provider("application/octet-stream", [&](size_t, httplib::DataSink& sink) {
            sink.write("a", 1);
            secondByte.wait();
            sink.write("b", 1);
            lastByte.wait();
            sink.write("c", 1);
            sink.done();
            return true;
        });
    });
    server.start();

    // Atomic because the data handler may count on another thread while the loop's condition reads
    // it.
    std::atomic<size_t> received{0};
    auto request = HttpRequest::create(server.url("/drip"));
    request->setTimeoutSeconds(5);
    request->setDataHandler([&](const uint8_t*, size_t length) {
        received += length;
        return true;
    });
    request->startAsync();
    auto runUntilReceived = [&](size_t count) {
        return pf::RunLoop::current()->runUntil([&] { return received >= count; }, 10, pf::RunLoop::VirtualTime::hold);
    };

    // Each byte has to be counted before the clock moves, so that the next 4 s are measured from
    // its arrival.
    ASSERT_TRUE(runUntilReceived(1));
    clock->advance(4);
    secondByte.open();
    ASSERT_TRUE(runUntilReceived(2));
    clock->advance(4);  // 8 s since the start, 4 s since the last byte
    // Real time for a wrongly counted time-out to appear: measured from the start, 8 s would be
    // past the limit of 5.
    pf::RunLoop::current()->runFor(0.2);
    EXPECT_FALSE(request->isFinished()) << "bytes kept arriving, so the request is not idle";
    lastByte.open();
    ASSERT_TRUE(finishes(*request));
    EXPECT_FALSE(request->error()) << errorText(*request);
    EXPECT_EQ(received, 3u);
}
