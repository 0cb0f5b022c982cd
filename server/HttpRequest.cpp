/*
 * Answers questions about a received request from its stored headers and target text, parsing on
 * each call and caching nothing. setTarget has to run before the path and query lookups, since
 * they read the two pieces it cuts. Both query lookups share one scan, which stops at the first
 * matching parameter.
 */
#include "server/HttpRequest.h"

#include "server/WireText.h"

namespace qvserver {

bool HttpRequest::hasHeader(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (wire::iequals(key, name)) return true;
    }
    return false;
}

std::string HttpRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (wire::iequals(key, name)) return value;
    }
    return {};
}

static bool findQueryValue(std::string_view query, std::string_view name, std::string* out) {
    for (const auto& pair : wire::split(query, '&')) {
        const auto equals = pair.find('=');
        // Without "=", substr(0, npos) keeps the whole pair, so "a" counts as present with an
        // empty value. Names are compared undecoded and with letter case.
        const std::string_view key = std::string_view(pair).substr(0, equals);
        if (key != name) continue;
        if (out) *out = equals == std::string::npos ? std::string() : wire::percentDecode(pair.substr(equals + 1));
        return true;
    }
    return false;
}

std::string HttpRequest::queryValue(std::string_view name) const {
    std::string value;
    findQueryValue(query, name, &value);
    return value;
}

bool HttpRequest::hasQueryValue(std::string_view name) const {
    return findQueryValue(query, name, nullptr);
}

std::string HttpRequest::decodedPath() const {
    return wire::percentDecode(path);
}

bool HttpRequest::keepsConnection() const {
    bool close = false;
    bool keepAlive = false;
    for (const auto& [key, value] : headers) {
        if (!wire::iequals(key, "Connection")) continue;
        for (const auto& option : wire::split(value, ',')) {
            const auto begin = option.find_first_not_of(" \t");
            const auto end = option.find_last_not_of(" \t");
            // For " close", begin 1 and end 5 give "close"; a blank option becomes an empty token,
            // which matches neither word.
            const std::string token = begin == std::string::npos ? "" : option.substr(begin, end - begin + 1);
            close = close || wire::iequals(token, "close");
            keepAlive = keepAlive || wire::iequals(token, "keep-alive");
        }
    }
    // "close" wins when both options are sent, in either version.
    return version == "HTTP/1.1" ? !close : keepAlive && !close;
}

void HttpRequest::setTarget(std::string text) {
    target = std::move(text);
    const auto mark = target.find('?');
    // Only the first "?" splits: "/a?b=1?c" gives "/a" and "b=1?c".
    path = target.substr(0, mark);
    query = mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

}  // namespace qvserver
