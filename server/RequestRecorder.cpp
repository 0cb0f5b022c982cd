/*
 * Keeps a bounded list of answered requests, oldest first, and reports on it. record adds an entry
 * once the status is known, and requests copies the list. The peak count and the JSON are worked
 * out from such a copy, so mutex_ is not held while they sort or write.
 */
#include "server/RequestRecorder.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "server/WireText.h"

namespace qvserver {

void RequestRecorder::record(const HttpRequest& request, int status, std::chrono::steady_clock::time_point arrived) {
    // Built before the lock is taken, since the body's prefix may have to be read from a file. The
    // moment of this call counts as the time of the answer, and bodySize keeps the full length
    // even when the prefix is cut.
    RecordedRequest recorded{request.method,
                             request.target,
                             request.headers,
                             request.body.prefix(kMaxBodyBytes),
                             static_cast<std::size_t>(request.body.size()),
                             status,
                             arrived,
                             std::chrono::steady_clock::now()};
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(recorded));
    if (requests_.size() > kMaxRequests) requests_.pop_front();
}

std::vector<RecordedRequest> RequestRecorder::requests() const {
    std::lock_guard lock(mutex_);
    return {requests_.begin(), requests_.end()};
}

// Arrivals at 0 and 5 with answers at 10 and 12 give running counts of 1, 2, 1, 0, so the result
// is 2. Requests not yet recorded, or already dropped from the list, are not counted.
std::size_t RequestRecorder::mostInFlight(const std::string& targetPart) const {
    // +1 at each arrival, -1 at each answer; an answer sorts before an arrival at the same instant.
    std::vector<std::pair<std::chrono::steady_clock::time_point, int>> steps;
    for (const auto& request : requests()) {
        if (request.target.find(targetPart) == std::string::npos) continue;
        steps.emplace_back(request.arrived, 1);
        steps.emplace_back(request.answered, -1);
    }
    std::sort(steps.begin(), steps.end());
    std::size_t most = 0;
    long now = 0;
    for (const auto& step : steps) {
        now += step.second;
        // A request answered at the instant it arrived sorts its -1 first, so `now` may dip below
        // zero; unclamped, the cast would make that a huge count.
        most = std::max(most, static_cast<std::size_t>(std::max(now, 0L)));
    }
    return most;
}

void RequestRecorder::clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

bool RequestRecorder::isSecretHeader(const std::string& name) {
    for (const char* secret :
         {"Authorization", "UserPassWord", "x-zvn-password", "x-zvn-newpassword", "x-xqs-netprint-password"}) {
        if (wire::iequals(name, secret)) return true;
    }
    return false;
}

std::string RequestRecorder::maskedJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& request : requests()) {
        nlohmann::json headers = nlohmann::json::array();
        for (const auto& [name, value] : request.headers) {
            // Each header becomes a pair in an array, which keeps order and repeated names. The
            // mask has a fixed length, so it does not show how long the value was.
            headers.push_back({name, isSecretHeader(name) ? std::string("********") : value});
        }
        list.push_back({{"method", request.method},
                        {"target", request.target},
                        {"headers", headers},
                        {"bodySize", request.bodySize},
                        {"status", request.status}});
    }
    // A recorded head may hold any bytes: those that are not UTF-8 are written as U+FFFD.
    return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace qvserver
