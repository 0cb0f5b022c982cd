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

bool isTokenCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7F && std::string_view("\"(),/:;<=>?@[\\]{}").find(c) == std::string_view::npos;
}

bool isToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenCharacter);
}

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
    char chunk[16384];
    const long got = source_(chunk, sizeof chunk, deadline);
    if (got > 0) buffer_.append(chunk, static_cast<std::size_t>(got));
    return got;
}

RequestReader::Outcome RequestReader::readHead(HttpRequest& request) {
    const bool first = std::exchange(firstRequest_, false);
    Clock::time_point deadline = first ? Clock::now() + limits_.headTimeout : Clock::time_point::max();
    std::size_t searchFrom = 0;
    while (true) {
        const auto end = buffer_.find("\r\n\r\n", searchFrom);
        if (end != std::string::npos) {
            if (end + 4 > limits_.maxHeaderBytes) return Outcome::malformed;
            const std::string head = buffer_.substr(0, end + 4);
            buffer_.erase(0, end + 4);
            if (!parseHead(head, request)) return Outcome::malformed;
            return checkFraming(request);
        }
        if (buffer_.size() > limits_.maxHeaderBytes) return Outcome::malformed;
        searchFrom = buffer_.size() < 3 ? 0 : buffer_.size() - 3;
        if (!buffer_.empty() && deadline == Clock::time_point::max()) deadline = Clock::now() + limits_.headTimeout;
        const long got = fill(deadline);
        if (got < 0) return buffer_.empty() && !first ? Outcome::ended : Outcome::timedOut;
        if (got == 0) return buffer_.empty() ? Outcome::ended : Outcome::closed;
    }
}

bool RequestReader::parseHead(std::string_view head, HttpRequest& request) {
    if (head.size() < 4 || head.substr(head.size() - 4) != "\r\n\r\n") return false;
    // Every line ends with CRLF; a bare LF inside one is malformed.
    std::vector<std::string_view> lines;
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
        request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(trimBlanks(line.substr(colon + 1))));
    }
    return true;
}

RequestReader::Outcome RequestReader::checkFraming(const HttpRequest& request) {
    framing_ = Framing::none;
    length_ = 0;
    std::string codings;
    std::optional<std::string> length;
    for (const auto& [name, value] : request.headers) {
        if (wire::iequals(name, "Transfer-Encoding")) {
            codings += codings.empty() ? value : ", " + value;
        } else if (wire::iequals(name, "Content-Length")) {
            if (length && *length != value) return Outcome::malformed;
            length = value;
        }
    }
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
    framing_ = *bytes > 0 ? Framing::length : Framing::none;
    length_ = *bytes;
    return Outcome::ok;
}

RequestReader::Outcome RequestReader::readBody(HttpRequest& request) {
    switch (framing_) {
        case Framing::none:
            return Outcome::ok;
        case Framing::length:
            return readExactly(static_cast<std::size_t>(length_), request.body) ? Outcome::ok : Outcome::closed;
        case Framing::chunked:
            return readChunkedBody(request.body);
    }
    return Outcome::malformed;
}

std::optional<uint64_t> RequestReader::chunkSize(std::string_view line) {
    std::string_view digits = line.substr(0, line.find(';'));
    if (digits.size() != line.size()) digits = trimBlanks(digits);  // blanks may stand before an extension
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 16) return std::nullopt;
    uint64_t size = 0;
    const auto* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, size, 16);
    if (error != std::errc() || stop != end || digits.front() == '-' || digits.front() == '+') return std::nullopt;
    return size;
}

RequestReader::Outcome RequestReader::readChunkedBody(std::string& body) {
    while (true) {
        std::string line;
        if (const Outcome outcome = readLine(line); outcome != Outcome::ok) return outcome;
        const auto size = chunkSize(line);
        if (!size) return Outcome::malformed;
        if (*size > limits_.maxBodyBytes - body.size()) return Outcome::tooLarge;
        if (*size == 0) break;
        std::string ending;
        if (!readExactly(static_cast<std::size_t>(*size), body) || !readExactly(2, ending)) return Outcome::closed;
        if (ending != "\r\n") return Outcome::malformed;
    }
    // Trailer fields, ignored, up to the blank line; together no larger than a head.
    std::size_t trailerBytes = 0;
    while (true) {
        std::string line;
        if (const Outcome outcome = readLine(line); outcome != Outcome::ok) return outcome;
        if (line.empty()) return Outcome::ok;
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
        if (buffer_.size() > kMaxLineBytes + 1) return Outcome::malformed;
        searchFrom = buffer_.empty() ? 0 : buffer_.size() - 1;
        if (fill(Clock::time_point::max()) <= 0) return Outcome::closed;
    }
}

bool RequestReader::readExactly(std::size_t count, std::string& out) {
    while (buffer_.size() < count) {
        if (fill(Clock::time_point::max()) <= 0) return false;
    }
    out.append(buffer_, 0, count);
    buffer_.erase(0, count);
    return true;
}

}  // namespace qvserver
