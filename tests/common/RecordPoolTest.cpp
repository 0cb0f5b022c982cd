/*
 * Tests how pooled records get their memory from a shelf of reusable blocks and give it back. A
 * pool carves records out of blocks, the shared pointers keep those blocks alive after the pool
 * object is gone, and the last pointer sends them to the shelf. The tests watch this through
 * keptBlocks and through record addresses. The shelf is declared before the records in each test,
 * so it outlives them.
 */
#include "common/RecordPool.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using qv::RecordBlockShelf;
using qv::RecordPool;

// Carries its serial twice, as text on the record and as a number, so that overwritten memory
// would show up. The array brings it to a realistic size.
struct PooledContact {
    explicit PooledContact(int serial) : name("contact " + std::to_string(serial)), number(serial) {}
    std::string name;
    int number;
    std::array<char, 1500> rest{};  // about a contact record's size
};

// The pool is local and ends on return, so the records handed out must keep the blocks alive by
// themselves.
std::vector<std::shared_ptr<PooledContact>> pooledBookOf(RecordBlockShelf& shelf, int contacts) {
    RecordPool<PooledContact> pool(shelf);
    std::vector<std::shared_ptr<PooledContact>> book;
    for (int i = 0; i < contacts; ++i) book.push_back(pool.make(i));
    return book;
}

TEST(RecordPool, AListsBlocksGoBackToTheShelfWithItsLastRecordAndTheNextListTakesThem) {
    RecordBlockShelf shelf;
    auto book = pooledBookOf(shelf, 400);
    EXPECT_EQ(shelf.keptBlocks(), 0u);
    std::set<const void*> firstAddresses;
    for (const auto& contact : book) firstAddresses.insert(contact.get());

    // One record out of 400 is enough to hold back the blocks of the whole list.
    std::shared_ptr<PooledContact> kept = book[123];
    book.clear();
    EXPECT_EQ(kept->name, "contact 123");  // a record kept after its list stays whole
    EXPECT_EQ(shelf.keptBlocks(), 0u);     // ...and keeps the pool's blocks with it
    kept.reset();
    const size_t shelved = shelf.keptBlocks();
    // A lower bound: the plain size of the records in whole blocks, leaving out the overhead of
    // each record.
    EXPECT_GE(shelved, 400 * sizeof(PooledContact) / RecordBlockShelf::kBlockBytes);

    const auto again = pooledBookOf(shelf, 400);
    EXPECT_EQ(shelf.keptBlocks(), 0u);
    size_t reused = 0;
    // Counts the records of the second list that sit at an address the first list had used.
    for (const auto& contact : again) reused += firstAddresses.count(contact.get());
    // The same blocks, taken in another order: only the first list's last block, partly filled,
    // holds places the first list did not use.
    const size_t perBlock = RecordBlockShelf::kBlockBytes / (sizeof(PooledContact) + 64);
    // Allows for one block's worth of new addresses. The 64 added to the record size is a rough
    // allowance for the bookkeeping beside each record.
    EXPECT_GE(reused, again.size() - perBlock);
    for (int i = 0; i < 400; ++i) EXPECT_EQ(again[static_cast<size_t>(i)]->number, i);
}

TEST(RecordPool, TheShelfKeepsNoMoreThanItsBound) {
    RecordBlockShelf shelf;
    // Used to order about 20 blocks more than the shelf may keep, so that some of them must be let
    // go.
    const int contactsPerBlock = static_cast<int>(RecordBlockShelf::kBlockBytes / (sizeof(PooledContact) + 64));
    (void)pooledBookOf(shelf, contactsPerBlock * static_cast<int>(RecordBlockShelf::kKeptBlocks + 20));
    EXPECT_EQ(shelf.keptBlocks(), RecordBlockShelf::kKeptBlocks);
}

TEST(RecordPool, ARecordLargerThanABlockHasABlockOfItsOwnThatIsNotShelved) {
    // One byte more than a block, the smallest size that cannot fit.
    struct Large {
        std::array<std::byte, RecordBlockShelf::kBlockBytes + 1> bytes{};
    };
    RecordBlockShelf shelf;
    {
        // The inner scope drops both records and the pool before the shelf is counted.
        RecordPool<Large> pool(shelf);
        const auto first = pool.make();
        const auto second = pool.make();
        EXPECT_NE(first.get(), second.get());
    }
    EXPECT_EQ(shelf.keptBlocks(), 0u);
}

TEST(RecordPool, ListsFilledAndDroppedOnSeveralThreadsShareTheShelf) {
    RecordBlockShelf shelf;
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&shelf] {
            for (int round = 0; round < 20; ++round) {
                const auto book = pooledBookOf(shelf, 100);
                // On failure this leaves the lambda of its own thread, not the test, so the joins
                // below are still reached.
                ASSERT_EQ(book.back()->number, 99);
            }
        });
    }
    // The threads hold a reference to the shelf, so they have to finish before it is counted or
    // destroyed.
    for (auto& reader : readers) reader.join();
    // How many blocks end up shelved depends on how the threads overlap, so just the limits are
    // checked.
    EXPECT_LE(shelf.keptBlocks(), RecordBlockShelf::kKeptBlocks);
    EXPECT_GT(shelf.keptBlocks(), 0u);
}

}  // namespace
