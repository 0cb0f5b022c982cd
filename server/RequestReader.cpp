/*
 * Cuts a connection's byte stream into requests. All input passes through buffer_, which may hold
 * more than the current part needs: whatever follows a head stays there for its body, and whatever
 * follows a body for the next head. readHead settles framing_ and length_, which readBody or
 * discardBody then follow. One of these two must run, once, after each ok head that announces a
 * body, or the next readHead would take body bytes for a request line.
 */
#include "server/RequestReader.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "server/WireText.h"

namespace qvserver {

namespace {

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The cast matters where char is signed: bytes from 0x80 up would turn negative there.
bool isTokenCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7F && std::string_view("\"(),/:;<=>?@[\\]{}").find(c) == std::string_view::npos;
}

bool isToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenCharacter);
}

// The whole text must be digits: 12a stops early, and a value beyond 64 bits sets the error, so
// both give nothing.
std::optional<uint64_t> decimalLength(std::string_view text) {
    uint64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || text.front() == '+') return std::nullopt;
    return value;
}

}  // namespace

RequestReader::RequestReader(Source source, Limits limits) : source_(std::move(source)), limits_(limits) {}

long RequestReader::fill(Clock::time_point deadline) {
    char chunk[kReadBytes];
    const long got = source_(chunk, sizeof chunk, deadline);
    if (got > 0) buffer_.append(chunk, static_cast<std::size_t>(got));
    return got;
}

RequestReader::Outcome RequestReader::readHead(HttpRequest& request) {
    // The flag is used up even when this call fails, so just the very first head is timed from the
    // start of the wait.
    const bool first = std::exchange(firstRequest_, false);
    Clock::time_point deadline = first ? Clock::now() + limits_.headTimeout : Clock::time_point::max();
    std::size_t searchFrom = 0;
    while (true) {
        // Searched before the source is asked, because a whole head may already be buffered from
        // an earlier read.
        const auto end = buffer_.find("\r\n\r\n", searchFrom);
        if (end != std::string::npos) {
            if (end + 4 > limits_.maxHeaderBytes) return Outcome::malformed;
            const std::string head = buffer_.substr(0, end + 4);
            buffer_.erase(0, end + 4);
            if (buffer_.capacity() > 2 * kReadBytes) buffer_.shrink_to_fit();  // a large head's room is not kept
            if (!parseHead(head, request)) return Outcome::malformed;
            return checkFraming(request);
        }
        if (buffer_.size() > limits_.maxHeaderBytes) return Outcome::malformed;
        // The blank line's four bytes may be split between reads, so the last three are searched
        // again: with 100 bytes held, the search resumes at 97.
        searchFrom = buffer_.size() < 3 ? 0 : buffer_.size() - 3;
        // On a kept connection the clock starts here, once a byte of the request is held. Later
        // rounds leave the deadline alone, so a slow trickle of bytes cannot extend it.
        if (!buffer_.empty() && deadline == Clock::time_point::max()) deadline = Clock::now() + limits_.headTimeout;
        const long got = fill(deadline);
        // Silence on a kept connection is a normal end, but on a new one it counts as a timeout
        // even when no byte came.
        if (got < 0) return buffer_.empty() && !first ? Outcome::ended : Outcome::timedOut;
        if (got == 0) return buffer_.empty() ? Outcome::ended : Outcome::closed;
    }
}

bool RequestReader::parseHead(std::string_view head, HttpRequest& request) {
    if (head.size() < 4 || head.substr(head.size() - 4) != "\r\n\r\n") return false;
    // Every line ends with CRLF; a bare LF inside one is malformed.
    std::vector<std::string_view> lines;
    // Dropping the final CRLF leaves each line with its own, so find always succeeds and the blank
    // line is not listed. At least one line results, which makes lines[0] valid below.
    for (std::string_view rest = head.substr(0, head.size() - 2); !rest.empty();) {
        const auto end = rest.find("\r\n");
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 2);
        if (lines.back().find('\n') != std::string_view::npos) return false;
    }
    const auto parts = wire::split(lines[0], ' ');
    if (parts.size() != 3 || !isToken(parts[0]) || parts[1].empty() ||
        (parts[2] != "HTTP/1.1" && parts[2] != "HTTP/1.0")) {
        return false;
    }
    request.method = parts[0];
    request.version = parts[2];
    request.setTarget(parts[1]);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const auto colon = line.find(':');
        // A name is a token: no blank before the colon, no folded continuation line.
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon))) return false;
        // Order and repeated names are kept; checkFraming relies on seeing every repeat.
        request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(trimBlanks(line.substr(colon + 1))));
    }
    return true;
}

