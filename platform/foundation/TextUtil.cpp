#include "platform/foundation/TextUtil.h"

#include "platform/foundation/Locale.h"
#include "platform/foundation/ShiftJisTable.h"
#include "platform/foundation/Utf8.h"

#include "platform/foundation/IcuText.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

namespace pf {
namespace {

using icutext::toUnicode;
using icutext::toUtf8;

// The high bit of each of eight bytes: set in every byte of a multi-byte UTF-8 sequence.
constexpr uint64_t kHighBits = 0x8080808080808080ULL;

// The length of the text's leading run of ASCII bytes: each is one byte and one UTF-16 unit,
// so keys and paths, which are mostly ASCII, are measured without decoding.
size_t asciiPrefixLength(std::string_view text) {
    size_t index = 0;
    for (uint64_t word = 0; index + sizeof word <= text.size(); index += sizeof word) {
        std::memcpy(&word, text.data() + index, sizeof word);
        if ((word & kHighBits) != 0) break;
    }
    while (index < text.size() && static_cast<unsigned char>(text[index]) < 0x80) ++index;
    return index;
}

// Byte offset of the character boundary at or before (widenDown) / at or after the UTF-16
// position, so that a surrogate pair is never split.
size_t byteOffsetOfUtf16(std::string_view text, size_t position, bool widenDown) {
    const size_t ascii = asciiPrefixLength(text);
    if (position <= ascii) return position;
    size_t index = ascii;
    size_t units = ascii;
    while (index < text.size() && units < position) {
        size_t before = index;
        size_t width = utf8::utf16Units(utf8::next(text, index));
        if (units + width > position && widenDown) return before;
        units += width;
    }
    return index;
}

int sign(int value) { return (value > 0) - (value < 0); }

// Collators are not shared between threads: one per thread and locale.
icu::Collator* collatorFor(const std::string& localeId, bool ignoreCase) {
    thread_local std::map<std::pair<std::string, bool>, std::unique_ptr<icu::Collator>> collators;
    auto key = std::make_pair(localeId, ignoreCase);
    auto it = collators.find(key);
    if (it != collators.end()) return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(localeId.c_str()), status));
    if (U_FAILURE(status) || !collator) return nullptr;
    // Secondary strength tells accents apart but not letter case.
    collator->setStrength(ignoreCase ? icu::Collator::SECONDARY : icu::Collator::TERTIARY);
    return collators.emplace(key, std::move(collator)).first->second.get();
}

int collate(std::string_view a, std::string_view b, bool ignoreCase) {
    icu::Collator* collator = collatorFor(Locale::currentIdentifier(), ignoreCase);
    if (!collator) return ignoreCase ? compareCaseInsensitive(a, b) : sign(a.compare(b));
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult result = collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                                    icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_FAILURE(status)) return sign(a.compare(b));
    return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

bool isWhitespaceOrNewline(int32_t c) {
    return c == 0x09 || (c >= 0x0A && c <= 0x0D) || c == 0x85 || u_isUWhiteSpace(c) || u_charType(c) == U_SPACE_SEPARATOR;
}

struct ConverterDeleter {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterDeleter>;

constexpr size_t kPivotUnits = 1024;
constexpr size_t kDecodeSlackBytes = 16;

// A converter that stops at the first byte or character it cannot map.
ConverterPtr strictConverter(const std::string& charset) {
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(charset.c_str(), &status));
    if (U_FAILURE(status)) return nullptr;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) return nullptr;
    return converter;
}

// The length of the well-formed multi-byte sequence that starts at `bytes` (a lead byte of
// 0x80 or more), `left` bytes from the text's end; 0 when it is malformed: no overlong form,
// no surrogate, nothing past U+10FFFF (as utf8::next reads).
size_t multiByteLength(const unsigned char* bytes, size_t left) {
    const auto continues = [&](size_t k) { return (bytes[k] & 0xC0) == 0x80; };
    const unsigned char lead = bytes[0];
    // Three bytes first: kana, kanji and most symbols.
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !continues(1) || !continues(2)) return 0;
        const bool outOfRange = (lead == 0xE0 && bytes[1] < 0xA0) || (lead == 0xED && bytes[1] > 0x9F);
        return outOfRange ? 0 : 3;
    }
    if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && continues(1) ? 2 : 0;
    if (lead < 0xF0 || lead > 0xF4 || left < 4 || !continues(1) || !continues(2) || !continues(3)) return 0;
    const bool outOfRange = (lead == 0xF0 && bytes[1] < 0x90) || (lead == 0xF4 && bytes[1] > 0x8F);
    return outOfRange ? 0 : 4;
}

