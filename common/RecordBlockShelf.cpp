/*
 * Recycles equal-sized memory blocks through a stack guarded by one mutex. Heap calls for blocks
 * happen after the lock is released, so a slow allocation does not hold up other threads.
 */
#include "common/RecordBlockShelf.h"

#include <new>

namespace qv {

RecordBlockShelf& RecordBlockShelf::shared() {
    static RecordBlockShelf* const shelf = new RecordBlockShelf();  // outlives every pool, also at exit
    return *shelf;
}

RecordBlockShelf::~RecordBlockShelf() {
    for (std::byte* block : kept_) free(block);
}

std::byte* RecordBlockShelf::take() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!kept_.empty()) {
            // The block given back last is taken first.
            std::byte* block = kept_.back();
            kept_.pop_back();
            return block;
        }
    }
    return static_cast<std::byte*>(::operator new(kBlockBytes, kBlockAlignment));
}

void RecordBlockShelf::give(std::byte* block) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (kept_.size() < kKeptBlocks) {
            // Reserved once, on the first block kept, so later additions never reallocate the list
            // under the lock.
            if (kept_.capacity() == 0) kept_.reserve(kKeptBlocks);
            kept_.push_back(block);
            return;
        }
    }
    free(block);
}

size_t RecordBlockShelf::keptBlocks() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return kept_.size();
}

// Memory from the aligned operator new must be deleted with the same alignment.
void RecordBlockShelf::free(std::byte* block) { ::operator delete(block, kBlockAlignment); }

}  // namespace qv
