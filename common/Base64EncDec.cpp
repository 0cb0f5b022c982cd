/*
 * Codes bytes as text and back with the alphabet passed in as a parameter, so both public families
 * share encode, decode and indexIn and differ only in the table they hand over. Encoding makes two
 * passes, first the unbroken characters, then the line breaks. Decoding feeds one character at a
 * time into a bit buffer, so it needs no line structure and passes over the CR LF that encode
 * inserts.
 */
#include "common/Base64EncDec.h"

#include "common/TextHelpers.h"

#include <algorithm>
#include <cstddef>

namespace qv {

namespace {

// A character's position is its 6-bit value, so reordering a table changes the format.
constexpr std::string_view kStandardAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Nothing outside this program reads the custom coding; any fixed permutation will do.
constexpr std::string_view kCustomAlphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+/";
constexpr size_t kLineLength = 76;

int indexIn(std::string_view alphabet, signed char c) {
    // Where char is signed, bytes of 0x80 and above arrive here as negative values.
    if (c < 0) {
        return -1;
    }
    const size_t position = alphabet.find(static_cast<char>(c));
    return position == std::string_view::npos ? -1 : static_cast<int>(position);
}

// The characters of the coding without line breaks, padding included.
std::string encodeUnbroken(std::string_view alphabet, const pf::Bytes& data) {
    std::string out;
    // Four characters for every three bytes begun: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((data.size() + 2) / 3 * 4);
    for (size_t i = 0; i < data.size(); i += 3) {
        const size_t count = std::min<size_t>(3, data.size() - i);
        uint32_t group = uint32_t{data[i]} << 16;
        if (count > 1) {
            group |= uint32_t{data[i + 1]} << 8;
        }
        if (count > 2) {
            group |= uint32_t{data[i + 2]};
        }
        // The 24 bits are cut into four 6-bit indexes. The single byte 0x4D gives the group
        // 0x4D0000 and the indexes 19 and 16, which the standard alphabet writes as "TQ==".
        out += alphabet[(group >> 18) & 0x3F];
        out += alphabet[(group >> 12) & 0x3F];
        out += count > 1 ? alphabet[(group >> 6) & 0x3F] : '=';
        out += count > 2 ? alphabet[group & 0x3F] : '=';
    }
    return out;
}

std::string encode(std::string_view alphabet, const pf::Bytes& data) {
    const std::string unbroken = encodeUnbroken(alphabet, data);
    std::string out;
    out.reserve(unbroken.size() + unbroken.size() / kLineLength * 2);
    size_t column = 0;
    for (size_t i = 0; i < unbroken.size(); ++i) {
        out += unbroken[i];
        if (++column < kLineLength) {
            continue;
        }
        column = 0;
        // 57 bytes fill a line with 76 characters and get a CR LF; 56 bytes also give 76, but the
        // last is "=", so none follows.
        const bool lastPadding = i + 1 == unbroken.size() && unbroken[i] == '=';
        if (!lastPadding) {
            out += "\r\n";
        }
    }
    return out;
}

pf::Bytes decode(std::string_view alphabet, const char* text, int64_t length) {
    pf::Bytes out;
    if (text == nullptr || length <= 0) {
        return out;
    }
    uint32_t bits = 0;
    int bitCount = 0;
    for (int64_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '=') {
            break;
        }
        const int index = indexIn(alphabet, static_cast<signed char>(c));
        if (index < 0) {
            continue;
        }
        // Used bits are not cleared but shift out at the top; only the lowest bitCount bits, at
        // most 12, still count.
        bits = (bits << 6) | static_cast<uint32_t>(index);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.push_back(static_cast<uint8_t>((bits >> bitCount) & 0xFF));
        }
    }
    return out;
}

std::optional<pf::Bytes> decodeText(std::string_view alphabet, std::string_view text) {
    // One byte outside ASCII refuses the whole text, whereas the C-string form merely skips it.
    if (!isAsciiText(text)) {
        return std::nullopt;
    }
    return decode(alphabet, text.data(), static_cast<int64_t>(text.size()));
}

}  // namespace

std::string Base64EncDec::stringEncodedWithBase64(const pf::Bytes& data) { return encode(kStandardAlphabet, data); }

std::optional<pf::Bytes> Base64EncDec::dataWithBase64String(std::string_view text) {
    return decodeText(kStandardAlphabet, text);
}

pf::Bytes Base64EncDec::dataWithBase64CString(const char* text, int64_t length) {
    return decode(kStandardAlphabet, text, length);
}

int Base64EncDec::indexOfBase64Char(signed char c) { return indexIn(kStandardAlphabet, c); }

std::string Base64EncDec::stringEncodedWithCustBase64(const pf::Bytes& data) { return encode(kCustomAlphabet, data); }

std::optional<pf::Bytes> Base64EncDec::dataWithCustBase64String(std::string_view text) {
    return decodeText(kCustomAlphabet, text);
}

pf::Bytes Base64EncDec::dataWithCustBase64CString(const char* text, int64_t length) {
    return decode(kCustomAlphabet, text, length);
}

int Base64EncDec::indexOfCustBase64Char(signed char c) { return indexIn(kCustomAlphabet, c); }

}  // namespace qv
