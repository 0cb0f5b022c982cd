/*
 * Lets a handler build an answer as a header list plus one body, held either as text or as a range
 * of an open file. Each body setter clears the other kind and sets Content-Type through setHeader,
 * so a later call replaces an earlier one. bodyLength then reports the size of whichever kind is
 * active.
 */
#include "server/HttpResponse.h"

#include <algorithm>

#include "server/WireText.h"

namespace qvserver {

void HttpResponse::setHeader(std::string_view name, std::string value) {
    for (auto& [key, existing] : headers) {
        if (wire::iequals(key, name)) {
            // Only the first match changes, and it keeps its place; duplicates added straight to
            // `headers` stay, whereas removeHeader erases every match.
            existing = std::move(value);
            return;
        }
    }
    headers.emplace_back(std::string(name), std::move(value));
}

bool HttpResponse::hasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return wire::iequals(h.first, name); });
}

std::string HttpResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (wire::iequals(key, name)) return value;
    }
    return {};
}

void HttpResponse::removeHeader(std::string_view name) {
    std::erase_if(headers, [&](const auto& h) { return wire::iequals(h.first, name); });
}

void HttpResponse::setBody(std::string text, std::string_view contentType) {
    body = std::move(text);
    // bodyLength prefers a file range, so one left here would hide the new text.
    fileBody.reset();
    setHeader("Content-Type", std::string(contentType));
}

void HttpResponse::setFileBody(FileHandle file, int64_t offset, int64_t length, std::string_view contentType) {
    body.clear();
    // The handle moves into shared ownership, so copies of the answer refer to the same open file.
    fileBody = FileRange{std::make_shared<const FileHandle>(std::move(file)), offset, length};
    setHeader("Content-Type", std::string(contentType));
}

int64_t HttpResponse::bodyLength() const {
    // A range of length 0 still counts as a file body, and `body` is not consulted.
    return fileBody ? fileBody->length : static_cast<int64_t>(body.size());
}

std::string_view HttpResponse::reasonPhrase(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 206:
            return "Partial Content";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 406:
            return "Not Acceptable";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 410:
            return "Gone";
        case 413:
            return "Payload Too Large";
        case 416:
            return "Range Not Satisfiable";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        case 507:
            return "Insufficient Storage";
        default:
            // Codes not listed, such as 418, still get a nonempty phrase.
            return "Status";
    }
}

}  // namespace qvserver
