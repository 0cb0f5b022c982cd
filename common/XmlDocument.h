#pragma once
// An owned libxml2 document, parsed safely: no network access, no DTD loading and no
// entity expansion, so that a hostile document can neither read local files nor grow
// without bound. Records write and read their fields as child elements of its elements.

#include "platform/foundation/Types.h"

#include <memory>
#include <string>
#include <string_view>

struct _xmlDoc;
struct _xmlNode;

namespace qv {

// An element of a libxml2 document (libxml2's node type).
using XmlElement = _xmlNode;

class XmlDocument {
public:
    // A new document whose root element is named `rootName`.
    explicit XmlDocument(std::string_view rootName);
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // nullptr when the text is not well-formed XML.
    static std::unique_ptr<XmlDocument> parse(std::string_view text);

    // Never null.
    XmlElement* rootElement() const;
    // UTF-8 text with the XML declaration.
    std::string serialized() const;
    // The same text as bytes, for a request's body.
    pf::Bytes serializedBytes() const;

private:
    explicit XmlDocument(_xmlDoc* doc);

    _xmlDoc* doc_;
};

}  // namespace qv
