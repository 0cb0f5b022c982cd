#pragma once
// Text tests and edits used everywhere: the empty-text test, trimming and cutting, path
// standardisation, IPv4 address texts, the CR LF text files of memos and chats, and
// file-type tests by extension. Lengths count UTF-16 code units.

#include "platform/foundation/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// True for nil (nullptr, nullopt) and for the empty text only; blanks are text.
bool isEmptyString(const std::string& text);
bool isEmptyString(std::string_view text);
bool isEmptyString(const char* text);
bool isEmptyString(const std::optional<std::string>& text);

// Blanks (U+0020) off both ends; tabs and line breaks stay.
std::string trimSpaces(std::string_view text);
// Blanks, tabs, CR and LF off both ends; when nothing would be left the input comes back.
std::string trimLoginText(std::string_view text);
// A text longer than maxLength becomes its first maxLength − 4 units and " ..."; below 4,
// " ..." alone. A character is never split.
std::string truncateWithEllipsis(std::string_view text, int64_t maxLength);
// Every LF becomes one blank; CR stays.
std::string newlinesToSpaces(std::string_view text);
// Paths shorter than 1025 units in standard form: repeated and trailing slashes and "."
// components removed, ".." resolved, a leading "~" expanded to the home folder.
std::string standardizePathIfShort(std::string_view path);
// Exactly four decimal numbers 0–255 joined by "." with no signs, blanks or leading zeros.
bool isIPv4AddressText(std::string_view text);

// UTF-8, else Shift_JIS, with CR LF read as LF; nil (nullopt) when neither decoding fits.
std::optional<std::string> decodeTextFileData(const pf::Bytes& data);
// LF written as CR LF, in UTF-8 without byte-order mark.
pf::Bytes encodeTextFileData(std::string_view text);

// Extensions without their dot, compared ignoring case.
bool isAudioExtension(std::string_view extension);  // mp3, wav, m4a, qt
bool isTiffExtension(std::string_view extension);   // tif, tiff

// True when every byte is 7-bit ASCII (the empty text included).
bool isAsciiText(std::string_view text);

}  // namespace qv
