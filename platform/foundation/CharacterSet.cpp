/*
 * Builds sets of ASCII characters as bit sets and uses them to percent-encode text, with the
 * matching decoder beside them. Set operations return changed copies, so calls can be chained from
 * a ready-made URL set without altering it. Encoding and decoding work byte by byte, and the
 * decoder checks the text as a whole at the end.
 */
#include "platform/foundation/CharacterSet.h"

#include "platform/foundation/TextUtil.h"

namespace pf {
namespace {

CharacterSet alphanumericsWith(std::string_view extra) { return CharacterSet::alphanumerics().adding(extra); }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

CharacterSet CharacterSet::of(std::string_view characters) { return CharacterSet().adding(characters); }

CharacterSet CharacterSet::alphanumerics() {
    return of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
}

// The characters that separate query items, "&", "=" and "+", are allowed here, so a caller
// encoding a single value has to remove them first. "%" is in none of these URL sets, so text
// already encoded is encoded again: "%20" becomes "%2520".
CharacterSet CharacterSet::urlQueryAllowed() { return alphanumericsWith("!$&'()*+,-./:;=?@_~"); }
CharacterSet CharacterSet::urlPathAllowed() { return alphanumericsWith("!$&'()*+,-./:=@_~"); }
CharacterSet CharacterSet::urlHostAllowed() { return alphanumericsWith("!$&'()*+,-.:;=[]_~"); }
CharacterSet CharacterSet::urlFragmentAllowed() { return alphanumericsWith("!$&'()*+,-./:;=?@_~"); }
CharacterSet CharacterSet::urlUserAllowed() { return alphanumericsWith("!$&'()*+,-.;=_~"); }
CharacterSet CharacterSet::urlPasswordAllowed() { return alphanumericsWith("!$&'()*+,-.;=_~"); }

CharacterSet CharacterSet::unionWith(const CharacterSet& other) const {
    CharacterSet result = *this;
    result.bits_ |= other.bits_;
    return result;
}

CharacterSet CharacterSet::removing(std::string_view characters) const { return with(characters, false); }

CharacterSet CharacterSet::adding(std::string_view characters) const { return with(characters, true); }

CharacterSet CharacterSet::with(std::string_view characters, bool present) const {
    CharacterSet result = *this;
    for (char c : characters) {
        auto code = static_cast<unsigned char>(c);
        // Bytes of multi-byte UTF-8 characters are 128 or more and are skipped, so only ASCII can
        // be added or removed.
        if (code < 128) result.bits_.set(code, present);
    }
    return result;
}

CharacterSet CharacterSet::inverted() const {
    CharacterSet result = *this;
    result.bits_.flip();
    return result;
}

std::string percentEncode(std::string_view text, const CharacterSet& allowed) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (allowed.contains(byte)) {
            out.push_back(c);
        } else {
            out.push_back('%');
            // High four bits first: "/" is 0x2F, giving digits 2 and 15, written "%2F".
            out.push_back(digits[byte >> 4]);
            out.push_back(digits[byte & 0x0F]);
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Both digits must exist: in "%4" the index 0 + 2 reaches the size 2, so the text is
        // refused.
        if (i + 2 >= text.size()) return std::nullopt;
        int high = hexValue(text[i + 1]);
        int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        // Steps over the two digits; the loop's own increment passes the "%".
        i += 2;
    }
    // Checked only once all is decoded, because one character may span several escapes: "%C3%A9"
    // is valid although "%C3" alone is not.
    if (!isValidUtf8(out)) return std::nullopt;
    return out;
}

}  // namespace pf
