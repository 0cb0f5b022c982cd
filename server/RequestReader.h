#pragma once
// Reads HTTP/1.1 requests one after another from one connection's bytes.
//
//   readHead: request line and headers, whole within the head deadline ─► framing checked
//   readBody: none, Content-Length bytes, or chunked
//
// The head deadline runs from the first wait on a new connection, and from the first byte of
// a later request on a kept connection (an idle kept connection simply ends when its source
// stops). A chunked body is read strictly: each size line is hexadecimal digits (an extension
// after ";" allowed), the sizes together stay within the body limit, each chunk's data ends
// with CRLF. Not thread-safe: one reader per connection.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "server/HttpRequest.h"

namespace qvserver {

class RequestReader {
public:
    using Clock = std::chrono::steady_clock;

    enum class Outcome {
        ok,
        ended,           // the connection ended (or idled out) before a byte of a request
        closed,          // it ended within a request
        timedOut,        // the head did not come whole before its deadline: 408
        tooLarge,        // 413 (a head over its limit is malformed instead: 400)
        malformed,       // 400
        notImplemented,  // a transfer coding other than "chunked" alone: 501
    };

    // Reads up to `size` bytes, waiting until `deadline` at most (Clock::time_point::max() for
    // none): the count read (> 0), 0 at the end of the stream or after an error, -1 when the
    // deadline passed.
    using Source = std::function<long(char* buffer, std::size_t size, Clock::time_point deadline)>;

    struct Limits {
        std::size_t maxHeaderBytes = 64 * 1024;
        std::size_t maxBodyBytes = 64 * 1024 * 1024;
        std::chrono::milliseconds headTimeout{30000};
    };

    RequestReader(Source source, Limits limits);

    [[nodiscard]] Outcome readHead(HttpRequest& request);
    // After an `ok` head: the body its framing announces.
    [[nodiscard]] Outcome readBody(HttpRequest& request);

    // Request line and header lines, ending with the blank line; false when malformed.
    [[nodiscard]] static bool parseHead(std::string_view head, HttpRequest& request);
    // The size of one chunk from its size line; nothing when the line is malformed.
    [[nodiscard]] static std::optional<uint64_t> chunkSize(std::string_view line);

private:
    enum class Framing { none, length, chunked };
    static constexpr std::size_t kMaxLineBytes = 4096;

    [[nodiscard]] Outcome checkFraming(const HttpRequest& request);
    [[nodiscard]] Outcome readChunkedBody(std::string& body);
    [[nodiscard]] Outcome readLine(std::string& line);
    [[nodiscard]] bool readExactly(std::size_t count, std::string& out);
    // Appends what the source gives; its result.
    long fill(Clock::time_point deadline);

    Source source_;
    Limits limits_;
    std::string buffer_;
    bool firstRequest_ = true;
    Framing framing_ = Framing::none;
    uint64_t length_ = 0;
};

}  // namespace qvserver
