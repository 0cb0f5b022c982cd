#include "storage/facade/XmlAnswerReader.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"

#include <libxml/tree.h>

#include <vector>

namespace qv {

namespace {

bool isNamed(const xmlNode* node, std::string_view name, const std::string& namespaceUri) {
    return node->name != nullptr && name == reinterpret_cast<const char*>(node->name) && node->ns != nullptr &&
           node->ns->href != nullptr && namespaceUri == reinterpret_cast<const char*>(node->ns->href);
}

}  // namespace

std::unique_ptr<XmlDocument> XmlAnswerReader::parse(std::string_view body) {
    if (body.empty()) return nullptr;
    return XmlDocument::parse(body);
}

int64_t XmlAnswerReader::readNodes(const XmlDocument& document, std::string_view elementName,
                                   const std::string& namespaceUri, const NodeVisitor& visit) {
    // "//foo:<name>": every element of the name in the namespace, in document order, the
    // matches inside a match included. The walk keeps its own stack, so that no depth of
    // nesting an answer sends can exhaust the thread's.
    // A name that is no element name cannot be asked for ("//foo:File Info" is no query).
    if (xmlValidateNCName(reinterpret_cast<const xmlChar*>(std::string(elementName).c_str()), 0) != 0) {
        return ResultCode::kFailed;
    }
    std::vector<xmlNode*> pending{document.rootElement()};
    while (!pending.empty()) {
        xmlNode* node = pending.back();
        pending.pop_back();
        if (node->next != nullptr) pending.push_back(node->next);
        if (node->type != XML_ELEMENT_NODE) continue;
        if (node->children != nullptr) pending.push_back(node->children);
        if (isNamed(node, elementName, namespaceUri)) visit(*node);
    }
    return ResultCode::kSuccess;
}

int64_t XmlAnswerReader::readNodes(std::string_view body, std::string_view elementName,
                                   const std::string& namespaceUri, const NodeVisitor& visit) {
    auto document = parse(body);
    if (!document) return ResultCode::kFailed;
    return readNodes(*document, elementName, namespaceUri, visit);
}

std::optional<std::string> XmlAnswerReader::firstChildText(const XmlElement& parent, std::string_view childName) {
    for (const xmlNode* child = parent.children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (childName != reinterpret_cast<const char*>(child->name)) continue;
        xmlChar* content = xmlNodeGetContent(child);
        std::string text = content ? reinterpret_cast<const char*>(content) : "";
        xmlFree(content);
        return text;
    }
    return std::nullopt;
}

}  // namespace qv
