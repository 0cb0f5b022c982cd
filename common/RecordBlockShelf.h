#pragma once
// The blocks that record pools carve their records from, kept when their pool is gone so that
// the next list takes them again. A list's blocks are freed together: without the shelf they
// join the heap's free top, which the heap hands back to the system, and the next list of the
// same size faults every one of its pages in again (a book of 5,000 contacts is 8 MB of
// records; on a virtual machine those faults cost more than reading the book). The shelf keeps
// at most kKeptBlocks; a block given beyond them is freed.
//
// Thread rules: take() and give() may be called on any thread; the lock guards the shelf's
// list alone and nothing is called while it is held.

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace qv {

class RecordBlockShelf {
public:
    static constexpr size_t kBlockBytes = 64 * 1024;
    static constexpr size_t kKeptBlocks = 256;  // 16 MiB
    static constexpr std::align_val_t kBlockAlignment{alignof(std::max_align_t)};

    // The process's shelf.
    static RecordBlockShelf& shared();

    RecordBlockShelf() = default;
    ~RecordBlockShelf();
    RecordBlockShelf(const RecordBlockShelf&) = delete;
    RecordBlockShelf& operator=(const RecordBlockShelf&) = delete;

    // A block of kBlockBytes aligned for any record: a kept one, else a new one.
    [[nodiscard]] std::byte* take();
    // The block back, kept for the next take() or, with the shelf full, freed.
    void give(std::byte* block);

    [[nodiscard]] size_t keptBlocks() const;

private:
    static void free(std::byte* block);

    mutable std::mutex mutex_;  // guards kept_
    std::vector<std::byte*> kept_;
};

}  // namespace qv
