/*
 * Appends text to XML under construction, either escaped or as CDATA. Quotes are not escaped, so
 * appendEscaped suits element content, not attribute values.
 */
#include "common/XmlMarkup.h"

namespace qv::XmlMarkup {

void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
}

void appendCdata(std::string& out, std::string_view text) {
    out += "<![CDATA[";
    for (size_t at = text.find("]]>"); at != std::string_view::npos; at = text.find("]]>")) {
        // The end mark is split over two sections: "a]]>b" is carried as "a]]" and ">b".
        out.append(text.substr(0, at + 2));
        out += "]]><![CDATA[";
        text.remove_prefix(at + 2);
    }
    out.append(text);
    out += "]]>";
}

}  // namespace qv::XmlMarkup