RequestReader::Outcome RequestReader::checkFraming(const HttpRequest& request) {
    // Reset first and set again just before an ok return, so a head refused here announces no
    // body.
    framing_ = Framing::none;
    length_ = 0;
    std::string codings;
    std::optional<std::string> length;
    for (const auto& [name, value] : request.headers) {
        if (wire::iequals(name, "Transfer-Encoding")) {
            // Repeated fields count as one list: gzip and then chunked becomes "gzip, chunked",
            // which is not chunked alone and is refused.
            codings += codings.empty() ? value : ", " + value;
        } else if (wire::iequals(name, "Content-Length")) {
            // Repeats are compared as text: 5 and 5 pass, 5 and 05 do not.
            if (length && *length != value) return Outcome::malformed;
            length = value;
        }
    }
    // Asks for the header itself and not for a non-empty `codings`, so a field with an empty value
    // is refused too.
    if (request.hasHeader("Transfer-Encoding")) {
        if (!wire::iequals(trimBlanks(codings), "chunked")) return Outcome::notImplemented;
        if (length) return Outcome::malformed;  // two framings: which one the peer meant is unknown
        framing_ = Framing::chunked;
        return Outcome::ok;
    }
    if (!length) return Outcome::ok;
    const auto bytes = decimalLength(*length);
    if (!bytes) return Outcome::malformed;
    if (*bytes > limits_.maxBodyBytes) return Outcome::tooLarge;
    // A length of 0 is treated as no body, so readBody returns without starting one.
    framing_ = *bytes > 0 ? Framing::length : Framing::none;
    length_ = *bytes;
    return Outcome::ok;
}

RequestReader::Outcome RequestReader::readBody(HttpRequest& request) {
    if (framing_ == Framing::none) return Outcome::ok;
    const auto announced = framing_ == Framing::length ? std::optional<uint64_t>(length_) : std::nullopt;
    if (!request.body.start(limits_.spool, announced)) return Outcome::spoolFailed;
    return readFramedBody([&request](std::string_view bytes) { return request.body.append(bytes); });
}

// Applies the same limits and rate as readBody, and leaves buffer_ at the start of the next
// request.
RequestReader::Outcome RequestReader::discardBody() {
    return readFramedBody([](std::string_view) { return true; });
}

RequestReader::Outcome RequestReader::readFramedBody(const Sink& sink) {
    // The rate is measured from here. Body bytes that came along with the head are already in
    // buffer_ and do not count as received.
    bodyStart_ = Clock::now();
    bodyBytesReceived_ = 0;
    switch (framing_) {
        case Framing::none:
            return Outcome::ok;
        case Framing::length:
            return passExactly(length_, sink);
        case Framing::chunked:
            return readChunkedBody(sink);
    }
    return Outcome::malformed;
}

RequestReader::Clock::time_point RequestReader::bodyDeadline() const {
    if (limits_.minBodyBytesPerSecond == 0) return Clock::time_point::max();
    // Multiplying before dividing keeps the milliseconds. At 1000 bytes per second with 10 s of
    // grace, 5000 bytes received earn 5 s, so the next must come within 15 s of the start.
    const auto earned = std::chrono::milliseconds(bodyBytesReceived_ * 1000 / limits_.minBodyBytesPerSecond);
    return bodyStart_ + limits_.bodyGrace + earned;
}

RequestReader::Outcome RequestReader::fillBody() {
    const long got = fill(bodyDeadline());
    if (got > 0) {
        bodyBytesReceived_ += static_cast<uint64_t>(got);
        return Outcome::ok;
    }
    return got < 0 ? Outcome::timedOut : Outcome::closed;
}

