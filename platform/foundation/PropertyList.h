#pragma once
// Property lists (XML and binary) of pf::Value, as the platform reads and writes them:
// the settings bundle's Root.plist, the user defaults file, keyed archives. Binary goes
// through our own reader and writer, XML through libplist.
//
// Property lists have no null: a null inside a dictionary is left out, a null inside
// an array is refused (serialize returns an error).

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Types.h"
#include "platform/foundation/Value.h"

#include <optional>
#include <string>

namespace pf {

class PropertyList {
public:
    enum class Format { Xml, Binary };

    // Reads either format (detected from the content). Damaged input gives nullopt and an error.
    static std::optional<Value> parse(const Bytes& data, Error* error = nullptr);
    static std::optional<Bytes> serialize(const Value& value, Format format, Error* error = nullptr);

    static std::optional<Value> readFile(const std::string& path, Error* error = nullptr);
    // Written through a temporary file (a failed write keeps the old file), as durable as the
    // caller says (FileUtil's write policy); a file already holding these bytes is not rewritten.
    static bool writeFile(const std::string& path, const Value& value, Format format, FileUtil::Durability durability,
                          Error* error = nullptr);

    // Largest input parse() accepts.
    static constexpr size_t maxInputBytes = 256u * 1024u * 1024u;
};

}  // namespace pf
