/*
 * Turns texts typed into a contact into links that can be opened. homePage trims the text, rejects
 * control bytes and then lets schemeOf decide between adding a scheme, passing the text on and
 * refusing it. mapLink does no checking and relies on escaping alone.
 */
#include "phonebook/ContactLinks.h"

#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/TextUtil.h"

#include <algorithm>
#include <cctype>

namespace qv {

namespace {

// The scheme of a URL text ("http" of "http://…"), or nothing when the text names none.
std::optional<std::string> schemeOf(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const std::string_view head = text.substr(0, colon);
    // The cast matters for UTF-8 text: where char is signed its bytes are negative, and
    // std::isalpha is undefined for such values.
    if (!std::isalpha(static_cast<unsigned char>(head.front()))) return std::nullopt;
    for (char c : head) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
    // "www.x.jp:8080/" names a host and a port, not a scheme.
    if (head.find('.') != std::string_view::npos && text.substr(colon + 1, 2) != "//") return std::nullopt;
    return std::string(head);
}

std::string withoutOuterBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

bool isControlByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

std::optional<std::string> ContactLinks::homePage(std::string_view text) {
    const std::string trimmed = withoutOuterBlanks(text);
    // Checked after trimming, so a line break at the end is dropped quietly while one inside the
    // text refuses it.
    if (trimmed.empty() || std::any_of(trimmed.begin(), trimmed.end(), isControlByte)) return std::nullopt;
    const auto scheme = schemeOf(trimmed);
    if (!scheme) return "http://" + trimmed;
    if (pf::equalsCaseInsensitive(*scheme, "http") || pf::equalsCaseInsensitive(*scheme, "https")) return trimmed;
    return std::nullopt;
}

std::string ContactLinks::mapLink(std::string_view base, std::string_view address) {
    // The set is built once and shared by later calls. With it "1-2 A" is sent as "1%2D2%20A".
    static const auto kept = pf::CharacterSet::alphanumerics().adding("_~");
    return std::string(base) + "/maps?q=" + pf::percentEncode(address, kept);
}

}  // namespace qv
