#include "common/RecordPool.h"

#include <algorithm>

namespace qv {

void* RecordPoolBlocks::allocate(size_t bytes, size_t alignment) {
    size_t start = (used_ + alignment - 1) / alignment * alignment;
    if (blocks_.empty() || start + bytes > capacity_) {
        capacity_ = std::max(blockBytes_, bytes + alignment);
        const std::align_val_t blockAlignment{alignof(std::max_align_t)};
        blocks_.emplace_back(static_cast<std::byte*>(::operator new[](capacity_, blockAlignment)));
        start = 0;
    }
    used_ = start + bytes;
    return blocks_.back().get() + start;
}

}  // namespace qv
