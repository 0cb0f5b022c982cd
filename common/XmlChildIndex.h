#pragma once
// The child elements of one element, walked once. A record reader names the children it reads
// (XmlChildNames, made once per kind of record); the index then holds, for each name, the first
// child element of that name, so that a record of forty fields costs one walk over its children
// and one look-up per child, not a walk per field. Names compare by the element's local name;
// text and other nodes between the children are passed over.

#include "common/XmlDocument.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv {

class XmlChildNames {
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    // The names keep their order as slots; a name given twice keeps its first slot. The texts
    // must outlive the table (the readers' tables are static).
    explicit XmlChildNames(const std::vector<std::string_view>& names);

    size_t size() const { return names_.size(); }
    // The slot of a name; kNone for a name not asked for.
    size_t slotOf(std::string_view name) const;

private:
    std::vector<std::string_view> names_;
    std::unordered_map<std::string_view, size_t> slots_;
};

class XmlChildIndex {
public:
    XmlChildIndex(const XmlElement* element, const XmlChildNames& names);

    // The first child element of the slot's name; nullptr when the element has none.
    const XmlElement* child(size_t slot) const { return slot < children_.size() ? children_[slot] : nullptr; }
    // Its text (below it, joined); nothing when there is no such child.
    std::optional<std::string> text(size_t slot) const;

    // All text and CDATA below the element in document order. Entity references are passed
    // over: their replacement text is never fetched or expanded.
    static std::string textOf(const XmlElement* element);
    static void appendTextOf(const XmlElement* element, std::string& out);

private:
    std::vector<const XmlElement*> children_;
};

}  // namespace qv
