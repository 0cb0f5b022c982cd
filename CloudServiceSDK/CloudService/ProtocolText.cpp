/*
 * Turns the protocol's text into values and back: percent escapes, XML error bodies, page-image
 * paths and numbers. The functions share no state and can be called in any order. Malformed
 * escapes give no result at all, while numbers out of range are clamped.
 */
#include "CloudServiceSDK/CloudService/ProtocolText.h"

#include "common/XmlDocument.h"
#include "platform/foundation/NumberText.h"
#include "platform/foundation/TextUtil.h"

#include <libxml/tree.h>

#include <climits>

namespace qv {

namespace {

// "%" is in the set so that text already holding escapes survives a round trip: "%2F" becomes
// "%252F" and decodes back to "%2F".
constexpr std::string_view kEscapedAscii = "!#$%&'()*+,/:;=?@[] ";
constexpr char kHexDigits[] = "0123456789ABCDEF";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool isPageImagePath(std::string_view path) { return path.starts_with("/PDF/") || path.starts_with("/SHAREPDF/"); }

std::string nodeText(const xmlNode* node) {
    // libxml2 returns an allocated copy, which must be released with xmlFree once copied into the
    // string.
    xmlChar* content = xmlNodeGetContent(node);
    if (!content) return {};
    std::string text(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

}  // namespace

std::string ProtocolText::urlEncoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative, pass
        // as ASCII and stay unescaped. "é" (C3 A9) becomes "%C3%A9".
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 && kEscapedAscii.find(c) == std::string_view::npos) {
            out += c;
            continue;
        }
        out += '%';
        out += kHexDigits[byte >> 4];
        out += kHexDigits[byte & 0x0F];
    }
    return out;
}

std::optional<std::string> ProtocolText::urlDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // An escape needs three characters: in "ab%4" only two remain at the "%", so decoding
        // fails.
        if (text.size() - i < 3) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Checked on the whole output, since one character's bytes may be spread over several escapes.
    if (!pf::isValidUtf8(out)) return std::nullopt;
    return out;
}

std::optional<std::map<std::string, std::string>> ProtocolText::parseErrorBody(std::string_view text) {
    // Empty text gives nothing, but text that does not parse gives an empty map, so callers can
    // tell the two apart. For a repeated element the last one wins.
    if (text.empty()) return std::nullopt;
    std::map<std::string, std::string> fields;
    const auto document = XmlDocument::parse(text);
    if (!document) return fields;
    for (const xmlNode* child = document->rootElement()->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        const std::string name(reinterpret_cast<const char*>(child->name));
        if (name == "Code" || name == "Message" || name == "RequestId") fields[name] = nodeText(child);
    }
    return fields;
}

bool ProtocolText::isFirstPdfPageURL(std::string_view path) {
    // The number must end the path, so "pageno=1" matches and "pageno=11" does not.
    return isPageImagePath(path) && path.ends_with("pageno=1");
}

bool ProtocolText::isPdfPageURL(std::string_view path) {
    return isPageImagePath(path) && path.find("?pageno=") != std::string_view::npos;
}

int64_t ProtocolText::int32Value(std::string_view text) {
    const int64_t value = pf::integerValue(text);
    // Clamps instead of wrapping: 3000000000 gives 2147483647.
    return value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : value);
}

// The match is exact: "Folder" and empty text both give 0.
uint64_t ProtocolText::fileTypeValue(std::string_view text) { return text == "folder" ? 1 : 0; }

}  // namespace qv
