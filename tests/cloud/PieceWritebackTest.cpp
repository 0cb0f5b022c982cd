// The writeback of finished pieces on a thread of its own: pieces handed from two lanes at once
// are started and the file flushed as they come; finish() flushes, joins and leaves the file
// intact; a flush the file refused is reported by finish(), since the owner's own sync may no
// longer see that error.
#include "CloudServiceSDK/CloudService/PieceWriteback.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <thread>
#include <vector>

namespace qv {
namespace {

constexpr uint64_t kWritebackTestPiece = 256 * 1024;

TEST(PieceWritebackTest, PiecesHandedFromTwoLanesLeaveTheFileIntactAfterFinish) {
    pf::TemporarySandbox sandbox;
    const std::string path = pf::FileUtil::join(sandbox.path(), "copy.bin");
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(descriptor, 0);
    // More than one flush's worth, so that the thread flushes while the lanes still hand.
    const uint64_t pieces = PieceWriteback::kBytesPerFlush / kWritebackTestPiece * 2 + 3;
    {
        PieceWriteback writeback(descriptor);
        const auto lane = [&](uint64_t first) {
            std::vector<uint8_t> bytes(kWritebackTestPiece);
            for (uint64_t index = first; index < pieces; index += 2) {
                std::fill(bytes.begin(), bytes.end(), static_cast<uint8_t>(index));
                const auto at = static_cast<off_t>(index * kWritebackTestPiece);
                ASSERT_EQ(::pwrite(descriptor, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
                writeback.handPiece(index * kWritebackTestPiece, kWritebackTestPiece);
            }
        };
        std::thread second(lane, 1);
        lane(0);
        second.join();
        EXPECT_TRUE(writeback.finish());
    }
    ASSERT_EQ(::close(descriptor), 0);
    const auto file = pf::FileUtil::read(path);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->size(), pieces * kWritebackTestPiece);
    for (uint64_t index = 0; index < pieces; ++index) {
        ASSERT_EQ((*file)[index * kWritebackTestPiece], static_cast<uint8_t>(index)) << index;
    }
}

// A failed download drops its writeback without finish(): both threads end, whatever they were
// doing, and leave the descriptor to its owner.
TEST(PieceWritebackTest, DroppedWithoutFinishWhileFlushesAreAskedForEndsAndLeavesTheFileOpen) {
    pf::TemporarySandbox sandbox;
    const std::string path = pf::FileUtil::join(sandbox.path(), "dropped.bin");
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(descriptor, 0);
    const std::vector<uint8_t> bytes(kWritebackTestPiece, 0x5a);
    const uint64_t pieces = PieceWriteback::kBytesPerFlush / kWritebackTestPiece * 3;
    {
        PieceWriteback writeback(descriptor);
        for (uint64_t index = 0; index < pieces; ++index) {
            const auto at = static_cast<off_t>(index * kWritebackTestPiece);
            ASSERT_EQ(::pwrite(descriptor, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
            writeback.handPiece(index * kWritebackTestPiece, kWritebackTestPiece);
        }
    }
    EXPECT_EQ(::fsync(descriptor), 0);
    EXPECT_EQ(::close(descriptor), 0);
}

TEST(PieceWritebackTest, AFlushTheFileRefusedIsReportedByFinish) {
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe(ends), 0);  // a pipe cannot be flushed
    {
        PieceWriteback writeback(ends[1]);
        writeback.handPiece(0, kWritebackTestPiece);
        EXPECT_FALSE(writeback.finish());
    }
    ::close(ends[0]);
    ::close(ends[1]);
}

}  // namespace
}  // namespace qv
