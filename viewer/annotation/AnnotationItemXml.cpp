/*
 * Builds item elements by appending to a string the caller owns, and reads them back through
 * libxml nodes. Numbers, points and colours go through IntegerList, which truncates each value and
 * joins them with commas in a fixed buffer. Element names and item types are written unescaped, so
 * callers must pass ones that are valid in XML as they stand.
 */
#include "viewer/annotation/AnnotationItemXml.h"

#include "common/XmlMarkup.h"

#include <libxml/tree.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace qv {

int64_t AnnotationItemXml::truncated(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is the first double past the largest int64_t.
    constexpr double kBeyond = 9223372036854775808.0;
    // Casting a double outside the int64_t range is undefined, so both ends are clamped first.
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

namespace {

// Integers separated by commas, written in place (a document holds tens of thousands of them).
class IntegerList {
public:
    void add(double value) {
        if (length_ > 0) text_[length_++] = ',';
        length_ = static_cast<size_t>(std::to_chars(text_ + length_, text_ + sizeof text_, AnnotationItemXml::truncated(value)).ptr - text_);
    }
    std::string_view view() const { return {text_, length_}; }

private:
    // The longest value, -9223372036854775808, takes 20 characters, and 21 with its comma, so the
    // list holds at most four values; add does not check.
    char text_[4 * 21];  // four 64-bit integers with their signs and commas
    size_t length_ = 0;
};

}  // namespace

void AnnotationItemXml::appendInteger(std::string& xml, std::string_view name, double value) {
    IntegerList list;
    list.add(value);
    appendElement(xml, name, list.view());
}

void AnnotationItemXml::appendPoint(std::string& xml, std::string_view name, pf::Point point) {
    IntegerList list;
    list.add(point.x);
    list.add(point.y);
    appendElement(xml, name, list.view());
}

void AnnotationItemXml::appendColor(std::string& xml, std::string_view name, const std::optional<pf::Color>& color) {
    IntegerList list;
    if (color) {
        const pf::Rgba c = color->light;
        // The leading 1.0 writes the constant 255. Red 1, green 0.5 and blue 0 give
        // "255,255,127,0", since 127.5 is truncated.
        for (double component : {1.0, c.r, c.g, c.b}) list.add(component * 255);
    }
    appendElement(xml, name, list.view());
}

void AnnotationItemXml::appendCharacterData(std::string& xml, std::string_view name, std::string_view text) {
    std::string sections;
    XmlMarkup::appendCdata(sections, text);
    appendElement(xml, name, sections);
}

void AnnotationItemXml::forEachChildElement(
    const XmlElement* element, const std::function<void(std::string_view name, const std::string& value)>& visit) {
    if (!element) return;
    // One string serves every child, so a visitor must copy the value it wants to keep.
    std::string value;
    for (const xmlNode* child = element->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        const xmlNode* only = child->children;
        if (!only) {
            value.clear();
        } else if (!only->next && (only->type == XML_TEXT_NODE || only->type == XML_CDATA_SECTION_NODE) && only->content) {
            value.assign(reinterpret_cast<const char*>(only->content));  // the usual element: one run of text
        } else {
            // Content in several nodes, such as text split at "]]>" into two sections, is joined
            // here into a new string that must be freed with xmlFree.
            xmlChar* content = xmlNodeGetContent(child);
            value.assign(content ? reinterpret_cast<const char*>(content) : "");
            xmlFree(content);
        }
        visit(reinterpret_cast<const char*>(child->name), value);
    }
}

}  // namespace qv
