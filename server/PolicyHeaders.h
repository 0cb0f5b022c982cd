#pragma once
// The server-policy headers put on every answer. Thread-safe; tests change them while the
// emulator runs.

#include <map>
#include <mutex>
#include <string>

#include "server/HttpResponse.h"

namespace qvserver {

class PolicyHeaders {
public:
    // The client reads a missing "x-xqs-disableOfflineLog" as "disabled" and empties its
    // offline read log, so every answer carries it, "0" unless configured.
    static constexpr const char* kDisableOfflineLog = "x-xqs-disableOfflineLog";

    explicit PolicyHeaders(std::map<std::string, std::string> initial);

    // Sets a header; the name is kept as given (the client matches names without case).
    void set(const std::string& name, const std::string& value);
    void remove(const std::string& name);
    void reset();  // back to the configured set
    void applyTo(HttpResponse& response) const;

private:
    const std::map<std::string, std::string> initial_;
    mutable std::mutex mutex_;  // guards current_
    std::map<std::string, std::string> current_;
};

}  // namespace qvserver
