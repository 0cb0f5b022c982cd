#pragma once
// One HTTP request as the emulator received it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/RequestBody.h"

namespace qvserver {

class HttpRequest {
public:
    std::string method;
    std::string version = "HTTP/1.1";
    std::string target;                                        // as sent: escaped path plus query
    std::string path;                                          // escaped path, without the query
    std::string query;                                         // text after "?", without it
    std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
    RequestBody body;  // in memory or in a spool file

    // Header lookup ignores the letter case of the name, as HTTP does.
    [[nodiscard]] bool hasHeader(std::string_view name) const;
    [[nodiscard]] std::string header(std::string_view name) const;
    // The decoded value of one query parameter; empty when absent.
    [[nodiscard]] std::string queryValue(std::string_view name) const;
    [[nodiscard]] bool hasQueryValue(std::string_view name) const;
    // The path with its percent escapes decoded.
    [[nodiscard]] std::string decodedPath() const;

    // Whether the client lets the connection stay open after the answer (HTTP/1.1 unless it
    // says "close"; HTTP/1.0 only when it says "keep-alive").
    [[nodiscard]] bool keepsConnection() const;

    // Splits `target` into `path` and `query`.
    void setTarget(std::string text);
};

}  // namespace qvserver
