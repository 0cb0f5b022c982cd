#pragma once
// Reads HTTP/1.1 requests one after another from one connection's bytes.
//
//   readHead: request line and headers, whole within the head deadline ─► framing checked
//   readBody: none, Content-Length bytes, or chunked, into the request's body (memory or spool
//             file, see RequestBody), at a minimum rate ─► or discardBody: the same, kept nowhere
//
// The head deadline runs from the first wait on a new connection, and from the first byte of
// a later request on a kept connection (an idle kept connection simply ends when its source
// stops). A body gets a grace period, after which the bytes received (framing included) must
// keep up with the minimum rate: with r bytes in, the next must come by
// start + grace + r / rate. A chunked body is read strictly: each size line is hexadecimal
// digits (an extension after ";" allowed), the sizes together stay within the body limit,
// each chunk's data ends with CRLF. Not thread-safe: one reader per connection.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "server/HttpRequest.h"
#include "server/RequestBody.h"

namespace qvserver {

class RequestReader {
public:
    using Clock = std::chrono::steady_clock;

    enum class Outcome {
        ok,
        ended,           // the connection ended (or idled out) before a byte of a request
        closed,          // it ended within a request
        timedOut,        // the head did not come whole before its deadline, or the body fell behind its rate: 408
        tooLarge,        // 413 (a head over its limit is malformed instead: 400)
        malformed,       // 400
        notImplemented,  // a transfer coding other than "chunked" alone: 501
        spoolFailed,     // the body could not be written to its spool file: 500
    };

    // Reads up to `size` bytes, waiting until `deadline` at most (Clock::time_point::max() for
    // none): the count read (> 0), 0 at the end of the stream or after an error, -1 when the
    // deadline passed.
    using Source = std::function<long(char* buffer, std::size_t size, Clock::time_point deadline)>;

    struct Limits {
        std::size_t maxHeaderBytes = 64 * 1024;
        std::size_t maxBodyBytes = 64 * 1024 * 1024;
        std::chrono::milliseconds headTimeout{30000};
        std::chrono::milliseconds bodyGrace{10000};
        uint64_t minBodyBytesPerSecond = 0;  // 0: no minimum rate
        RequestBody::Spool spool{};          // where large bodies go; by default all stay in memory
    };

    RequestReader(Source source, Limits limits);

    [[nodiscard]] Outcome readHead(HttpRequest& request);
    // After an `ok` head: the body its framing announces.
    [[nodiscard]] Outcome readBody(HttpRequest& request);
    // After an `ok` head: reads the body its framing announces and drops it.
    [[nodiscard]] Outcome discardBody();
    // Whether the head just read announced a body.
    [[nodiscard]] bool expectsBody() const { return framing_ != Framing::none; }

    // Request line and header lines, ending with the blank line; false when malformed.
    [[nodiscard]] static bool parseHead(std::string_view head, HttpRequest& request);
    // The size of one chunk from its size line; nothing when the line is malformed.
    [[nodiscard]] static std::optional<uint64_t> chunkSize(std::string_view line);

private:
    enum class Framing { none, length, chunked };
    static constexpr std::size_t kMaxLineBytes = 4096;
    static constexpr std::size_t kReadBytes = 16384;  // asked of the source at a time

    // Takes the bytes of a body; false when they cannot be kept.
    using Sink = std::function<bool(std::string_view bytes)>;

    [[nodiscard]] Outcome checkFraming(const HttpRequest& request);
    [[nodiscard]] Outcome readFramedBody(const Sink& sink);
    [[nodiscard]] Outcome readChunkedBody(const Sink& sink);
    [[nodiscard]] Outcome readLine(std::string& line);
    // Passes `count` bytes to the sink as they come.
    [[nodiscard]] Outcome passExactly(uint64_t count, const Sink& sink);
    // The latest time the next body byte may come.
    [[nodiscard]] Clock::time_point bodyDeadline() const;
    // Waits for more body bytes: ok, or closed or timedOut.
    [[nodiscard]] Outcome fillBody();
    // Appends what the source gives; its result.
    long fill(Clock::time_point deadline);

    Source source_;
    Limits limits_;
    std::string buffer_;
    bool firstRequest_ = true;
    Framing framing_ = Framing::none;
    uint64_t length_ = 0;
    Clock::time_point bodyStart_{};
    uint64_t bodyBytesReceived_ = 0;  // of the current body, framing included
};

}  // namespace qvserver
