/*
 * Turns a small XML body into an ordered list of the root's child elements, and builds answer XML
 * from such lists. fromRequest reads the body within its size limit and hands it to parse; when
 * either gives nothing, it writes the refusal itself, so its caller just returns. The strings in
 * the list are copies that outlive the libxml2 document, which is freed when parse returns.
 */
#include "server/RecordXml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <memory>

#include "server/ErrorAnswers.h"
#include "server/HttpRequest.h"
#include "server/HttpResponse.h"
#include "server/WireText.h"
#include "server/XmlAnswers.h"

namespace qvserver {

namespace {

struct DocumentDeleter {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
struct BufferDeleter {
    void operator()(xmlBuffer* buffer) const { xmlBufferFree(buffer); }
};

// Dumps one element with level and format 0, so no indentation is added to what the client sent. A
// failed allocation or dump gives an empty string.
std::string serialised(xmlDoc* document, xmlNode* node) {
    std::unique_ptr<xmlBuffer, BufferDeleter> buffer(xmlBufferCreate());
    if (!buffer || xmlNodeDump(buffer.get(), document, node, 0, 0) < 0) return {};
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                       static_cast<std::size_t>(xmlBufferLength(buffer.get())));
}

bool holdsElements(const xmlNode* node) {
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) return true;
    }
    return false;
}

// Joins the text of all descendants: a parent whose two children hold 1 and 2 gives 12. libxml2
// hands over an allocated copy, so it must be freed here.
std::string contentOf(xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

}  // namespace

std::optional<RecordXml::Children> RecordXml::parse(std::string_view body, std::string_view rootName) {
    // xmlReadMemory takes its size as an int, so a longer body must be refused before the cast.
    if (body.empty() || body.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    std::unique_ptr<xmlDoc, DocumentDeleter> document(xmlReadMemory(
        body.data(), static_cast<int>(body.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!document || document->intSubset != nullptr) return std::nullopt;
    xmlNode* root = xmlDocGetRootElement(document.get());
    // The name libxml2 keeps is the local one, so a root with a declared namespace prefix still
    // matches.
    if (root == nullptr || rootName != reinterpret_cast<const char*>(root->name)) return std::nullopt;
    Children children;
    for (xmlNode* child = root->children; child != nullptr; child = child->next) {
        // Blanks, text and comments between the elements are dropped here.
        if (child->type != XML_ELEMENT_NODE) continue;
        children.push_back({reinterpret_cast<const char*>(child->name), contentOf(child),
                            serialised(document.get(), child), holdsElements(child)});
    }
    return children;
}

std::optional<RecordXml::Children> RecordXml::fromRequest(const HttpRequest& request, std::string_view rootName,
                                                          HttpResponse& response) {
    const auto body = request.body.text(kMaxRecordBytes);
    auto children = body ? parse(*body, rootName) : std::nullopt;
    if (!children) {
        ErrorAnswers::badRequest(response, "The body is not a " + std::string(rootName) + " record");
    }
    return children;
}

std::string RecordXml::join(const Children& children, std::string_view leaveOut) {
    std::string out;
    for (const Child& child : children) {
        if (child.name != leaveOut) out += child.xml;
    }
    return out;
}

std::string RecordXml::textOf(const Children& children, std::string_view name) {
    for (const Child& child : children) {
        if (child.name == name) return child.text;
    }
    return {};
}

std::string RecordXml::listing(const std::string& ns, const std::string& name, const std::string& records) {
    // `records` goes in unescaped and so must already be XML, unlike the other two arguments.
    return std::string(XmlAnswers::kDeclaration) + "<ListBucketResult xmlns=\"" + wire::xmlEscape(ns) + "\"><Name>" +
           wire::xmlEscape(name) + "</Name>" + records + "\n</ListBucketResult>\n";
}

std::string RecordXml::element(const std::string& name, const Children& children, const std::string& key,
                               const std::string& leading) {
    // The client's own keyid is left out and `key` written last, so a record sent with keyid 1 and
    // stored under 7 carries just 7.
    return "<" + name + ">" + leading + join(children, "keyid") + "<keyid>" + wire::xmlEscape(key) + "</keyid></" + name + ">";
}

}  // namespace qvserver
