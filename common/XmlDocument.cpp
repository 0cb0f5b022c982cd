/*
 * Owns one libxml2 tree, either built around a new root element or parsed from text, and frees it
 * with all its nodes in the destructor. Element pointers handed out by rootElement() therefore end
 * with the document. Writing dumps the tree into a libxml2 buffer and copies that into the
 * caller's container.
 */
#include "common/XmlDocument.h"

#include "common/XmlChars.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <string>

namespace qv {

namespace {


// Well-formedness only: entities stay references, nothing outside the text is fetched.
constexpr int kSafeParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

}  // namespace

XmlDocument::XmlDocument(std::string_view rootName) : doc_(xmlNewDoc(xmlText("1.0"))) {
    // The view need not end in a zero byte, hence the std::string; libxml2 copies the name, so the
    // temporary may go at the end of the statement.
    xmlNodePtr root = xmlNewDocNode(doc_, nullptr, xmlText(std::string(rootName)), nullptr);
    xmlDocSetRootElement(doc_, root);
}

XmlDocument::XmlDocument(_xmlDoc* doc) : doc_(doc) {}

XmlDocument::~XmlDocument() { xmlFreeDoc(doc_); }

std::unique_ptr<XmlDocument> XmlDocument::parse(std::string_view text) {
    // libxml2 takes the length as an int, which a longer text would overflow in the cast below.
    if (text.size() > static_cast<size_t>(INT_MAX)) {
        return nullptr;
    }
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, kSafeParseOptions);
    if (doc == nullptr) {
        return nullptr;
    }
    // rootElement() promises a root, so a tree without one is refused. No XmlDocument owns it yet,
    // so it is freed by hand.
    if (xmlDocGetRootElement(doc) == nullptr) {
        xmlFreeDoc(doc);
        return nullptr;
    }
    return std::unique_ptr<XmlDocument>(new XmlDocument(doc));
}

XmlElement* XmlDocument::rootElement() const { return xmlDocGetRootElement(doc_); }

namespace {

// The document's UTF-8 text copied once into a container of characters or bytes.
template <class Text>
Text dumped(_xmlDoc* doc) {
    xmlChar* buffer = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc, &buffer, &size, "UTF-8");
    // If the dump yields no buffer, both ends of the range are null and the text is empty.
    Text text(buffer, buffer == nullptr ? buffer : buffer + size);
    // The buffer comes from libxml2's allocator and has to go back through xmlFree.
    xmlFree(buffer);
    return text;
}

}  // namespace

std::string XmlDocument::serialized() const { return dumped<std::string>(doc_); }

pf::Bytes XmlDocument::serializedBytes() const { return dumped<pf::Bytes>(doc_); }

}  // namespace qv

