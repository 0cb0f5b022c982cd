#pragma once
// The last requests the emulator received, kept in memory for tests that check what the
// client sent. Never written anywhere; the control API masks the secret headers.

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "server/HttpRequest.h"

namespace qvserver {

struct RecordedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // the first kMaxBodyBytes bytes
    std::size_t bodySize = 0;
    int status = 0;
    // When the head had been read, and when the answer (or the decision to send none) was ready.
    std::chrono::steady_clock::time_point arrived, answered;
};

class RequestRecorder {
public:
    static constexpr std::size_t kMaxRequests = 1000;
    static constexpr std::size_t kMaxBodyBytes = 64 * 1024;

    void record(const HttpRequest& request, int status,
                std::chrono::steady_clock::time_point arrived = std::chrono::steady_clock::now());
    [[nodiscard]] std::vector<RecordedRequest> requests() const;
    // The most requests whose target contains `targetPart` that were being answered at once.
    [[nodiscard]] std::size_t mostInFlight(const std::string& targetPart) const;
    void clear();
    // JSON of the recorded requests with the values of secret headers masked.
    [[nodiscard]] std::string maskedJson() const;
    [[nodiscard]] static bool isSecretHeader(const std::string& name);

private:
    mutable std::mutex mutex_;  // guards requests_
    std::deque<RecordedRequest> requests_;
};

}  // namespace qvserver
