#pragma once
// Keyed archives: a stable, versioned, self-describing encoding of Value trees in which
// archived objects are dictionaries tagged with their class name under "$class".
// The bytes are a binary property list:
//   {"$archiver": "QVKeyedArchive", "$version": 1, "$top": <root>}
// Inside, a null is {"$null": true}, a date {"$date": seconds since 1970}, a text holding NUL
// characters or bytes that are not UTF-8 {"$text": bytes}, and a dictionary key that begins with "$" is stored with one
// more "$". Decoding refuses (with an error, never a crash) a wrong marker, an unknown
// version, damaged bytes, and any object whose class is not in the caller's allowed set.

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Types.h"
#include "platform/foundation/Value.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace pf {

// An object that can be archived: it names its class and writes its fields.
class Archivable {
public:
    virtual ~Archivable() = default;
    virtual std::string archiveClassName() const = 0;
    virtual void encodeFields(Value::Dictionary& fields) const = 0;

    // {"$class": archiveClassName(), fields...}
    Value archived() const;
};

class KeyedArchive {
public:
    static constexpr std::string_view archiverName = "QVKeyedArchive";
    static constexpr int64_t currentVersion = 1;
    static constexpr std::string_view classKey = "$class";
    static constexpr const char* errorDomain = "KeyedArchiveErrorDomain";
    enum ErrorCode : int64_t { Damaged = 1, WrongFormat = 2, UnsupportedVersion = 3, ClassNotAllowed = 4, Unreadable = 5 };

    using ClassSet = std::set<std::string, std::less<>>;

    // A tagged object dictionary: {"$class": className, fields...}.
    static Value object(std::string_view className, Value::Dictionary fields = {});
    // The class of a tagged dictionary; empty for anything else.
    static std::string classNameOf(const Value& value);

    // Empty when the value cannot be archived (a dictionary key with a NUL character).
    static Bytes encode(const Value& root);
    static std::optional<Value> decode(const Bytes& data, const ClassSet& allowedClasses, Error* error = nullptr);

    // Written through a temporary file (a failed write keeps the old file), as durable as the
    // caller says (FileUtil's write policy).
    static bool writeFile(const std::string& path, const Value& root, FileUtil::Durability durability,
                          Error* error = nullptr);
    static std::optional<Value> readFile(const std::string& path, const ClassSet& allowedClasses,
                                         Error* error = nullptr);

    // Nesting deeper than this is refused as damaged.
    static constexpr int maxDepth = 256;
};

}  // namespace pf
