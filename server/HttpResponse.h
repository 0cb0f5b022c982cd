#pragma once
// One HTTP answer, plus the ways a test can make the emulator misbehave while sending it.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qvserver {

class HttpResponse {
public:
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Send the headers and only this many bytes of the body, then drop the connection.
    std::optional<std::size_t> cutAfterBytes;
    // Close the connection without any answer.
    bool dropWithoutAnswer = false;
    // Send the body chunked, without Content-Length (as thumbnails come).
    bool chunked = false;

    // Sets a header, replacing an earlier one of the same name (letter case ignored).
    void setHeader(std::string_view name, std::string value);
    [[nodiscard]] bool hasHeader(std::string_view name) const;
    [[nodiscard]] std::string header(std::string_view name) const;
    void removeHeader(std::string_view name);
    void setBody(std::string text, std::string_view contentType);

    [[nodiscard]] static std::string_view reasonPhrase(int status);
};

}  // namespace qvserver
