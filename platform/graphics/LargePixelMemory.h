#pragma once
// Memory for the pixels of large bitmaps (a screen-sized picture and up): mapped on its own, in
// whole 2 MiB blocks asked to be backed by huge pages, so that the first writes into a fresh
// 3 MB picture (the login screen's background) fault in two pages, not seven hundred: on a
// virtual machine each fault costs tens of microseconds, and the kernel clears a huge page far
// faster than it serves its 512 faults. The price: up to 2 MiB of rounding per large bitmap.
// Smaller blocks, and every block under AddressSanitizer (which watches only the heap), come
// from the heap. Where the kernel gives no huge pages the memory faults in as usual.
// Any thread.

#include <cstddef>

namespace pf {

struct LargePixelMemory {
    static constexpr size_t kLargeBytes = size_t{2} << 20;

    // `bytes` of uncleared memory; throws std::bad_alloc as operator new does.
    static void* allocate(size_t bytes);
    // Memory from allocate() of the same `bytes`.
    static void release(void* memory, size_t bytes) noexcept;
};

}  // namespace pf
