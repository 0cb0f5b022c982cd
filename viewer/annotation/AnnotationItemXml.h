#pragma once
// The pieces the shapes build their item elements of the notes XML from, and read them with.
// Numbers are decimal integers truncated towards zero (a value no integer can hold is clamped,
// one that is not a number is 0); colours are "255,R,G,B" with each component × 255 truncated
// (the colour's own alpha is not written; a missing colour gives an empty element, which reads
// back as none); points are "x,y". Nothing is separated by white space.

#include "common/XmlDocument.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class AnnotationItemXml {
public:
    AnnotationItemXml() = delete;

    static int64_t truncated(double value);
    static void openItem(std::string& xml, std::string_view type);
    static void closeItem(std::string& xml);
    static void appendInteger(std::string& xml, std::string_view name, double value);
    static void appendPoint(std::string& xml, std::string_view name, pf::Point point);
    static void appendColor(std::string& xml, std::string_view name, const std::optional<pf::Color>& color);
    // The text in character data; a "]]>" inside is split across two sections.
    static void appendCharacterData(std::string& xml, std::string_view name, std::string_view text);

    // Each child element of `element` in document order, with its name and string value.
    static void forEachChildElement(const XmlElement* element,
                                    const std::function<void(std::string_view name, const std::string& value)>& visit);
};

}  // namespace qv
