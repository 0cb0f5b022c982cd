#pragma once
// The scheme, host and port of an address ("https://host:443/path"): what decides whether a
// stored request may go to the configured server. The scheme and host compare without case;
// a missing port is the scheme's default (80 for http, 443 for https). No state; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class ServerOrigin {
public:
    std::string scheme;
    std::string host;
    uint16_t port = 0;

    // Nothing for an address without "scheme://host", with a bad port or with user information.
    static std::optional<ServerOrigin> parse(std::string_view address);

    bool operator==(const ServerOrigin&) const = default;
};

}  // namespace qv
