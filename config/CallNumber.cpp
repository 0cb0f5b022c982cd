/*
 * Turns a written telephone number into one that can be dialled, and puts it into the URL template
 * of a call method. A number goes through dialable first, since urlString does not check what it
 * is given; schemeOf and isValidURL then examine the finished URL. Nothing is kept between calls.
 */
#include "config/CallNumber.h"

#include <cctype>

namespace qv {

namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

enum class Place { path, query, scheme };

// The number as one URL component: the characters a URL gives a meaning to are escaped. In
// front of the template's first ":" every character is, so that the number never becomes
// part of a scheme.
std::string encodedNumber(std::string_view number, Place place) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : number) {
        const bool escaped = c == '#' || (c == '+' && place == Place::query) || place == Place::scheme;
        if (escaped) {
            // The unsigned byte keeps the shift from giving a negative index; "#" (0x23) becomes
            // "%23".
            const auto byte = static_cast<unsigned char>(c);
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        } else {
            encoded += c;
        }
    }
    return encoded;
}

}  // namespace

std::optional<std::string> CallNumber::dialable(std::string_view written) {
    std::string stripped;
    for (size_t i = 0; i < written.size(); ++i) {
        const char c = written[i];
        if (c == '-' || c == ' ' || c == '\t') continue;
        if (written.substr(i, kIdeographicSpace.size()) == kIdeographicSpace) {
            // Skips two of the three bytes; the loop's own step skips the third.
            i += kIdeographicSpace.size() - 1;
            continue;
        }
        // One foreign character rejects the whole number, because dropping it would leave a
        // different number to dial.
        if (kDialCharacters.find(c) == std::string_view::npos) return std::nullopt;
        stripped += c;
    }
    if (stripped.empty()) return std::nullopt;
    return stripped;
}

std::string CallNumber::urlString(const std::optional<std::string>& urlTemplate, std::string_view number) {
    if (!urlTemplate || urlTemplate->empty()) return encodedNumber(number, Place::path);
    const std::string& text = *urlTemplate;
    // Both positions refer to the template, not to the growing url. A missing "?" gives npos, the
    // largest value, so the query test below is then false.
    const size_t colon = text.find(':');
    const size_t query = text.find('?');
    std::string url;
    size_t from = 0;
    while (from < text.size()) {
        const size_t mark = text.find(kNumberMark, from);
        if (mark == std::string::npos) break;
        url.append(text, from, mark - from);
        const Place place = colon != std::string::npos && mark < colon ? Place::scheme
                            : query < mark                             ? Place::query
                                                                       : Place::path;
        url += encodedNumber(number, place);
        from = mark + kNumberMark.size();
    }
    if (from < text.size()) url.append(text, from, std::string::npos);
    return url;
}

std::string CallNumber::schemeOf(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        // The cast is needed: std::isalpha and its kin are undefined for negative char values.
        const auto c = static_cast<unsigned char>(url[i]);
        // The first character must be a letter, so "0311:22" has no scheme.
        const bool allowed = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!allowed) return {};
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

bool CallNumber::isValidURL(std::string_view url) {
    if (url.empty()) return false;
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        // Tests characters only, not the URL's structure.
        if (byte <= 0x20 || byte >= 0x7F) return false;
    }
    return true;
}

}  // namespace qv