// Whether a well-formed three-byte sequence starts at `bytes` whose lead needs no range check
// (E1 to EC, EE, EF: most kana, kanji and symbols), `left` bytes from the text's end: the
// quick case of multiByteLength, small enough to sit in the loops.
inline bool isPlainThreeBytes(const unsigned char* bytes, size_t left) {
    const unsigned lead = bytes[0];
    return left >= 3 && lead - 0xE1U <= 0xEFU - 0xE1U && lead != 0xED &&
           ((bytes[1] ^ 0x80U) | (bytes[2] ^ 0x80U)) < 0x40U;
}

// How many of the next four characters at `bytes` are plain three-byte ones, taken together:
// four when the first twelve bytes are four of them, else none. A run of kana and kanji goes
// four characters a step instead of one.
inline size_t plainThreeByteQuad(const unsigned char* bytes, size_t left) {
#if defined(__SSE2__)
    if (left < 16) return 0;
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const auto bitsWhere = [](__m128i equal) { return static_cast<unsigned>(_mm_movemask_epi8(equal)); };
    const unsigned continuations =
        bitsWhere(_mm_cmpeq_epi8(_mm_and_si128(block, _mm_set1_epi8(static_cast<char>(0xC0))), _mm_set1_epi8(static_cast<char>(0x80))));
    const unsigned threeByteLeads =
        bitsWhere(_mm_cmpeq_epi8(_mm_and_si128(block, _mm_set1_epi8(static_cast<char>(0xF0))), _mm_set1_epi8(static_cast<char>(0xE0))));
    // E0 and ED take a narrower second byte: the one-at-a-time path checks those.
    const unsigned narrowLeads = bitsWhere(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(0xE0))),
                                                        _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(0xED)))));
    constexpr unsigned kLeads = 0b001001001001;
    constexpr unsigned kFollowers = 0b110110110110;
    const bool plain = (continuations & kFollowers) == kFollowers && (threeByteLeads & kLeads) == kLeads &&
                       (narrowLeads & kLeads) == 0;
    return plain ? 4 : 0;
#else
    (void)bytes;
    (void)left;
    return 0;
#endif
}

// Whether the eight bytes at `bytes` are all ASCII, read into `word`.
bool isAsciiWord(const unsigned char* bytes, uint64_t& word) {
    std::memcpy(&word, bytes, sizeof word);
    return (word & kHighBits) == 0;
}

// Whether any of the eight bytes of `word` is a CR.
bool holdsCarriageReturn(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    const uint64_t crsAsZeros = word ^ (kOnes * '\r');
    return ((crsAsZeros - kOnes) & ~crsAsZeros & kHighBits) != 0;
}

// What a count does with a malformed byte: stops (the text is not valid UTF-8), or counts it
// as one U+FFFD.
enum class Malformed { refused, oneUnit };

// The UTF-16 units of UTF-8, with every CR LF counted as its LF alone when `crLfAsLf`; nullopt
// for a malformed byte when those are refused. One pass, no copy: runs of ASCII (without a CR,
// when those count) go eight bytes at a time.
template <bool crLfAsLf, Malformed malformed>
std::optional<size_t> countUnits(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t units = 0;
    size_t index = 0;
    while (index < size) {
        const unsigned char byte = bytes[index];
        if (byte < 0x80) {
            uint64_t word = 0;
            if (index + sizeof word <= size && isAsciiWord(bytes + index, word) &&
                !(crLfAsLf && holdsCarriageReturn(word))) {
                units += sizeof word;
                index += sizeof word;
                continue;
            }
            const bool droppedCr = crLfAsLf && byte == '\r' && index + 1 < size && bytes[index + 1] == '\n';
            units += droppedCr ? 0 : 1;
            ++index;
            continue;
        }
        if (const size_t characters = plainThreeByteQuad(bytes + index, size - index)) {
            units += characters;
            index += 3 * characters;
            continue;
        }
        if (isPlainThreeBytes(bytes + index, size - index)) {
            ++units;
            index += 3;
            continue;
        }
        const size_t length = multiByteLength(bytes + index, size - index);
        if (length == 0 && malformed == Malformed::refused) return std::nullopt;
        units += length == 4 ? 2 : 1;
        index += length == 0 ? 1 : length;
    }
    return units;
}

