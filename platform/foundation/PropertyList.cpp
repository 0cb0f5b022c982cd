/*
 * Converts between Value trees and property-list bytes or files. Reading tells binary from XML by
 * the data itself: binary goes to its own reader, the rest through libplist nodes that are then
 * turned into values. Writing mirrors this, with a separate binary writer and a libplist tree for
 * XML. Both node conversions recurse with a depth count and give up as a whole when one element
 * fails, so no partial result comes out. Error codes tell the stage: 1 for input refused by size,
 * 2 for damaged input, 3 for a value that cannot be written.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/BinaryPropertyList.h"
#include "platform/foundation/BinaryPropertyListWriter.h"
#include "platform/foundation/FileUtil.h"

#include <plist/plist.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace pf {
namespace {

// Bounds the recursion of toNode() and fromNode(), which would otherwise use up the stack on deep
// input. The root is at depth 0, so depth 512 is accepted and 513 refused.
constexpr int maxNesting = 512;
constexpr const char* kPropertyListErrorDomain = "PropertyListErrorDomain";

// plist_free releases a node with everything below it, so owning the root is enough for a whole
// tree.
struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

void setPropertyListError(Error* error, int64_t code, std::string message) {
    if (error) *error = Error{kPropertyListErrorDomain, code, std::move(message), nullptr};
}

bool containsNul(const std::string& text) { return text.find('\0') != std::string::npos; }

// Builds a libplist node, or nullptr with a message when the value has no plist form.
plist_t toNode(const Value& value, int depth, std::string& problem);

// Property-list dates count from 2001 and are passed as whole seconds plus microseconds. The range
// is checked while still a double, since converting an oversized or non-finite one to int32_t is
// undefined.
plist_t toDateNode(Date date, std::string& problem) {
    double since2001 = date.secondsSince1970 - Date::kSecondsFrom1970To2001;
    double whole = std::floor(since2001);
    if (!std::isfinite(whole) || whole < std::numeric_limits<int32_t>::min() ||
        whole > std::numeric_limits<int32_t>::max()) {
        problem = "date out of the property-list range";
        return nullptr;
    }
    // Because whole was rounded down, the fraction is not negative even before 2001: -0.25 becomes
    // -1 second and 750000 microseconds.
    auto microseconds = static_cast<int32_t>(std::lround((since2001 - whole) * 1e6));
    auto seconds = static_cast<int32_t>(whole);
    // Rounding can reach a full second: 5.9999999 gives 5 and 1000000, which is carried to 6 and
    // 0. At the largest second there is no room to carry, so it stays there.
    if (microseconds >= 1000000) {
        microseconds = 0;
        seconds = seconds == std::numeric_limits<int32_t>::max() ? seconds : seconds + 1;
    }
    return plist_new_date(seconds, microseconds);
}

plist_t toArrayNode(const Value::Array& items, int depth, std::string& problem) {
    // Held by a smart pointer until complete: an early return frees the array and the children
    // already appended, which belong to it. release() then hands the tree to the caller.
    PlistPtr node(plist_new_array());
    for (const Value& item : items) {
        if (item.isNull()) {
            problem = "null inside an array";
            return nullptr;
        }
        plist_t child = toNode(item, depth + 1, problem);
        if (!child) return nullptr;
        plist_array_append_item(static_cast<plist_t>(node.get()), child);
    }
    return static_cast<plist_t>(node.release());
}

plist_t toDictionaryNode(const Value::Dictionary& dict, int depth, std::string& problem) {
    PlistPtr node(plist_new_dict());
    for (const auto& [key, item] : dict) {
        // A null entry is simply left out, whereas in an array it is an error: dropping an element
        // there would shift the positions of those after it.
        if (item.isNull()) continue;
        // libplist takes the key as a C string, which would end at the NUL and store a shortened
        // key.
        if (containsNul(key)) {
            problem = "key with a NUL character";
            return nullptr;
        }
        plist_t child = toNode(item, depth + 1, problem);
        if (!child) return nullptr;
        plist_dict_set_item(static_cast<plist_t>(node.get()), key.c_str(), child);
    }
    return static_cast<plist_t>(node.release());
}

plist_t toNode(const Value& value, int depth, std::string& problem) {
    if (depth > maxNesting) {
        problem = "nesting too deep";
        return nullptr;
    }
    switch (value.type()) {
    case Value::Type::Null: problem = "null has no property-list form"; return nullptr;
    case Value::Type::Bool: return plist_new_bool(value.toBool() ? 1 : 0);
    case Value::Type::Integer: return plist_new_uint(static_cast<uint64_t>(value.toInteger()));
    case Value::Type::Real: return plist_new_real(value.toReal());
    case Value::Type::String: {
        const std::string& text = *value.asString();
        if (containsNul(text)) {
            problem = "string with a NUL character";
            return nullptr;
        }
        return plist_new_string(text.c_str());
    }
    case Value::Type::Data: {
        const Bytes& bytes = *value.asBytes();
        return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    case Value::Type::Date: return toDateNode(*value.asDate(), problem);
    case Value::Type::Array: return toArrayNode(*value.asArray(), depth, problem);
    case Value::Type::Dictionary: return toDictionaryNode(*value.asDictionary(), depth, problem);
    }
    problem = "unknown value type";
    return nullptr;
}

std::optional<Value> fromNode(plist_t node, int depth);

// Takes over a string allocated by libplist: copies it, then frees it. Null gives an empty string.
std::string takeString(char* text) {
    std::string result = text ? text : "";
    std::free(text);
    return result;
}

std::optional<Value> fromArrayNode(plist_t node, int depth) {
    Value::Array items;
    uint32_t count = plist_array_get_size(node);
    items.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        auto item = fromNode(plist_array_get_item(node, i), depth + 1);
        if (!item) return std::nullopt;
        items.push_back(std::move(*item));
    }
    return Value(std::move(items));
}

// The iterator is allocated by libplist and must be freed here, so the loop leaves by break and
// not by return.
std::optional<Value> fromDictionaryNode(plist_t node, int depth) {
    Value::Dictionary dict;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(node, &iter);
    if (!iter) return std::optional<Value>(std::in_place, std::move(dict));
    std::optional<Value> result;
    for (;;) {
        char* rawKey = nullptr;
        plist_t child = nullptr;
        plist_dict_next_item(node, iter, &rawKey, &child);
        // No child marks the end of the dictionary; only then is the result filled in.
        if (!child) {
            std::free(rawKey);
            result.emplace(std::move(dict));
            break;
        }
        std::string key = takeString(rawKey);
        auto item = fromNode(child, depth + 1);
        // Leaves result empty, so one unreadable entry fails the whole dictionary.
        if (!item) break;
        dict[key] = std::move(*item);
    }
    std::free(iter);
    return result;
}

// The nodes are only borrowed: children belong to their parent and the root to parseXml(), so
// nothing here frees a node. A null node, too great a depth or an unlisted node type gives
// nullopt.
std::optional<Value> fromNode(plist_t node, int depth) {
    if (!node || depth > maxNesting) return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return Value(b != 0);
    }
    case PLIST_UINT: {
        uint64_t n = 0;
        plist_get_uint_val(node, &n);
        return Value(static_cast<int64_t>(n));
    }
    // A UID comes out as a plain integer, no longer distinguishable from PLIST_UINT.
    case PLIST_UID: {
        uint64_t n = 0;
        plist_get_uid_val(node, &n);
        return Value(static_cast<int64_t>(n));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return Value(d);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        // Points into the node, so it is copied and not freed, unlike the buffer that
        // plist_get_data_val allocates below.
        const char* text = plist_get_string_ptr(node, &length);
        return Value(text ? std::string(text, static_cast<size_t>(length)) : std::string());
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        Bytes data(reinterpret_cast<uint8_t*>(bytes), reinterpret_cast<uint8_t*>(bytes) + (bytes ? length : 0));
        std::free(bytes);
        return Value(std::move(data));
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return Value(Date(Date::kSecondsFrom1970To2001 + seconds + microseconds / 1e6));
    }
    case PLIST_ARRAY: return fromArrayNode(node, depth);
    case PLIST_DICT: return fromDictionaryNode(node, depth);
    default: return std::nullopt;
    }
}

// The XML reader aborts the process on texts with NUL characters (a raw NUL byte or a
// character reference to 0): such input is refused before it gets there.
bool mayContainNulCharacter(const Bytes& data) {
    std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    if (text.find('\0') != std::string_view::npos) return true;
    // Looks for references made of zeros alone: "&#0;" and "&#x00;" match, while "&#10;" and
    // "&#x0A;" do not, because another digit comes before the semicolon.
    for (size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
        size_t digits = at + 2;
        if (digits < text.size() && (text[digits] == 'x' || text[digits] == 'X')) ++digits;
        size_t end = digits;
        while (end < text.size() && text[end] == '0') ++end;
        if (end > digits && end < text.size() && text[end] == ';') return true;
    }
    return false;
}

std::optional<Value> parseXml(const Bytes& data, Error* error) {
    if (mayContainNulCharacter(data)) {
        setPropertyListError(error, 2, "damaged property list");
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(data.data()), static_cast<uint32_t>(data.size()), &root);
    // Owns the tree from here on, so it is freed on each way out, after fromNode() has copied what
    // it needs.
    PlistPtr owner(root);
    if (!root) {
        setPropertyListError(error, 2, "damaged property list");
        return std::nullopt;
    }
    auto value = fromNode(root, 0);
    if (!value) setPropertyListError(error, 2, "damaged property list");
    return value;
}

}  // namespace

std::optional<Value> PropertyList::parse(const Bytes& data, Error* error) {
    if (data.empty() || data.size() > maxInputBytes) {
        setPropertyListError(error, 1, data.empty() ? "empty property list" : "property list too large");
        return std::nullopt;
    }
    if (!BinaryPropertyList::looksBinary(data)) return parseXml(data, error);
    auto value = BinaryPropertyList::read(data);
    if (!value) setPropertyListError(error, 2, "damaged property list");
    return value;
}

std::optional<Bytes> PropertyList::serialize(const Value& value, Format format, Error* error) {
    std::string problem;
    if (format == Format::Binary) {
        auto bytes = BinaryPropertyListWriter::write(value, &problem);
        if (!bytes) setPropertyListError(error, 3, "cannot write property list: " + problem);
        return bytes;
    }
    // toNode() has set problem whenever it returns null, unless libplist itself gave no node.
    PlistPtr root(toNode(value, 0, problem));
    if (!root) {
        setPropertyListError(error, 3, "cannot write property list: " + problem);
        return std::nullopt;
    }
    char* text = nullptr;
    uint32_t length = 0;
    plist_to_xml(static_cast<plist_t>(root.get()), &text, &length);
    if (!text) {
        setPropertyListError(error, 3, "cannot write property list");
        return std::nullopt;
    }
    // Copied before the libplist buffer is released with its own free function.
    Bytes bytes(reinterpret_cast<uint8_t*>(text), reinterpret_cast<uint8_t*>(text) + length);
    plist_to_xml_free(text);
    return bytes;
}

// A failed read reports the error of FileUtil, a failed parse one of this domain.
std::optional<Value> PropertyList::readFile(const std::string& path, Error* error) {
    auto bytes = FileUtil::read(path, error);
    if (!bytes) return std::nullopt;
    return parse(*bytes, error);
}

bool PropertyList::writeFile(const std::string& path, const Value& value, Format format,
                             FileUtil::Durability durability, Error* error) {
    // The bytes are complete before the file is touched, so a value that cannot be written leaves
    // the old file as it was.
    auto bytes = serialize(value, format, error);
    if (!bytes) return false;
    // Compare, then write: a file that already holds these bytes is left alone.
    return FileUtil::hasContent(path, *bytes) || FileUtil::write(path, *bytes, durability, error);
}

}  // namespace pf
