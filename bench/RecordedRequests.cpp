/*
 * Copies what the emulator recorded into plain values an anchor can replay, dropping the header
 * lines curl produces itself, and finds a header in such a copy whatever the case of its name.
 */
#include "bench/RecordedRequests.h"

#include "server/RequestRecorder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace qvbench {

namespace {

std::string lowered(std::string text) {
    // The unsigned char parameter keeps bytes above 0x7F from reaching tolower as negative
    // numbers, which is undefined.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool curlWritesItself(const std::string& name) {
    static constexpr std::array<std::string_view, 4> kOwn = {"content-length", "expect", "connection",
                                                              "transfer-encoding"};
    const std::string lower = lowered(name);
    return std::find(kOwn.begin(), kOwn.end(), lower) != kOwn.end();
}

}  // namespace

// The colon is part of what is compared, so "Content" does not match "Content-Type: x". For
// "Range: bytes=0-9" the prefix is six characters long, the blank is passed over and "bytes=0-9"
// comes back; the first matching line wins.
std::string RecordedRequest::header(const std::string& name) const {
    const std::string prefix = lowered(name) + ":";
    for (const auto& line : headers) {
        if (lowered(line.substr(0, prefix.size())) != prefix) continue;
        const size_t start = line.find_first_not_of(' ', prefix.size());
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return {};
}

std::vector<RecordedRequest> recordedRequests(qvserver::Server& server) {
    std::vector<RecordedRequest> requests;
    for (const auto& each : server.recorder().requests()) {
        RecordedRequest request{each.method, each.target, {}};
        for (const auto& [name, value] : each.headers) {
            if (!curlWritesItself(name)) request.headers.push_back(name + ": " + value);
        }
        requests.push_back(std::move(request));
    }
    return requests;
}

}  // namespace qvbench
