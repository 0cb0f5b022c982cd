#pragma once
// The pixels behind an Image: premultiplied ARGB32 in native byte order, rows `stride` bytes
// apart, the layout Cairo's image surfaces use. Private to the graphics module.

#include "platform/graphics/Image.h"
#include "platform/graphics/LargePixelMemory.h"

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace pf {

// Leaves new bytes as they come from the allocator: a decoder that writes every pixel does not
// pay for clearing them first. A large block is mapped on its own (LargePixelMemory).
template <class T>
struct UnclearedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnclearedAllocator<U>;
    };
    UnclearedAllocator() = default;
    template <class U>
    explicit UnclearedAllocator(const UnclearedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Arguments>
    void construct(U* at, Arguments&&... arguments) {
        ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
    }
    T* allocate(size_t count) {
        if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(LargePixelMemory::allocate(count * sizeof(T)));
    }
    void deallocate(T* at, size_t count) noexcept { LargePixelMemory::release(at, count * sizeof(T)); }
};

struct Image::Bitmap {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<uint8_t, UnclearedAllocator<uint8_t>> pixels;

    // A transparent bitmap with Cairo's stride for the width.
    static std::shared_ptr<Bitmap> allocate(int width, int height);
    // The same for a writer that fills every pixel of every row: its bytes are not cleared.
    static std::shared_ptr<Bitmap> allocateUncleared(int width, int height);
    // This bitmap made that size, its bytes (old or new) not cleared.
    void resizeUncleared(int newWidth, int newHeight);

    uint32_t argbAt(int x, int y) const;
    void setArgb(int x, int y, uint32_t argb);
    // Stores an un-premultiplied colour, premultiplying it.
    void setRgba(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
};

}  // namespace pf
