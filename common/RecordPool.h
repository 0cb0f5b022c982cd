#pragma once
// Records of one list made in shared blocks: a list of thousands of large records asks the heap
// for one block per kRecordsPerBlock records instead of one allocation per record (the heap's
// search for a free chunk of a large record's size, and its consolidation when they go, cost a
// listing more than its parse). Each record's control block keeps the pool alive, so a record
// kept after its list is let go stays valid, and a pool's blocks are freed when its last record
// goes; keeping one record keeps at most one block. A pool is filled by one thread; its records
// may then be shared and dropped on any thread.

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace qv {

class RecordPoolBlocks {
public:
    explicit RecordPoolBlocks(size_t blockBytes) : blockBytes_(blockBytes) {}
    RecordPoolBlocks(const RecordPoolBlocks&) = delete;
    RecordPoolBlocks& operator=(const RecordPoolBlocks&) = delete;

    // `bytes` aligned to `alignment`, from the current block or a new one.
    void* allocate(size_t bytes, size_t alignment);

private:
    struct Freed {
        void operator()(std::byte* block) const { ::operator delete[](block, std::align_val_t{alignof(std::max_align_t)}); }
    };
    size_t blockBytes_;
    std::vector<std::unique_ptr<std::byte, Freed>> blocks_;
    size_t used_ = 0;
    size_t capacity_ = 0;
};

template <class T>
class RecordPool {
public:
    static constexpr size_t kRecordsPerBlock = 32;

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

    // A record with its control block and the allocator the block keeps.
    static constexpr size_t kSlotBytes = sizeof(T) + 64;
    std::shared_ptr<RecordPoolBlocks> blocks_ = std::make_shared<RecordPoolBlocks>(kRecordsPerBlock * kSlotBytes);
};

}  // namespace qv
