#pragma once
// A small HTTP/1.1 server on one loopback address: one thread per connection, connections
// kept for the next request (unless the client or the answer closes them), bodies by
// Content-Length or chunked, answers from memory or streamed from a file, HTTP or HTTPS.
//
// Limits a peer cannot push past: the head and body sizes, a deadline for a whole request
// head and a minimum rate for a body (408), a time-out on every read and write, the memory
// bodies may hold (larger ones go to spool files), and a cap on open connections. Of those,
// `signedInConnections` are kept for requests whose head the head check finds signed in:
// requests of others beyond the rest are answered 503 and closed. At the cap, the connection
// that has waited longest for a request head (a slow head, an idle kept connection) and has
// never served a signed-in request is closed to make room; when there is none, a new
// connection is answered 503 and closed at once (over HTTPS simply closed). When the process
// runs out of descriptors, the listener makes room the same way and stops taking connections
// until one closes (new ones wait in the queue meanwhile). A request whose head says it needs a sign-in it lacks is answered
// without its body being kept. A handler that throws is answered 500 and the connection
// closed; the listener goes on.
//
// Written for the emulator rather than taken from a library because the peer it stands in
// for must accept what the client really sends (the probe's unit-less "range" header) and
// must be able to cut an answer mid-body on purpose.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"
#include "server/TlsCertificate.h"

namespace qvserver {

class HttpListener {
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;

    // Who sent a request, as its head tells before the body is read.
    enum class Sender {
        signedIn,     // an open session's credential: may use the connections kept for the signed in
        guest,        // needs no session (sign-in, version, control): read and answered as usual
        notSignedIn,  // needs a session it does not carry: answered without its body, then closed
    };
    using HeadCheck = std::function<Sender(const HttpRequest& head)>;

    struct Limits {
        std::size_t maxHeaderBytes = 64 * 1024;
        std::size_t maxBodyBytes = 64 * 1024 * 1024;
        std::size_t maxConnections = 256;
        std::size_t signedInConnections = 64;  // of maxConnections, never held by requests of others
        std::chrono::milliseconds headTimeout{30000};
        // A body may take this long before it must keep up with the minimum rate (0: none).
        std::chrono::milliseconds bodyGrace{10000};
        uint64_t minBodyBytesPerSecond = 16 * 1024;
        // Per read and per write; a kept connection idle this long ends.
        std::chrono::milliseconds ioTimeout{30000};
        // Bodies over memoryBytesPerBody, and those that find bodyMemoryBytes taken by others,
        // go to files in spoolFolder; without a folder every body stays in memory.
        std::filesystem::path spoolFolder{};
        std::size_t memoryBytesPerBody = 64 * 1024;
        std::size_t bodyMemoryBytes = 16 * 1024 * 1024;
    };

    // With a certificate the listener speaks HTTPS only (TLS 1.2 at least). Without a head
    // check every request counts as signed in.
    HttpListener(Handler handler, Limits limits, std::optional<TlsCertificate> tls = std::nullopt,
                 HeadCheck headCheck = {});
    HttpListener() = delete;
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;
    ~HttpListener();

    // Binds host:port (port 0 picks a free one) and starts accepting. Returns the port, or
    // 0 when the address cannot be bound or the certificate cannot be used.
    int start(const std::string& host, int port);
    // Stops accepting, cuts open connections and waits for their threads.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qvserver
