#pragma once
// What the libxml2 anchors do with a parsed answer: visit every element once, iteratively (a
// deep answer cannot exhaust the stack), and count them.

#include <libxml/tree.h>

#include <cstddef>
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

}  // namespace qvbench
