// What the record writes (schedule events, contacts, groups, calls) read of the server: the
// first look at an answer, and a record's key id put into the path of the next write. The
// first byte picks the command's result. Any bytes give a document only for a success, a
// failed command's result as it is, and either no path or one whose last segment holds only
// unreserved characters and escapes, is never "." or "..", and decodes back to the key.

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "fuzz/FuzzInput.h"
#include "storage/schedule/RecordTransfer.h"

#include <string_view>

namespace {

// Every %XX as its byte, whatever the bytes make (a "%" not followed by two hex digits
// breaks the run: the encoder never writes one).
std::string unescaped(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 2 >= text.size()) {
            out += text[i];
            continue;
        }
        const std::string digits(text.substr(i + 1, 2));
        qvfuzz::require(digits.find_first_not_of("0123456789ABCDEF") == std::string::npos, "an escape has two hex digits");
        out += static_cast<char>(std::stoi(digits, nullptr, 16));
        i += 2;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static constexpr int64_t kResults[] = {qv::ResultCode::kSuccess, qv::ResultCode::kFailed, qv::ResultCode::kConflict,
                                           qv::ResultCode::kNotFound, qv::ResultCode::kCancelled};
    const int64_t result = kResults[data[0] % std::size(kResults)];
    const std::string text = qvfuzz::textOf(data + 1, size - 1);

    const qv::RecordTransfer::Answer answer{result, qvfuzz::bytesOf(data + 1, size - 1)};
    const auto reading = qv::RecordTransfer::look(answer);
    if (result != qv::ResultCode::kSuccess) {
        qvfuzz::require(reading.result == result && !reading.document, "a failed command's result stays as it is");
    }
    qvfuzz::require((reading.result == qv::ResultCode::kSuccess) == (reading.document != nullptr),
                    "a document comes with a success only");

    constexpr std::string_view kRoot = "/SCHEDULE/2026/12";
    const auto path = qv::RecordTransfer::keyedPath(kRoot, text);
    const bool refused = text.empty() || text == "." || text == ".." || text.find('\0') != std::string::npos;
    qvfuzz::require(path.has_value() != refused, "only an empty, dot or NUL-holding key is refused");
    if (!path) return 0;
    qvfuzz::require(path->starts_with(std::string(kRoot) + "/"), "the key goes below the root");
    const std::string segment = path->substr(kRoot.size() + 1);
    qvfuzz::require(!segment.empty() && segment != "." && segment != "..", "the segment names a record");
    for (const char c : segment) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           std::string_view("-._~!$&'()*+,;=:@%").find(c) != std::string_view::npos;
        qvfuzz::require(plain, "the segment holds only unreserved characters and escapes");
    }
    qvfuzz::require(unescaped(segment) == text, "the segment decodes back to the key");
    return 0;
}
