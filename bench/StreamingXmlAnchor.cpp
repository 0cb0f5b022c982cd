/*
 * Runs libxml2's SAX2 parser over the caller's buffer with handlers that discard each event, so no
 * document tree is built.
 */
#include "bench/StreamingXmlAnchor.h"

#include <libxml/parser.h>

#include <climits>

namespace qvbench {

namespace {

void ignoreStart(void*, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
                 const xmlChar**) {}
void ignoreEnd(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}
void ignoreText(void*, const xmlChar*, int) {}

}  // namespace

bool libxml2StreamingParse(std::string_view answer) {
    // The parser takes its length as an int, so a larger answer counts as failed rather than being
    // narrowed by the cast below.
    if (answer.size() > static_cast<size_t>(INT_MAX)) return false;
    xmlSAXHandler handler{};
    // Without this mark libxml2 does not use the namespace-aware element callbacks set below.
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = ignoreStart;
    handler.endElementNs = ignoreEnd;
    handler.characters = ignoreText;
    handler.cdataBlock = ignoreText;
    return xmlSAXUserParseMemory(&handler, nullptr, answer.data(), static_cast<int>(answer.size())) == 0;
}

}  // namespace qvbench