// Gives 26 for "1A;x=1". A "0x" prefix is refused, because its zero is stripped and x is no digit.
std::optional<uint64_t> RequestReader::chunkSize(std::string_view line) {
    std::string_view digits = line.substr(0, line.find(';'));
    if (digits.size() != line.size()) digits = trimBlanks(digits);  // blanks may stand before an extension
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    // Sixteen hexadecimal digits just fill 64 bits. Leading zeros are gone by now, so they do not
    // count towards the sixteen.
    if (digits.empty() || digits.size() > 16) return std::nullopt;
    uint64_t size = 0;
    const auto* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, size, 16);
    if (error != std::errc() || stop != end || digits.front() == '-' || digits.front() == '+') return std::nullopt;
    return size;
}

RequestReader::Outcome RequestReader::readChunkedBody(const Sink& sink) {
    uint64_t total = 0;
    while (true) {
        std::string line;
        if (const Outcome outcome = readLine(line); outcome != Outcome::ok) return outcome;
        const auto size = chunkSize(line);
        if (!size) return Outcome::malformed;
        // `total` never exceeds the limit, so the subtraction cannot wrap, whereas adding a huge
        // size to `total` could. With a limit of 100 and 90 taken, a chunk of 20 is refused before
        // its data is read.
        if (*size > limits_.maxBodyBytes - total) return Outcome::tooLarge;
        // The last chunk has no data and no CRLF of its own; the trailer follows at once.
        if (*size == 0) break;
        total += *size;
        if (const Outcome outcome = passExactly(*size, sink); outcome != Outcome::ok) return outcome;
        std::string ending;
        // The two bytes may arrive in separate reads, so they are gathered before they are
        // compared.
        const Outcome outcome = passExactly(2, [&ending](std::string_view bytes) {
            ending += bytes;
            return true;
        });
        if (outcome != Outcome::ok) return outcome;
        if (ending != "\r\n") return Outcome::malformed;
    }
    // Trailer fields, ignored, up to the blank line; together no larger than a head.
    std::size_t trailerBytes = 0;
    while (true) {
        std::string line;
        if (const Outcome outcome = readLine(line); outcome != Outcome::ok) return outcome;
        if (line.empty()) return Outcome::ok;
        // The 2 is for the CRLF that readLine removed.
        trailerBytes += line.size() + 2;
        if (trailerBytes > limits_.maxHeaderBytes) return Outcome::malformed;
    }
}

RequestReader::Outcome RequestReader::readLine(std::string& line) {
    std::size_t searchFrom = 0;
    while (true) {
        const auto end = buffer_.find("\r\n", searchFrom);
        if (end != std::string::npos) {
            if (end > kMaxLineBytes) return Outcome::malformed;
            line = buffer_.substr(0, end);
            buffer_.erase(0, end + 2);
            return Outcome::ok;
        }
        // A line of 4096 bytes may be waiting with its CR for the LF, which makes 4097. One byte
        // more without an ending can no longer be a line within the limit.
        if (buffer_.size() > kMaxLineBytes + 1) return Outcome::malformed;
        // The last byte may be a CR whose LF is still to come, so it is searched again.
        searchFrom = buffer_.empty() ? 0 : buffer_.size() - 1;
        if (const Outcome outcome = fillBody(); outcome != Outcome::ok) return outcome;
    }
}

RequestReader::Outcome RequestReader::passExactly(uint64_t count, const Sink& sink) {
    while (count > 0) {
        if (buffer_.empty()) {
            if (const Outcome outcome = fillBody(); outcome != Outcome::ok) return outcome;
        }
        // Never takes more than `count`, so what follows stays buffered. For 10 bytes with 4 held,
        // it passes 4, waits, and then passes up to 6.
        const auto take = static_cast<std::size_t>(std::min<uint64_t>(count, buffer_.size()));
        if (!sink(std::string_view(buffer_).substr(0, take))) return Outcome::spoolFailed;
        buffer_.erase(0, take);
        count -= take;
    }
    return Outcome::ok;
}

}  // namespace qvserver
