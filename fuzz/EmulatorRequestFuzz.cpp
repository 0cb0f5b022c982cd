// The emulator's request reading: heads, framings and bodies of requests that follow one
// another on a kept connection, the bytes arriving in pieces of a size the input chooses.
// Any input ends in an outcome; a body never exceeds its limit.

#include <algorithm>
#include <string_view>

#include "fuzz/FuzzInput.h"
#include "server/RequestReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    constexpr size_t kBodyLimit = 65536;
    const size_t piece = 1 + data[0] % 64;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    qvserver::RequestReader reader(
        [&rest, piece](char* buffer, size_t capacity, qvserver::RequestReader::Clock::time_point) -> long {
            const size_t count = std::min({piece, capacity, rest.size()});
            rest.copy(buffer, count);
            rest.remove_prefix(count);
            return static_cast<long>(count);
        },
        qvserver::RequestReader::Limits{4096, kBodyLimit, std::chrono::seconds(10)});
    for (int requests = 0; requests < 16; ++requests) {
        qvserver::HttpRequest request;
        auto outcome = reader.readHead(request);
        if (outcome == qvserver::RequestReader::Outcome::ok) outcome = reader.readBody(request);
        if (outcome != qvserver::RequestReader::Outcome::ok) break;
        qvfuzz::require(request.body.size() <= kBodyLimit, "a body stays within its limit");
        (void)request.keepsConnection();
        (void)request.decodedPath();
        (void)request.queryValue("md5");
    }
    return 0;
}
