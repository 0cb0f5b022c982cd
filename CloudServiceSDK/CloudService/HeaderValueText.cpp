/*
 * Replaces control bytes one at a time and copies the rest, so the result grows by two characters
 * per escaped byte.
 */
#include "CloudServiceSDK/CloudService/HeaderValueText.h"

namespace qv {

std::string HeaderValueText::withControlsEscaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Plain char may be signed: uncast, UTF-8 bytes such as 0xE3 would be negative and count
        // as controls.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out.push_back(c);
            continue;
        }
        out.push_back('%');
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 0x0F]);
    }
    return out;
}

}  // namespace qv
