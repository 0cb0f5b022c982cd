/*
 * Decoding and encoding meet in sanitized(), which feeds the results of next() to append(). next()
 * first moves the index by one byte and moves it past the whole sequence only on success, so a
 * loop over malformed text still ends and picks up again right after the bad byte. Nothing is kept
 * between calls.
 */
#include "platform/foundation/Utf8.h"

namespace pf::utf8 {
namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

// `index` must be below text.size(), as the first byte is read unchecked. E2 82 AC builds up 0x2,
// then 0x82, then 0x20AC, and moves `index` by 3.
int32_t next(std::string_view text, size_t& index) {
    auto lead = static_cast<unsigned char>(text[index]);
    size_t start = index;
    ++index;
    if (lead < 0x80) return lead;
    int extra = 0;
    int32_t codePoint = 0;
    int32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        // Stray continuation bytes, C0 and C1 (which could only start overlong forms) and F5
        // upward.
        return invalid;
    }
    if (start + 1 + static_cast<size_t>(extra) > text.size()) return invalid;
    for (int i = 1; i <= extra; ++i) {
        auto c = static_cast<unsigned char>(text[start + static_cast<size_t>(i)]);
        if (!isContinuation(c)) return invalid;
        codePoint = (codePoint << 6) | (c & 0x3F);
    }
    // The bit patterns alone would let through E0 80 80 (0, below 0x800), ED A0 80 (0xD800) and F4
    // 90 80 80 (0x110000).
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return invalid;
    index = start + 1 + static_cast<size_t>(extra);
    return codePoint;
}

void append(std::string& out, int32_t codePoint) {
    if (codePoint < 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = 0xFFFD;
    auto c = static_cast<uint32_t>(codePoint);
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string sanitized(std::string_view text) {
    constexpr int32_t kReplacement = 0xFFFD;
    std::string valid;
    // Only a first guess, since a bad byte grows to three: a cut-off E2 82 becomes two U+FFFD, six
    // bytes.
    valid.reserve(text.size());
    for (size_t index = 0; index < text.size();) {
        const int32_t codePoint = next(text, index);
        append(valid, codePoint == invalid ? kReplacement : codePoint);
    }
    return valid;
}

}  // namespace pf::utf8
