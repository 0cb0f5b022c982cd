#pragma once
// A well-formed document's parse events handed to a reader as they come, with no tree between
// them: libxml2's SAX2 parser over text in memory, without network, DTD loading or entity
// substitution, printing nothing. The handler's callbacks get the parser's context as their
// first argument; receiverOf() turns it into the reader given to parse().
//
// The parser checks an internal entity's text at its references by parsing it with a context
// of its own, which hands the same callbacks the entity's events: receiverOf() answers nullptr
// for those, so a reference reads as nothing, as it does in a tree parsed without substitution.
// No state between parses; any thread, one parse per call.

#include <string_view>

struct _xmlSAXHandler;

namespace qv {

class XmlEventParser {
public:
    XmlEventParser() = delete;

    // True when the whole text is a well-formed document. `handler` is the caller's, with its
    // callbacks set (it is marked for SAX2 and told to print nothing); `receiver` is not owned.
    static bool parse(std::string_view text, _xmlSAXHandler& handler, void* receiver);
    // The receiver of a callback's context; nullptr for an entity's own parse.
    static void* receiverOf(void* context);
};

}  // namespace qv
