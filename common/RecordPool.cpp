/*
 * Carves records out of the newest block by advancing an offset, and releases the blocks together
 * on destruction.
 */
#include "common/RecordPool.h"

#include <new>

namespace qv {

RecordPoolBlocks::~RecordPoolBlocks() {
    for (const Block& block : blocks_) {
        // The size tells where a block came from: one allocated outside the shelf is always larger
        // than kBlockBytes.
        if (block.bytes == RecordBlockShelf::kBlockBytes) {
            shelf_.give(block.start);
        } else {
            ::operator delete(block.start, RecordBlockShelf::kBlockAlignment);
        }
    }
}

void* RecordPoolBlocks::allocate(size_t bytes, size_t alignment) {
    // Rounds up to the next multiple of the alignment: 100 used bytes with alignment 16 start at
    // 112.
    size_t start = (used_ + alignment - 1) / alignment * alignment;
    if (blocks_.empty() || start + bytes > capacity_) {
        blocks_.reserve(blocks_.size() + 1);  // a block taken is always recorded
        const bool shelved = bytes + alignment <= RecordBlockShelf::kBlockBytes;
        capacity_ = shelved ? RecordBlockShelf::kBlockBytes : bytes + alignment;
        std::byte* block = shelved ? shelf_.take() : static_cast<std::byte*>(::operator new(capacity_, RecordBlockShelf::kBlockAlignment));
        blocks_.push_back({block, capacity_});
        start = 0;
    }
    used_ = start + bytes;
    return blocks_.back().start + start;
}

}  // namespace qv
