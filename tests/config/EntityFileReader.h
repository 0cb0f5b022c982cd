#pragma once
// Reads an entity file's root children as the tests compare them: name, "type" and text.

#include "common/XmlDocument.h"
#include "platform/foundation/FileUtil.h"

#include <libxml/tree.h>

#include <string>
#include <vector>

namespace qv::test {

struct EntityChild {
    std::string name;
    std::string type;
    std::string text;
    bool operator==(const EntityChild&) const = default;
};

inline std::string attribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

inline std::vector<EntityChild> entityChildren(const XmlDocument& document) {
    std::vector<EntityChild> children;
    for (const xmlNode* node = document.rootElement()->children; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        xmlChar* content = xmlNodeGetContent(node);
        children.push_back({reinterpret_cast<const char*>(node->name), attribute(node, "type"),
                            content ? reinterpret_cast<const char*>(content) : ""});
        xmlFree(content);
    }
    return children;
}

// The children of the file's root; empty when there is no readable file.
inline std::vector<EntityChild> entityFileChildren(const std::string& path) {
    const auto text = pf::FileUtil::readText(path);
    const auto document = text ? XmlDocument::parse(*text) : nullptr;
    return document ? entityChildren(*document) : std::vector<EntityChild>{};
}

}  // namespace qv::test
