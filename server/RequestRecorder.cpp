#include "server/RequestRecorder.h"

#include <nlohmann/json.hpp>

#include "server/WireText.h"

namespace qvserver {

void RequestRecorder::record(const HttpRequest& request, int status) {
    RecordedRequest recorded{request.method,  request.target,
                             request.headers, request.body.prefix(kMaxBodyBytes),
                             static_cast<std::size_t>(request.body.size()), status};
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(recorded));
    if (requests_.size() > kMaxRequests) requests_.pop_front();
}

std::vector<RecordedRequest> RequestRecorder::requests() const {
    std::lock_guard lock(mutex_);
    return {requests_.begin(), requests_.end()};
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
