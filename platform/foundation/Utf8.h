#pragma once
// Strict UTF-8 decoding, one code point at a time (no overlong forms, no surrogates).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pf::utf8 {

constexpr int32_t invalid = -1;

// The code point at `index`, advancing `index` past it; `invalid` (advancing one byte)
// for a malformed sequence.
int32_t next(std::string_view text, size_t& index);
void append(std::string& out, int32_t codePoint);
// The text with every malformed sequence replaced by U+FFFD (valid text comes back unchanged).
std::string sanitized(std::string_view text);
// UTF-16 units of a code point (an invalid byte counts as one U+FFFD).
inline size_t utf16Units(int32_t codePoint) { return codePoint >= 0x10000 ? 2 : 1; }

}  // namespace pf::utf8