// Valid UTF-8 with CR LF read as LF: the runs between dropped CRs are copied whole.
std::string utf8WithoutCrLf(std::string_view text) {
    std::string lines;
    lines.reserve(text.size());
    size_t run = 0;
    for (size_t pair = text.find("\r\n"); pair != std::string_view::npos; pair = text.find("\r\n", pair + 2)) {
        lines.append(text.substr(run, pair - run));
        run = pair + 1;
    }
    lines.append(text.substr(run));
    return lines;
}

// A text found longer than its maximum: its count so far, without the text.
TextFileText countedOnly(TextFileText& lines) {
    lines.text = std::string();
    return std::move(lines);
}

}  // namespace

size_t utf16Length(std::string_view text) { return *countUnits<false, Malformed::oneUnit>(text); }

std::string utf16Substring(std::string_view text, size_t location, size_t length) {
    size_t start = byteOffsetOfUtf16(text, location, true);
    size_t endPosition = length > SIZE_MAX - location ? SIZE_MAX : location + length;
    size_t end = byteOffsetOfUtf16(text, endPosition, false);
    return std::string(text.substr(start, end - start));
}

std::string utf16Replace(std::string_view text, size_t location, size_t length, std::string_view replacement) {
    size_t start = byteOffsetOfUtf16(text, location, true);
    size_t endPosition = length > SIZE_MAX - location ? SIZE_MAX : location + length;
    size_t end = byteOffsetOfUtf16(text, endPosition, false);
    std::string result(text.substr(0, start));
    result.append(replacement);
    result.append(text.substr(end));
    return result;
}

std::string utf16Prefix(std::string_view text, size_t maxLength) {
    return std::string(text.substr(0, utf16PrefixBytes(text, maxLength)));
}

size_t utf16PrefixBytes(std::string_view text, size_t maxLength) { return byteOffsetOfUtf16(text, maxLength, true); }

bool isValidUtf8(std::string_view text) { return validUtf16Length(text).has_value(); }

std::optional<size_t> validUtf16Length(std::string_view text) {
    return countUnits<false, Malformed::refused>(text);
}

int compareCaseInsensitive(std::string_view a, std::string_view b) {
    return sign(toUnicode(a).caseCompare(toUnicode(b), U_FOLD_CASE_DEFAULT));
}

int compareLocalized(std::string_view a, std::string_view b) { return collate(a, b, false); }

std::string collationKey(std::string_view text) { return collationKey(text, Locale::currentIdentifier()); }

std::string collationKey(std::string_view text, const std::string& localeId) {
    icu::Collator* collator = collatorFor(localeId, false);
    if (!collator) return std::string(text);
    const icu::UnicodeString unicode = toUnicode(text);
    std::string key(static_cast<size_t>(unicode.length()) * 4 + 16, '\0');
    for (;;) {
        const int32_t needed = collator->getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()),
                                                    static_cast<int32_t>(key.size()));
        if (needed <= 0) return std::string(text);
        if (static_cast<size_t>(needed) <= key.size()) {
            key.resize(static_cast<size_t>(needed));
            return key;
        }
        key.resize(static_cast<size_t>(needed));
    }
}

int compareLocalizedCaseInsensitive(std::string_view a, std::string_view b) { return collate(a, b, true); }

std::string localizedCaseInsensitiveSortKey(std::string_view text) {
    return localizedCaseInsensitiveSortKey(text, Locale::currentIdentifier());
}

std::string localizedCaseInsensitiveSortKey(std::string_view text, const std::string& localeId) {
    icu::Collator* collator = collatorFor(localeId, true);
    // Without a collator the comparison falls back to case folding; so does the key.
    if (!collator) return caseFold(text);
    const icu::UnicodeString unicode = toUnicode(text);
    std::string key(static_cast<size_t>(unicode.length()) * 4 + 16, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The length counts the key's closing zero byte, which the comparison needs not.
        const int32_t length = collator->getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()),
                                                    static_cast<int32_t>(key.size()));
        if (length <= 0) return caseFold(text);
        if (static_cast<size_t>(length) <= key.size()) {
            key.resize(static_cast<size_t>(length) - 1);
            return key;
        }
        key.resize(static_cast<size_t>(length));
    }
    return caseFold(text);
}

bool equalsCaseInsensitive(std::string_view a, std::string_view b) { return compareCaseInsensitive(a, b) == 0; }

std::string caseFold(std::string_view text) { return toUtf8(toUnicode(text).foldCase(U_FOLD_CASE_DEFAULT)); }

std::string toLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string toUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string toLower(std::string_view text) { return toUtf8(toUnicode(text).toLower(icu::Locale::getRoot())); }

