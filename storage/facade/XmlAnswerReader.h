#pragma once
// Reads the records of a server's XML answer: the body is parsed (safely, XmlDocument), the
// prefix "foo" is bound to the server's answer namespace, and the nodes of "//foo:<name>" are
// handed over in document order.
//
// Results: 2 for an empty body, a body that is not XML or a failed query; 1 otherwise, also
// when no node matched. No state; any thread.

#include "common/XmlDocument.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class XmlAnswerReader {
public:
    XmlAnswerReader() = delete;

    static constexpr std::string_view kPrefix = "foo";

    using NodeVisitor = std::function<void(XmlElement& node)>;

    // The parsed body; nullptr when it is empty or not XML.
    static std::unique_ptr<XmlDocument> parse(std::string_view body);
    [[nodiscard]] static int64_t readNodes(const XmlDocument& document, std::string_view elementName,
                                           const std::string& namespaceUri, const NodeVisitor& visit);
    [[nodiscard]] static int64_t readNodes(std::string_view body, std::string_view elementName,
                                           const std::string& namespaceUri, const NodeVisitor& visit);

    // The text of the first child element of `parent` with that local name; nothing without one.
    static std::optional<std::string> firstChildText(const XmlElement& parent, std::string_view childName);
};

}  // namespace qv
