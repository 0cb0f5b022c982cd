/*
 * Turns the JSON object sent by a form page into XML text, and reads or replaces the photo name in
 * such text by plain string search. xmlFromMessage parses the message and lets appendElements walk
 * it recursively between kHead and kTail. The two photo methods look for the exact tags built by
 * openTag and closeTag, so they depend on elements written without attributes or inner spaces.
 */
#include "viewer/EHTMLFormData.h"

#include "common/XmlMarkup.h"
#include "platform/foundation/Utf8.h"

#include <libxml/tree.h>
#include <nlohmann/json.hpp>

namespace qv {

namespace {

// c_str() ends at the first NUL, so libxml2 would judge only the part before it; the find rejects
// such keys.
bool isXmlName(const std::string& key) {
    return xmlValidateNameValue(reinterpret_cast<const xmlChar*>(key.c_str())) == 1 && key.find('\0') == std::string::npos;
}

bool appendElements(std::string& out, const nlohmann::json& object, int depth) {
    // The top object has depth 1, so 64 nested levels pass and a 65th fails the whole message.
    if (depth > EHTMLFormData::kMaxDepth) return false;
    for (const auto& [key, value] : object.items()) {
        if (!isXmlName(key)) continue;
        out += '<' + key + '>';
        if (value.is_string()) {
            XmlMarkup::appendEscaped(out, value.get_ref<const std::string&>());
        } else if (value.is_object() && !appendElements(out, value, depth + 1)) {
            return false;
        }
        out += "</" + key + '>';
    }
    return true;
}

std::string openTag() { return "<" + std::string(EHTMLFormData::kPhotoElement) + ">"; }
std::string closeTag() { return "</" + std::string(EHTMLFormData::kPhotoElement) + ">"; }

}  // namespace

std::optional<std::string> EHTMLFormData::xmlFromMessage(std::string_view message) {
    // The false turns off exceptions: malformed JSON comes back as a discarded value.
    const nlohmann::json parsed = nlohmann::json::parse(pf::utf8::sanitized(message), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    std::string xml(kHead);
    if (!appendElements(xml, parsed, 1)) return std::nullopt;
    xml += kTail;
    return xml;
}

std::string EHTMLFormData::withPhotoName(const std::string& xml, const std::string& photoName) {
    const size_t open = xml.find(openTag());
    const size_t close = open == std::string::npos ? std::string::npos : xml.find(closeTag(), open);
    if (close != std::string::npos) {
        const size_t start = open + openTag().size();
        return xml.substr(0, start) + photoName + xml.substr(close);
    }
    // The last "</root>" is the one that closes the document.
    const size_t tail = xml.rfind(kTail);
    if (tail == std::string::npos) return xml;
    return xml.substr(0, tail) + openTag() + photoName + closeTag() + xml.substr(tail);
}

std::string EHTMLFormData::photoName(const std::string& xml) {
    const size_t open = xml.find(openTag());
    const size_t close = open == std::string::npos ? std::string::npos : xml.find(closeTag(), open);
    if (close == std::string::npos) return {};
    const size_t start = open + openTag().size();
    return xml.substr(start, close - start);
}

}  // namespace qv
