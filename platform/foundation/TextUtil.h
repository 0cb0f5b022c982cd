#pragma once
// Text helpers on UTF-8 strings. Lengths and ranges count UTF-16 code units, as the
// platform's strings do (an emoji outside the BMP counts 2). Invalid UTF-8 is treated as
// U+FFFD per bad byte where a function must look at characters.

#include "platform/foundation/NumberText.h"
#include "platform/foundation/Types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

size_t utf16Length(std::string_view text);
// The part [location, location + length) in UTF-16 units, clamped to the text. A range
// edge inside a surrogate pair is widened to keep the character whole.
std::string utf16Substring(std::string_view text, size_t location, size_t length);
std::string utf16Replace(std::string_view text, size_t location, size_t length, std::string_view replacement);
// The longest prefix of at most `maxLength` UTF-16 units that does not split a character.
std::string utf16Prefix(std::string_view text, size_t maxLength);
// The same prefix's length in bytes.
size_t utf16PrefixBytes(std::string_view text, size_t maxLength);
bool isValidUtf8(std::string_view text);
// The UTF-16 length of valid UTF-8; nullopt when the text is not valid UTF-8 (both in one pass).
std::optional<size_t> validUtf16Length(std::string_view text);

// Comparisons answer <0, 0, >0.
int compareCaseInsensitive(std::string_view a, std::string_view b);
// Collation of the current locale (Locale::currentIdentifier()).
int compareLocalized(std::string_view a, std::string_view b);
// Bytes whose plain comparison orders texts as compareLocalized does (the collation's sort key),
// for sorting many texts with each one's key worked out once.
std::string collationKey(std::string_view text);
int compareLocalizedCaseInsensitive(std::string_view a, std::string_view b);
// A key whose byte order (std::string's comparison) is compareLocalizedCaseInsensitive's order
// of the texts, equal for texts it finds equal: sorting many texts makes each key once.
std::string localizedCaseInsensitiveSortKey(std::string_view text);
// The same keys in the locale given (Locale::currentIdentifier() asked once for many keys).
std::string collationKey(std::string_view text, const std::string& localeId);
std::string localizedCaseInsensitiveSortKey(std::string_view text, const std::string& localeId);
bool equalsCaseInsensitive(std::string_view a, std::string_view b);
std::string caseFold(std::string_view text);

std::string toLowerAscii(std::string_view text);
std::string toUpperAscii(std::string_view text);
std::string toLower(std::string_view text);  // Unicode
std::string toUpper(std::string_view text);  // Unicode

// Without leading and trailing whitespace and newlines (Unicode white space included).
std::string trimWhitespace(std::string_view text);

bool hasPrefix(std::string_view text, std::string_view prefix);
bool hasSuffix(std::string_view text, std::string_view suffix);
bool contains(std::string_view text, std::string_view part);
bool containsCaseInsensitive(std::string_view text, std::string_view part);
// As the platform splits: "a,,b" → {"a", "", "b"}; "" → {""}. An empty separator gives {text}.
std::vector<std::string> split(std::string_view text, std::string_view separator);
std::string join(const std::vector<std::string>& parts, std::string_view separator);
// Every occurrence of `from` replaced (an empty `from` changes nothing).
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// Bytes as text: UTF-8 when they are valid UTF-8, else Shift_JIS; nullopt when neither fits.
std::optional<std::string> decodeUtf8OrShiftJis(const Bytes& data);
// A text file's bytes as text: UTF-8 when they are valid UTF-8, else Shift_JIS, with every
// CR LF read as LF, and the text's length in UTF-16 units; nullopt when neither decoding fits.
// A text longer than `maximumUnits` comes back without its text (nothing is copied for a text
// that will be refused), its length more than the maximum: UTF-8's whole length, Shift_JIS's
// as far as it was decoded.
struct TextFileText {
    std::string text;
    size_t utf16Units = 0;
};
std::optional<TextFileText> decodeTextFileLines(const Bytes& data, size_t maximumUnits = SIZE_MAX);
// Bytes in the named charset ("UTF-8", "Shift_JIS", "ISO-8859-1", ...) as UTF-8; nullopt when
// the charset is unknown or the bytes are invalid in it.
std::optional<std::string> decodeText(const Bytes& data, const std::string& charset);
// UTF-8 text in the named charset; nullopt when it cannot be represented.
std::optional<Bytes> encodeText(std::string_view text, const std::string& charset);

}  // namespace pf
