// A download writes each chunk it receives once, from the transfer's buffer into its
// destination: no buffer of its own holds a piece on the way. The allocations of the thread
// that runs the download are watched through the program's operator new; any block larger than
// the library's receive chunk would be a piece held in memory (a 1 MiB piece, a response body),
// and more than one large block a buffer made again for each piece.
#include "ClientEmulatorTest.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/DownloadOperation.h"
#include "CloudServiceSDK/CloudService/HistoryBuffer.h"
#include "CloudServiceSDK/CloudService/UploadOperation.h"
#include "platform/foundation/FileUtil.h"
#include "platform/net/HttpRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

// ThreadSanitizer's runtime brings its own operator new, which this program cannot replace: there
// the downloads run and are checked, their blocks not watched.
#if defined(__SANITIZE_THREAD__)
#define QV_WATCH_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QV_WATCH_ALLOCATIONS 0
#endif
#endif
#ifndef QV_WATCH_ALLOCATIONS
#define QV_WATCH_ALLOCATIONS 1
#endif

namespace {

// Set on the thread being watched only.
thread_local bool watchingThisThread = false;
thread_local size_t largestBlockSeen = 0;
thread_local size_t largeBlocksSeen = 0;  // of 64 KiB and more
constexpr size_t kLargeBlock = 64 * 1024;

#if QV_WATCH_ALLOCATIONS
void noteBlock(size_t size) {
    if (!watchingThisThread) return;
    largestBlockSeen = std::max(largestBlockSeen, size);
    if (size >= kLargeBlock) ++largeBlocksSeen;
}
#endif

}  // namespace

#if QV_WATCH_ALLOCATIONS
void* operator new(size_t size) {
    noteBlock(size);
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return ::operator new(size); }
// The no-throw forms too (a stable sort's buffer): their blocks go back through the same delete.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    noteBlock(size);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return ::operator new(size, std::nothrow); }
// Blocks come from malloc, so they go back through free (a sanitizer's own operator delete would
// call that a mismatch). Kept out of line: inlined into a new-expression's cleanup, the compiler
// would see free() given the result of operator new.
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, size_t) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete[](void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete[](void* block, size_t) noexcept { std::free(block); }
#endif

namespace qv {
namespace {

// What the transfer reads from the network at once (libcurl's receive buffer): no block on the
// way may be larger; a file's sink gathers the slices of one read in one block of that size.
constexpr size_t kLibraryChunk = pf::HttpRequest::kReceiveChunkBytes;
constexpr size_t kCopiesTestPiece = 1048576;
constexpr bool kWatchesAllocations = QV_WATCH_ALLOCATIONS != 0;

pf::Bytes copiesTestPattern(size_t size) {
    pf::Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 131 + (i >> 12));
    return bytes;
}

class DownloadCopiesTest : public test::ClientEmulatorTest {
protected:
    void SetUp() override {
        ClientEmulatorTest::SetUp();
        ASSERT_EQ(signIn(), 1);
        config->maxUploadSize = kCopiesTestPiece;
        const std::string source = tmp() + "/do_not_delete_moved/up.bin";
        ASSERT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(source)));
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(source, content));
        auto up = CommandFactory::makePutCommand(source, "/FILE/copies.bin", nullptr);
        up->applicationType = "file";
        up->postOrPut = 1;
        UploadOperation::putByFile(*adaptor, *up);
        ASSERT_EQ(up->commandRes, 1);
    }

    // The largest block the download's own thread asked for while it ran.
    size_t largestBlockOf(const std::string& local) {
        size_t largest = 0;
        std::thread([&] {
            auto command = CommandFactory::makeGetCommand(local, "/FILE/copies.bin", nullptr);
            command->applicationType = "file";
            HistoryBuffer history;
            const DownloadOperation::Context context{*adaptor, history, {}};
            watchingThisThread = true;
            result = DownloadOperation::getToFile(context, *command);
            watchingThisThread = false;
            largest = largestBlockSeen;
            largeBlocks = largeBlocksSeen;
        }).join();
        return largest;
    }

    const pf::Bytes content = copiesTestPattern(3 * kCopiesTestPiece + 4321);
    int64_t result = 0;
    size_t largeBlocks = 0;
};

TEST_F(DownloadCopiesTest, AFileDownloadHoldsNoPieceInMemory) {
    const std::string local = tmp() + "/dl/copies.bin";
    const size_t largest = largestBlockOf(local);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(pf::FileUtil::read(local), content);
    if (kWatchesAllocations) {
        EXPECT_LE(largest, kLibraryChunk) << "a block of " << largest << " bytes held the data on its way";
        // The block grows to its full size once (64, 128 and 256 KiB), then serves all four pieces.
        EXPECT_LE(largeBlocks, 3u) << "the four pieces shared one block";
    }
}

TEST_F(DownloadCopiesTest, AnOfflineCopyIsWrittenInPlaceAfterItsHead) {
    const std::string local = tmp() + "/OffLineData/FILE/copies.bin";
    const size_t largest = largestBlockOf(local);
    ASSERT_EQ(result, 1);
    const auto written = pf::FileUtil::read(local);
    ASSERT_TRUE(written);
    const std::string head = DownloadOperation::offlineHead();
    ASSERT_EQ(written->size(), head.size() + content.size());
    EXPECT_EQ(std::string(written->begin(), written->begin() + static_cast<ptrdiff_t>(head.size())), head);
    EXPECT_TRUE(std::equal(content.begin(), content.end(), written->begin() + static_cast<ptrdiff_t>(head.size())));
    if (kWatchesAllocations) {
        EXPECT_LE(largest, kLibraryChunk);
    }
}

}  // namespace
}  // namespace qv
