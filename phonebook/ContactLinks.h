#pragma once
// The outside links a contact offers, built from its own texts: the home page, opened only
// over "http" or "https" (a text without a scheme, "www.x.jp", becomes "http://www.x.jp"; any
// other scheme is refused), and the maps link of its address, the address escaped as one query
// value under the base the edition names. No state; any thread.
//
// The home page goes out as it was typed (less outer blanks): a person may mean every
// character of it. A text holding a control byte (a line break inside, a NUL) is refused.
//
// The map link escapes every byte of the address outside A-Z, a-z, 0-9, "_" and "~", "-" and
// "." included. That is wider on purpose than the ":/?-=." escapes the design names: an
// address keeps the line breaks of its row, and a control byte, a quote, "<", ">", "", "^",
// "`", "{", "|" or "}" left raw would break the link or change what it asks. Do not narrow it.

#include <optional>
#include <string>
#include <string_view>

namespace qv {

class ContactLinks {
public:
    ContactLinks() = delete;

    // The URL to open for a home page text; nothing for an empty text, another scheme or a
    // control byte.
    static std::optional<std::string> homePage(std::string_view text);
    // base + "/maps?q=" + the escaped address.
    static std::string mapLink(std::string_view base, std::string_view address);
};

}  // namespace qv
