#pragma once
// What the libxml2 anchors do with an answer: parse it (no network), visit every element once,
// iteratively (a deep answer cannot exhaust the stack), and count them.

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvbench {

inline size_t visitAllElements(xmlNode* node) {
    size_t visited = 0;
    std::vector<xmlNode*> pending{node};
    while (!pending.empty()) {
        xmlNode* at = pending.back();
        pending.pop_back();
        for (; at != nullptr; at = at->next) {
            if (at->type != XML_ELEMENT_NODE) continue;
            ++visited;
            if (at->children != nullptr) pending.push_back(at->children);
        }
    }
    return visited;
}

// The text of an element and everything below it, as a reader of a field takes it; empty when
// there is none.
inline std::string elementText(xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

// The elements of the parsed answer; nothing when it is not XML.
inline std::optional<size_t> parseAndVisitAll(std::string_view answer) {
    xmlDoc* document = xmlReadMemory(answer.data(), static_cast<int>(answer.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (document == nullptr) return std::nullopt;
    const size_t elements = visitAllElements(xmlDocGetRootElement(document));
    xmlFreeDoc(document);
    return elements;
}

}  // namespace qvbench
