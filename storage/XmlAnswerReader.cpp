/*
 * Parses an XML body with libxml2 and passes each element of one name and namespace to a visitor.
 * The overload that takes text parses it and then runs the one that takes a document. In that case
 * the tree is freed on return, so a visitor must not keep the nodes it is given.
 */
#include "storage/XmlAnswerReader.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"

#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace qv {

namespace {

const xmlChar* xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

struct XPathContextDeleter {
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct XPathObjectDeleter {
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};

}  // namespace

std::unique_ptr<XmlDocument> XmlAnswerReader::parse(std::string_view body) {
    // The null for an empty body becomes kFailed in the readNodes overload below.
    if (body.empty()) return nullptr;
    return XmlDocument::parse(body);
}

int64_t XmlAnswerReader::readNodes(const XmlDocument& document, std::string_view elementName,
                                   const std::string& namespaceUri, const NodeVisitor& visit) {
    XmlElement* root = document.rootElement();
    std::unique_ptr<xmlXPathContext, XPathContextDeleter> context(xmlXPathNewContext(root->doc));
    if (!context) return ResultCode::kFailed;
    // In XPath 1.0 a name without a prefix matches only elements in no namespace. Binding the URI
    // to a prefix of our own finds the elements whatever prefix the body itself uses.
    const std::string prefix(kPrefix);
    if (xmlXPathRegisterNs(context.get(), xml(prefix.c_str()), xml(namespaceUri.c_str())) != 0) return ResultCode::kFailed;
    // The name goes into the expression as it stands, so it must be a plain element name.
    const std::string query = "//" + prefix + ":" + std::string(elementName);
    std::unique_ptr<xmlXPathObject, XPathObjectDeleter> found(xmlXPathEvalExpression(xml(query.c_str()), context.get()));
    if (!found) return ResultCode::kFailed;
    // No match counts as success, and the visitor is not called.
    if (found->nodesetval == nullptr) return ResultCode::kSuccess;
    for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
        xmlNode* node = found->nodesetval->nodeTab[i];
        if (node != nullptr && node->type == XML_ELEMENT_NODE) visit(*node);
    }
    return ResultCode::kSuccess;
}

int64_t XmlAnswerReader::readNodes(std::string_view body, std::string_view elementName,
                                   const std::string& namespaceUri, const NodeVisitor& visit) {
    auto document = parse(body);
    if (!document) return ResultCode::kFailed;
    return readNodes(*document, elementName, namespaceUri, visit);
}

// Looks at direct children only and compares the name without its namespace. An empty child gives
// "", a missing one gives nothing.
std::optional<std::string> XmlAnswerReader::firstChildText(const XmlElement& parent, std::string_view childName) {
    for (const xmlNode* child = parent.children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (childName != reinterpret_cast<const char*>(child->name)) continue;
        // libxml2 returns a new string here, which has to be released with xmlFree once copied.
        xmlChar* content = xmlNodeGetContent(child);
        std::string text = content ? reinterpret_cast<const char*>(content) : "";
        xmlFree(content);
        return text;
    }
    return std::nullopt;
}

}  // namespace qv
