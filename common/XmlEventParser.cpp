#include "common/XmlEventParser.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <climits>

namespace qv {

namespace {

// Well-formedness only: nothing outside the text is fetched, nothing is printed.
constexpr int kEventParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// What a context's private pointer holds: the reader, and the document's own context.
struct ReceiverLink {
    void* receiver;
    const void* documentContext;
};

}  // namespace

bool XmlEventParser::parse(std::string_view text, _xmlSAXHandler& handler, void* receiver) {
    if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return false;
    handler.initialized = XML_SAX2_MAGIC;
    handler.serror = [](void*, xmlErrorPtr) {};  // a damaged document is told by the result alone

    // Parsed where it lies: a parser of the whole text in memory, the events to the handler.
    xmlParserCtxtPtr context = xmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size()));
    if (!context) return false;
    xmlSAXHandlerPtr ownHandler = context->sax;
    context->sax = &handler;
    ReceiverLink link{receiver, context};
    context->_private = &link;
    context->userData = context;  // the callbacks reach the receiver through the context
    xmlCtxtUseOptions(context, kEventParseOptions);
    const int failed = xmlParseDocument(context);
    const bool wellFormed = failed == 0 && context->wellFormed != 0;
    context->sax = ownHandler;
    // The parser keeps the entities a document declares in a document of its own.
    if (context->myDoc) xmlFreeDoc(context->myDoc);
    context->myDoc = nullptr;
    xmlFreeParserCtxt(context);
    return wellFormed;
}

void* XmlEventParser::receiverOf(void* context) {
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    const auto* link = static_cast<const ReceiverLink*>(parser->_private);
    return link && link->documentContext == parser ? link->receiver : nullptr;
}

}  // namespace qv
