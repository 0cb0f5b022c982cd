#pragma once
// Comma-separated values as the storage server sends its search hits and chat-room lists:
// UTF-8, one record a line (LF or CRLF), RFC 4180 quoting (a field in double quotes may hold
// commas, line breaks and doubled quotes). There is no header line.
//
// Damage is refused with an error, never a crash: text that is not UTF-8, an unterminated
// quoted field, or text after a closing quote that is neither a comma nor a line end.

#include "platform/foundation/Types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class CsvReader {
public:
    CsvReader() = delete;

    using Record = std::vector<std::string>;

    static constexpr const char* kErrorDomain = "CsvReaderErrorDomain";
    enum ErrorCode : int64_t { kNotUtf8 = 1, kUnterminatedQuote = 2, kTextAfterQuote = 3 };

    // Every line as its fields, in order; an empty line is one empty field. A final line
    // break ends the last record (no empty record after it).
    [[nodiscard]] static std::optional<std::vector<Record>> parse(std::string_view text, pf::Error* error = nullptr);
};

}  // namespace qv
