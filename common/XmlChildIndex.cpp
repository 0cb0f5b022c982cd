/*
 * Sorts an element's children into numbered slots in one pass, so that a reader fetches each field
 * by number. XmlChildNames fixes the numbers, and XmlChildIndex stores a pointer per slot and
 * gathers the text only when asked. The pointers lead into the libxml2 tree, so an index must not
 * outlive its document or a change to those children.
 */
#include "common/XmlChildIndex.h"

#include <libxml/tree.h>

namespace qv {

XmlChildNames::XmlChildNames(const std::vector<std::string_view>& names) {
    names_.reserve(names.size());
    for (const std::string_view name : names) {
        // The slot is the count of names kept so far, and a repeat uses up none: "a", "b", "a",
        // "c" give a 0, b 1 and c 2.
        if (slots_.emplace(name, names_.size()).second) names_.push_back(name);
    }
}

size_t XmlChildNames::slotOf(std::string_view name) const {
    const auto found = slots_.find(name);
    return found == slots_.end() ? kNone : found->second;
}

XmlChildIndex::XmlChildIndex(const XmlElement* element, const XmlChildNames& names) : children_(names.size(), nullptr) {
    // Without an element the slots stay null, and each look-up answers as for a missing child.
    if (element == nullptr) return;
    for (const xmlNode* node = element->children; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE || node->name == nullptr) continue;
        const size_t slot = names.slotOf(reinterpret_cast<const char*>(node->name));
        // The null test lets the first child of a name win over later ones.
        if (slot != XmlChildNames::kNone && children_[slot] == nullptr) children_[slot] = node;
    }
}

std::optional<std::string> XmlChildIndex::text(size_t slot) const {
    const XmlElement* found = child(slot);
    // A missing child gives nullopt, an empty one an empty string, so callers can tell them apart.
    if (found == nullptr) return std::nullopt;
    return textOf(found);
}

std::string XmlChildIndex::textOf(const XmlElement* element) {
    // The usual field holds one text node: taken as it stands.
    const xmlNode* only = element->children;
    if (only != nullptr && only->next == nullptr && (only->type == XML_TEXT_NODE || only->type == XML_CDATA_SECTION_NODE)) {
        return only->content != nullptr ? std::string(reinterpret_cast<const char*>(only->content)) : std::string();
    }
    std::string text;
    appendTextOf(element, text);
    return text;
}

// Goes down into child elements where they stand, so text a, an element holding b, then text c
// give "abc". The recursion is as deep as the elements are nested.
void XmlChildIndex::appendTextOf(const XmlElement* element, std::string& out) {
    for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content != nullptr) {
            out += reinterpret_cast<const char*>(child->content);
        } else if (child->type == XML_ELEMENT_NODE) {
            appendTextOf(child, out);
        }
    }
}

}  // namespace qv
