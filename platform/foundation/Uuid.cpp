/*
 * Sixteen random bytes get their fixed version and variant bits and are then spelled out as hex
 * digits in hyphenated groups.
 */
#include "platform/foundation/Uuid.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <sys/random.h>
#include <random>

namespace pf {
namespace {

// Kernel randomness; a seeded generator only if the kernel refuses.
std::array<uint8_t, 16> randomBytes() {
    std::array<uint8_t, 16> bytes{};
    // getrandom may return fewer bytes than asked for, so the loop asks for the rest.
    size_t filled = 0;
    while (filled < bytes.size()) {
        ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got <= 0) break;
        filled += static_cast<size_t>(got);
    }
    if (filled < bytes.size()) {
        static thread_local std::mt19937_64 fallback{std::random_device{}()};
        // Draws all 16 bytes anew, those the kernel had filled included.
        for (auto& b : bytes) b = static_cast<uint8_t>(fallback());
    }
    return bytes;
}

}  // namespace

std::string Uuid::make() {
    auto b = randomBytes();
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
    // Leaves 8, 9, A or B as the first digit of this byte: 0xFF becomes 0xBF.
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    std::string text;
    text.reserve(36);
    static const char digits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < b.size(); ++i) {
        // Gives groups of 8-4-4-4-12 digits, 36 characters with the hyphens.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(digits[b[i] >> 4]);
        text.push_back(digits[b[i] & 0x0F]);
    }
    return text;
}

}  // namespace pf
