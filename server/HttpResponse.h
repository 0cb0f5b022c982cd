#pragma once
// One HTTP answer, plus the ways a test can make the emulator misbehave while sending it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/FileHandle.h"

namespace qvserver {

class HttpResponse {
public:
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Or a byte range of an open file, sent from the file without reading it into memory.
    struct FileRange {
        std::shared_ptr<const FileHandle> file;
        int64_t offset = 0;
        int64_t length = 0;
    };
    std::optional<FileRange> fileBody;
    // Send the headers and only this many bytes of the body, then drop the connection.
    std::optional<std::size_t> cutAfterBytes;
    // Close the connection without any answer.
    bool dropWithoutAnswer = false;
    // Send the body chunked, without Content-Length (as thumbnails come).
    bool chunked = false;
    // Close the connection after this answer instead of keeping it for the next request.
    bool closeConnection = false;
    // Said after the request's line in the log (a refusal's reason); never a secret.
    std::string logNote;

    // Sets a header, replacing an earlier one of the same name (letter case ignored).
    void setHeader(std::string_view name, std::string value);
    [[nodiscard]] bool hasHeader(std::string_view name) const;
    [[nodiscard]] std::string header(std::string_view name) const;
    void removeHeader(std::string_view name);
    void setBody(std::string text, std::string_view contentType);
    void setFileBody(FileHandle file, int64_t offset, int64_t length, std::string_view contentType);
    // Bytes of the body, in memory or in the file.
    [[nodiscard]] int64_t bodyLength() const;

    [[nodiscard]] static std::string_view reasonPhrase(int status);
};

}  // namespace qvserver
