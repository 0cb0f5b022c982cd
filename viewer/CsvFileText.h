#pragma once
// A CSV file made ready for the web view: a file that is UTF-8 stays as it is; one that reads
// as Shift_JIS is written back over itself in UTF-8 (atomically); any other stays untouched.
// No state; any thread.

#include "platform/foundation/Types.h"

#include <optional>
#include <string>

namespace qv {

class CsvFileText {
public:
    CsvFileText() = delete;

    // Whether `path` names a CSV file (by its extension, in any case).
    static bool isCsv(const std::string& path);
    // Whether the file is UTF-8 when the call returns.
    static bool ensureUtf8(const std::string& path);
    // A file's bytes as UTF-8 text: nothing when they are UTF-8 already (they stay as they are)
    // or neither UTF-8 nor Shift_JIS.
    static std::optional<std::string> shiftJisAsUtf8(const pf::Bytes& bytes);
};

}  // namespace qv
