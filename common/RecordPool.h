#pragma once
// Records of one list made in shared blocks: a list of thousands of large records takes one
// block of the shelf (RecordBlockShelf) per few dozen records instead of one allocation per
// record (the heap's search for a free chunk of a large record's size, and its consolidation
// when they go, cost a listing more than its parse). Each record's control block keeps the
// pool alive, so a record kept after its list is let go stays valid, and a pool's blocks go
// back to the shelf when its last record goes; keeping one record keeps at most one block. A
// pool is filled by one thread; its records may then be shared and dropped on any thread.

#include "common/RecordBlockShelf.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace qv {

class RecordPoolBlocks {
public:
    explicit RecordPoolBlocks(RecordBlockShelf& shelf) : shelf_(shelf) {}
    ~RecordPoolBlocks();
    RecordPoolBlocks(const RecordPoolBlocks&) = delete;
    RecordPoolBlocks& operator=(const RecordPoolBlocks&) = delete;

    // `bytes` aligned to `alignment`, from the current block or the next one: a block of the
    // shelf, or one of its own for a record larger than the shelf's blocks.
    void* allocate(size_t bytes, size_t alignment);

private:
    struct Block {
        std::byte* start;
        size_t bytes;
    };
    RecordBlockShelf& shelf_;
    std::vector<Block> blocks_;
    size_t used_ = 0;
    size_t capacity_ = 0;
};

template <class T>
class RecordPool {
public:
    explicit RecordPool(RecordBlockShelf& shelf = RecordBlockShelf::shared())
        : blocks_(std::make_shared<RecordPoolBlocks>(shelf)) {}

    template <class... Arguments>
    std::shared_ptr<T> make(Arguments&&... arguments) {
        return std::allocate_shared<T>(Allocator<T>{blocks_}, std::forward<Arguments>(arguments)...);
    }

private:
    // What allocate_shared asks for: the record and its control block, in one piece.
    template <class U>
    struct Allocator {
        using value_type = U;
        std::shared_ptr<RecordPoolBlocks> blocks;

        Allocator(std::shared_ptr<RecordPoolBlocks> pool) : blocks(std::move(pool)) {}
        template <class V>
        Allocator(const Allocator<V>& other) : blocks(other.blocks) {}

        U* allocate(size_t count) { return static_cast<U*>(blocks->allocate(count * sizeof(U), alignof(U))); }
        void deallocate(U*, size_t) {}  // the block goes with the pool
        template <class V>
        bool operator==(const Allocator<V>& other) const { return blocks == other.blocks; }
    };

    std::shared_ptr<RecordPoolBlocks> blocks_;
};

}  // namespace qv
