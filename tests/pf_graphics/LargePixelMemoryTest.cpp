// Pixel memory: every size writable to its last byte and given back; a large block starts on a
// huge-page boundary (outside AddressSanitizer builds, which keep every block on the heap).
#include "platform/graphics/LargePixelMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using pf::LargePixelMemory;

bool onTheHeapHere() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

TEST(LargePixelMemory, EverySizeIsWritableToItsEndAndGivenBack) {
    constexpr size_t kLarge = LargePixelMemory::kLargeBytes;
    for (const size_t bytes : {size_t{1}, kLarge - 1, kLarge, kLarge + 1, size_t{640} * 1136 * 4, 3 * kLarge}) {
        auto* memory = static_cast<uint8_t*>(LargePixelMemory::allocate(bytes));
        ASSERT_NE(memory, nullptr) << bytes;
        std::memset(memory, 0xab, bytes);
        EXPECT_EQ(memory[0], 0xab) << bytes;
        EXPECT_EQ(memory[bytes - 1], 0xab) << bytes;
        if (bytes >= kLarge && !onTheHeapHere()) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % kLarge, 0u) << bytes;
        }
        LargePixelMemory::release(memory, bytes);
    }
}

}  // namespace
