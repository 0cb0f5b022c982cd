#pragma once
// The outside links a contact offers, built from its own texts: the home page, opened only
// over "http" or "https" (a text without a scheme, "www.x.jp", becomes "http://www.x.jp"; any
// other scheme is refused), and the maps link of its address, the address escaped as one query
// value under the base the edition names. No state; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace qv {

class ContactLinks {
public:
    ContactLinks() = delete;

    // The URL to open for a home page text; nothing for an empty text or another scheme.
    static std::optional<std::string> homePage(std::string_view text);
    // base + "/maps?q=" + the escaped address.
    static std::string mapLink(std::string_view base, std::string_view address);
};

}  // namespace qv
