#pragma once
// A small HTTP/1.1 server on one loopback address: one thread per connection, connections
// kept for the next request (unless the client or the answer closes them), bodies by
// Content-Length or chunked, answers from memory or streamed from a file, HTTP or HTTPS.
//
// Limits a peer cannot push past: the head and body sizes, a deadline for a whole request
// head (408), a time-out on every read and write, and a cap on open connections (beyond it
// an at once 503 and close; over HTTPS simply the close). A handler that throws is answered
// 500 and the connection closed; the listener goes on.
//
// Written for the emulator rather than taken from a library because the peer it stands in
// for must accept what the client really sends (the probe's unit-less "range" header) and
// must be able to cut an answer mid-body on purpose.

#include <chrono>
#include <cstddef>
#include <cstdint>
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

    struct Limits {
        std::size_t maxHeaderBytes = 64 * 1024;
        std::size_t maxBodyBytes = 64 * 1024 * 1024;
        std::size_t maxConnections = 256;
        std::chrono::milliseconds headTimeout{30000};
        // Per read and per write; a kept connection idle this long ends.
        std::chrono::milliseconds ioTimeout{30000};
    };

    // With a certificate the listener speaks HTTPS only (TLS 1.2 at least).
    HttpListener(Handler handler, Limits limits, std::optional<TlsCertificate> tls = std::nullopt);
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