std::string toUpper(std::string_view text) { return toUtf8(toUnicode(text).toUpper(icu::Locale::getRoot())); }

std::string trimWhitespace(std::string_view text) {
    size_t start = 0;
    size_t end = 0;
    bool seenContent = false;
    for (size_t index = 0; index < text.size();) {
        size_t before = index;
        int32_t c = utf8::next(text, index);
        if (c != utf8::invalid && isWhitespaceOrNewline(c)) continue;
        if (!seenContent) start = before;
        seenContent = true;
        end = index;
    }
    return seenContent ? std::string(text.substr(start, end - start)) : std::string();
}

bool hasPrefix(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool hasSuffix(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool containsCaseInsensitive(std::string_view text, std::string_view part) {
    return contains(caseFold(text), caseFold(part));
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    if (separator.empty()) return {std::string(text)};
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t found = text.find(separator, start);
        if (found == std::string_view::npos) break;
        parts.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(text);
    return join(split(text, from), to);
}

std::optional<std::string> decodeUtf8OrShiftJis(const Bytes& data) {
    std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    if (isValidUtf8(text)) return std::string(text);
    return decodeText(data, "Shift_JIS");
}

std::optional<TextFileText> decodeTextFileLines(const Bytes& data, size_t maximumUnits) {
    std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    if (const auto units = countUnits<true, Malformed::refused>(text)) {
        TextFileText lines;
        lines.utf16Units = *units;
        if (*units <= maximumUnits) lines.text = utf8WithoutCrLf(text);
        return lines;
    }
    TextFileText lines;
    // Mostly two-byte characters of three UTF-8 bytes each; the text grows when it needs more.
    lines.text.reserve(std::min(text.size() / 2 * 3, maximumUnits * 3) + 16);
    if (ShiftJisTable::shared().appendLines(text, maximumUnits, lines)) {
        return lines.utf16Units > maximumUnits ? countedOnly(lines) : std::move(lines);
    }
    // A sequence the table does not hold: ICU reads the whole text.
    const auto whole = decodeText(data, "Shift_JIS");
    if (!whole) return std::nullopt;
    lines.text = utf8WithoutCrLf(*whole);
    lines.utf16Units = utf16Length(lines.text);
    return lines.utf16Units > maximumUnits ? countedOnly(lines) : std::move(lines);
}

std::optional<std::string> decodeText(const Bytes& data, const std::string& charset) {
    // Straight into UTF-8 through a pivot buffer of the caller's: ICU's fast path, about eight
    // times as fast on a large Shift_JIS file as going through a UTF-16 string.
    ConverterPtr source = strictConverter(charset);
    ConverterPtr utf8 = strictConverter("UTF-8");
    if (!source || !utf8) return std::nullopt;
    if (data.empty()) return std::string();
    std::string text(data.size() + data.size() / 2 + kDecodeSlackBytes, '\0');
    const char* from = reinterpret_cast<const char*>(data.data());
    const char* const end = from + data.size();
    char* to = text.data();
    std::array<UChar, kPivotUnits> pivot{};
    UChar* pivotSource = pivot.data();
    UChar* pivotTarget = pivot.data();
    for (bool reset = true;; reset = false) {
        UErrorCode status = U_ZERO_ERROR;
        ucnv_convertEx(utf8.get(), source.get(), &to, text.data() + text.size(), &from, end, pivot.data(), &pivotSource,
                       &pivotTarget, pivot.data() + pivot.size(), reset, true, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            const size_t used = static_cast<size_t>(to - text.data());
            text.resize(text.size() * 2);
            to = text.data() + used;
            continue;
        }
        if (U_FAILURE(status)) return std::nullopt;
        text.resize(static_cast<size_t>(to - text.data()));
        return text;
    }
}

std::optional<Bytes> encodeText(std::string_view text, const std::string& charset) {
    ConverterPtr converter = strictConverter(charset);
    if (!converter) return std::nullopt;
    icu::UnicodeString source = toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = ucnv_fromUChars(converter.get(), nullptr, 0, source.getBuffer(), source.length(), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
    Bytes out(static_cast<size_t>(needed) + 1);
    status = U_ZERO_ERROR;
    ucnv_resetFromUnicode(converter.get());
    int32_t written = ucnv_fromUChars(converter.get(), reinterpret_cast<char*>(out.data()),
                                      static_cast<int32_t>(out.size()), source.getBuffer(), source.length(), &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<size_t>(written));
    return out;
}

}  // namespace pf
