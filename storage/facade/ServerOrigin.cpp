/*
 * Cuts an address into a lower-cased scheme and host and a numeric port, so that two addresses can
 * be compared by ==. parse works from left to right and answers nothing as soon as a part does not
 * fit.
 */
#include "storage/facade/ServerOrigin.h"

#include "platform/foundation/TextUtil.h"

#include <charconv>

namespace qv {

namespace {

std::optional<uint16_t> defaultPort(const std::string& scheme) {
    if (scheme == "http") return 80;
    if (scheme == "https") return 443;
    return std::nullopt;
}

}  // namespace

std::optional<ServerOrigin> ServerOrigin::parse(std::string_view address) {
    const size_t schemeEnd = address.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0) return std::nullopt;
    ServerOrigin origin;
    origin.scheme = pf::toLowerAscii(address.substr(0, schemeEnd));
    std::string_view authority = address.substr(schemeEnd + 3);
    // Cut before the '@' search, so an '@' in the path or query does not count as user
    // information.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;

    std::string_view host = authority;
    std::string_view port;
    if (authority.front() == '[') {  // an IPv6 literal
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = authority.substr(0, close + 1);
        std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            port = rest.substr(1);
        }
    } else if (const size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) return std::nullopt;
    origin.host = pf::toLowerAscii(host);

    // A trailing colon with no digits takes the default port too; a scheme other than http and
    // https needs an explicit port.
    if (port.empty()) {
        const std::optional<uint16_t> known = defaultPort(origin.scheme);
        if (!known) return std::nullopt;
        origin.port = *known;
        return origin;
    }
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), origin.port);
    // from_chars reports 65536 as out of range for uint16_t, and the end test refuses leftovers,
    // as in "80a".
    if (error != std::errc() || end != port.data() + port.size() || origin.port == 0) return std::nullopt;
    return origin;
}

}  // namespace qv
