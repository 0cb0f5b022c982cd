#pragma once
// ASCII character sets for percent-encoding, with the platform's standard URL sets.

#include <bitset>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

class CharacterSet {
public:
    CharacterSet() = default;
    // Exactly the given ASCII characters (non-ASCII bytes are ignored).
    static CharacterSet of(std::string_view characters);

    static CharacterSet alphanumerics();          // A-Z a-z 0-9
    static CharacterSet urlQueryAllowed();
    static CharacterSet urlPathAllowed();
    static CharacterSet urlHostAllowed();
    static CharacterSet urlFragmentAllowed();
    static CharacterSet urlUserAllowed();
    static CharacterSet urlPasswordAllowed();

    bool contains(unsigned char c) const { return c < 128 && bits_.test(c); }
    CharacterSet unionWith(const CharacterSet& other) const;
    CharacterSet removing(std::string_view characters) const;
    CharacterSet adding(std::string_view characters) const;
    CharacterSet inverted() const;  // within ASCII

private:
    CharacterSet with(std::string_view characters, bool present) const;

    std::bitset<128> bits_;
};

// Every byte of the UTF-8 text outside `allowed` becomes %XX (upper-case hex).
std::string percentEncode(std::string_view text, const CharacterSet& allowed);
// %XX sequences decoded; nullopt for a malformed escape or a result that is not UTF-8.
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace pf
