#pragma once
// Text helpers of the wire: escapes, dates, case-insensitive comparisons.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvserver::wire {

[[nodiscard]] bool iequals(std::string_view a, std::string_view b);
[[nodiscard]] bool startsWith(std::string_view text, std::string_view prefix);
// The path begins with the root word as a whole component: "/FILE" or "/FILE/…", not "/FILEX".
[[nodiscard]] bool hasRoot(std::string_view path, std::string_view word);
[[nodiscard]] std::string toLower(std::string_view text);

// Percent-decoding; a broken escape is kept as it stands. "+" stays "+" (paths, not forms).
[[nodiscard]] std::string percentDecode(std::string_view text);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
[[nodiscard]] bool isUtf8(std::string_view text);
// Whether they are UTF-8 of characters XML 1.0 allows: no control character but tab, line
// feed and carriage return, no U+FFFE or U+FFFF. Texts that listings show must be.
[[nodiscard]] bool isXmlText(std::string_view text);
// The text with every byte that starts no such character replaced by U+FFFD.
[[nodiscard]] std::string toXmlText(std::string_view text);
// The text with its control bytes (below 0x20, and 0x7F) written as %XX: one log line stays one line.
[[nodiscard]] std::string escapeControls(std::string_view text);

// Splits at a separator; empty pieces are kept.
[[nodiscard]] std::vector<std::string> split(std::string_view text, char separator);

// RFC 1123 date in GMT, e.g. "Sun, 13 Dec 2026 09:05:07 GMT", of milliseconds since 1970.
[[nodiscard]] std::string rfc1123(int64_t millisSince1970);
// Reads RFC 1123, RFC 850 and asctime dates, each exactly as written (fixed field widths,
// real calendar days, nothing after the date); seconds since 1970.
[[nodiscard]] std::optional<int64_t> parseHttpDate(std::string_view text);
[[nodiscard]] int64_t nowMillis();

// Markup characters escaped, and CR, LF and tab as character references (a parser would
// normalise them); bytes XML cannot carry written as U+FFFD (toXmlText).
[[nodiscard]] std::string xmlEscape(std::string_view text);
// One CSV field of toXmlText's characters, quoted when it holds a comma, a quote or a line
// break (RFC 4180).
[[nodiscard]] std::string csvField(std::string_view text);

// One "bytes=first-last" range (also "first-" and "-suffix") against a body of `size` bytes;
// the unit in any letter case, no blanks inside. Anything else (several ranges, a malformed
// one, the unit-less form) is not a range: the whole body is answered.
struct ByteRange {
    bool present = false;
    bool satisfiable = false;
    int64_t first = 0;
    int64_t last = 0;  // inclusive
};
[[nodiscard]] ByteRange parseByteRange(std::string_view header, int64_t size);

// A whole decimal number, or nothing.
[[nodiscard]] std::optional<int64_t> parseInteger(std::string_view text);

}  // namespace qvserver::wire
