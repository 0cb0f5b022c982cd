// The emulator's chunked request bodies after a fixed head: size lines, extensions, chunk
// endings, trailers. Whatever the sizes say, an accepted body stays within the limit.

#include <algorithm>
#include <string>
#include <string_view>

#include "fuzz/FuzzInput.h"
#include "server/RequestReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kBodyLimit = 65536;
    const std::string input =
        "POST /FILE/x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + qvfuzz::textOf(data, size);
    std::string_view rest = input;
    qvserver::RequestReader reader(
        [&rest](char* buffer, size_t capacity, qvserver::RequestReader::Clock::time_point) -> long {
            const size_t count = std::min({size_t{7}, capacity, rest.size()});
            rest.copy(buffer, count);
            rest.remove_prefix(count);
            return static_cast<long>(count);
        },
        qvserver::RequestReader::Limits{4096, kBodyLimit, std::chrono::seconds(10)});
    qvserver::HttpRequest request;
    qvfuzz::require(reader.readHead(request) == qvserver::RequestReader::Outcome::ok, "the fixed head is read");
    if (reader.readBody(request) == qvserver::RequestReader::Outcome::ok) {
        qvfuzz::require(request.body.size() <= kBodyLimit, "a body stays within its limit");
    }
    return 0;
}
