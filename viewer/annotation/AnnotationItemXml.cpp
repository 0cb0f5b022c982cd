#include "viewer/annotation/AnnotationItemXml.h"

#include <libxml/tree.h>

#include <cmath>
#include <limits>

namespace qv {

int64_t AnnotationItemXml::truncated(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is the first double past the largest int64_t.
    constexpr double kBeyond = 9223372036854775808.0;
    if (value >= kBeyond) return std::numeric_limits<int64_t>::max();
    if (value <= -kBeyond) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

void AnnotationItemXml::openItem(std::string& xml, std::string_view type) {
    xml += "<item type=\"";
    xml += type;
    xml += "\">";
}

void AnnotationItemXml::closeItem(std::string& xml) { xml += "</item>"; }

namespace {

void appendElement(std::string& xml, std::string_view name, std::string_view content) {
    xml += '<';
    xml += name;
    xml += '>';
    xml += content;
    xml += "</";
    xml += name;
    xml += '>';
}

}  // namespace

void AnnotationItemXml::appendInteger(std::string& xml, std::string_view name, double value) {
    appendElement(xml, name, std::to_string(truncated(value)));
}

void AnnotationItemXml::appendPoint(std::string& xml, std::string_view name, pf::Point point) {
    appendElement(xml, name, std::to_string(truncated(point.x)) + "," + std::to_string(truncated(point.y)));
}

void AnnotationItemXml::appendColor(std::string& xml, std::string_view name, const std::optional<pf::Color>& color) {
    if (!color) {
        appendElement(xml, name, "");
        return;
    }
    const pf::Rgba c = color->light;
    appendElement(xml, name,
                  "255," + std::to_string(truncated(c.r * 255)) + "," + std::to_string(truncated(c.g * 255)) + "," +
                      std::to_string(truncated(c.b * 255)));
}

void AnnotationItemXml::appendCharacterData(std::string& xml, std::string_view name, std::string_view text) {
    std::string sections = "<![CDATA[";
    for (size_t from = 0;;) {
        const size_t end = text.find("]]>", from);
        if (end == std::string_view::npos) {
            sections += text.substr(from);
            break;
        }
        // "]]" closes this section, ">" opens the next.
        sections += text.substr(from, end + 2 - from);
        sections += "]]><![CDATA[";
        from = end + 2;
    }
    sections += "]]>";
    appendElement(xml, name, sections);
}

void AnnotationItemXml::forEachChildElement(
    const XmlElement* element, const std::function<void(std::string_view name, const std::string& value)>& visit) {
    if (!element) return;
    for (const xmlNode* child = element->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        xmlChar* content = xmlNodeGetContent(child);
        const std::string value = content ? reinterpret_cast<const char*>(content) : "";
        xmlFree(content);
        visit(reinterpret_cast<const char*>(child->name), value);
    }
}

}  // namespace qv
