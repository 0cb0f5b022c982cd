/*
 * Hands out pixel memory from the heap or as a mapping of its own. The size alone decides, and
 * nothing is recorded about a block, so release() must be given the size allocate() got.
 */
#include "platform/graphics/LargePixelMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_PIXELS_ON_THE_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QV_PIXELS_ON_THE_HEAP 1
#endif

namespace pf {

namespace {

constexpr size_t kHugePageBytes = LargePixelMemory::kLargeBytes;

bool mappedOnItsOwn(size_t bytes) {
#ifdef QV_PIXELS_ON_THE_HEAP
    (void)bytes;
    return false;
#else
    return bytes >= LargePixelMemory::kLargeBytes;
#endif
}

// Rounds up to whole blocks: 3 MiB becomes 4 MiB.
size_t roundedToHugePages(size_t bytes) { return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes; }

}  // namespace

void* LargePixelMemory::allocate(size_t bytes) {
    if (!mappedOnItsOwn(bytes)) return ::operator new(bytes);
    // Mapped a huge page longer, then cut to the aligned whole pages inside.
    const size_t length = roundedToHugePages(bytes);
    // Near SIZE_MAX the rounding wraps to a smaller number; the second test keeps room for the
    // extra page.
    if (length < bytes || length > SIZE_MAX - kHugePageBytes) throw std::bad_alloc();
    void* mapped = mmap(nullptr, length + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    // With 4 MiB wanted and a mapping at 3 to 9 MiB, the aligned start is 4 MiB; the first MiB and
    // the last are unmapped.
    const uintptr_t aligned = (start + kHugePageBytes - 1) & ~(uintptr_t{kHugePageBytes} - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    const size_t tail = start + kHugePageBytes - aligned;
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
    (void)madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);  // a hint: refused is fine
    return reinterpret_cast<void*>(aligned);
}

void LargePixelMemory::release(void* memory, size_t bytes) noexcept {
    if (!memory) return;
    if (!mappedOnItsOwn(bytes)) {
        ::operator delete(memory);
        return;
    }
    // Rounding again gives the length that allocate() kept.
    munmap(memory, roundedToHugePages(bytes));
}

}  // namespace pf
