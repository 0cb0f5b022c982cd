#pragma once
// The head of an answer as the transport hands it over, one line at a time with its line end:
// a status line ("HTTP/…") starts a new head (an interim or redirect answer's fields are
// dropped), "name: value" lines become fields (name and value trimmed, a bare CR inside a
// value read as a blank), a line starting with a blank or tab continues the field before it
// (its parts joined by one blank), and an empty line ends the head. Lines without a colon are
// ignored. A field is kept back until the next line shows whether it continues.

#include "platform/net/HttpHeaders.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace pf {

class AnswerHead {
public:
    // Takes one line into `headers`; true when it is the empty line that ends the head.
    bool takeLine(std::string_view line, HttpHeaders& headers);

    // "Content-Length" as a number of bytes; -1 when there is none or it is not a plain
    // decimal number of at most 18 digits.
    [[nodiscard]] static int64_t contentLength(const HttpHeaders& headers);

private:
    // Room made for an answer's fields at its status line: the storage server's answers carry
    // its policy fields, some fifty, so the list does not grow a field at a time.
    static constexpr size_t kUsualFieldCount = 64;

    std::optional<HttpHeaders::Field> pendingField_;
};

}  // namespace pf
