#pragma once
// The requests the emulator recorded while the client worked, to be sent again by an anchor
// with the same method, target and header lines. The lines libcurl writes itself for the body
// and the connection (length, expectation, connection, encoding of the body) are left to it.

#include "server/Server.h"

#include <string>
#include <vector>

namespace qvbench {

struct RecordedRequest {
    std::string method;
    std::string target;
    std::vector<std::string> headers;  // "Name: value"
    // The header's value, "" when it was not sent.
    [[nodiscard]] std::string header(const std::string& name) const;
};

// What the emulator recorded since it was last cleared, oldest first.
std::vector<RecordedRequest> recordedRequests(qvserver::Server& server);

}  // namespace qvbench
