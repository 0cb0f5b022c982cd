// XML answers and files: a document or nothing, no entity expanded and nothing fetched, and a
// parsed document serialises into XML that parses again.

#include "common/XmlDocument.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto document = qv::XmlDocument::parse(qvfuzz::textOf(data, size));
    if (!document) return 0;
    qvfuzz::require(document->rootElement() != nullptr, "a parsed document has a root element");
    qvfuzz::require(qv::XmlDocument::parse(document->serialized()) != nullptr, "a serialised document parses again");
    return 0;
}
