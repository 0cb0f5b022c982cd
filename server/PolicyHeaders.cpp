/*
 * Keeps a changeable copy of the configured headers under a mutex and puts it on each response
 * given to applyTo().
 */
#include "server/PolicyHeaders.h"

#include "server/WireText.h"

namespace qvserver {

PolicyHeaders::PolicyHeaders(std::map<std::string, std::string> initial)
    : initial_(std::move(initial)), current_(initial_) {}

void PolicyHeaders::set(const std::string& name, const std::string& value) {
    std::lock_guard lock(mutex_);
    // The map tells case apart, so setting "X-A" over "x-a" must first drop the old spelling.
    std::erase_if(current_, [&](const auto& entry) { return wire::iequals(entry.first, name); });
    current_[name] = value;
}

void PolicyHeaders::remove(const std::string& name) {
    std::lock_guard lock(mutex_);
    std::erase_if(current_, [&](const auto& entry) { return wire::iequals(entry.first, name); });
}

void PolicyHeaders::reset() {
    std::lock_guard lock(mutex_);
    current_ = initial_;
}

void PolicyHeaders::applyTo(HttpResponse& response) const {
    std::lock_guard lock(mutex_);
    for (const auto& [name, value] : current_) response.setHeader(name, value);
    // After remove() of this header the answer still carries it, as "0".
    if (!response.hasHeader(kDisableOfflineLog)) response.setHeader(kDisableOfflineLog, "0");
}

}  // namespace qvserver
