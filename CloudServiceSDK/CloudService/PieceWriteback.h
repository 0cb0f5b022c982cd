#pragma once
// The disk's write of a download's finished pieces, started on a thread of its own, so that
// the threads receiving the pieces never wait for the disk. Starting a piece's writeback
// (sync_file_range, SYNC_FILE_RANGE_WRITE) blocks for as long as the block layer's write-back
// throttling holds the request back, and a disk with a write cache of its own (a virtual
// machine's) writes the data out only when it is told to flush: the final sync of a 64 MiB
// offline copy then waited for most of the file. Here a lane hands each finished piece over and
// goes on, and the thread flushes the file every kBytesPerFlush it started, so that the final
// sync finds little left:
//
//   lanes: handPiece(offset, length) ─► queue ─► writeback thread: takes every range queued,
//   sync_file_range(WRITE) on each in the order handed; every kBytesPerFlush, fdatasync
//   owner: finish() ─► the thread starts what is still queued, flushes once more and ends ─►
//   joined: what was written is on disk, though not yet its name
//   owner gone without finish() (a failed download): what is queued is dropped, no flush
//
// The owner's own sync after the rename makes the copy's name durable; a record may claim the
// file only after it. A flush that failed is reported by finish(), since the owner's later sync
// may no longer see that error. The queue's lag is bounded: once more than kMostBytesBehind
// were handed and not yet started, handPiece() waits for the thread to catch up, at most
// kLongestCatchUpWait, so that a disk far slower than the network cannot leave an unbounded
// pile of dirty pages behind.
//
// Threads: handPiece() from any thread; finish() and the destructor from the owner, once no
// lane hands pieces any more. The lock guards the queue alone and is never held across a call
// to the disk. The descriptor stays the owner's: it must stay open until finish() or the
// destructor returned, after which the thread never touches it.

#include "platform/time/Thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <vector>

namespace qv {

class PieceWriteback {
public:
    static constexpr uint64_t kBytesPerFlush = 8 * 1024 * 1024;
    static constexpr uint64_t kMostBytesBehind = 64 * 1024 * 1024;
    static constexpr std::chrono::milliseconds kLongestCatchUpWait{2000};

    // Starts the writeback thread for the open file `descriptor`.
    explicit PieceWriteback(int descriptor);
    // Drops what is queued and joins the thread (after its current call), with no last flush.
    ~PieceWriteback();
    PieceWriteback(const PieceWriteback&) = delete;
    PieceWriteback& operator=(const PieceWriteback&) = delete;

    // Queues the writeback of [offset, offset + length) of the file.
    void handPiece(uint64_t offset, uint64_t length);
    // Starts what is still queued, flushes the file once more and joins the thread: the bytes
    // handed are then on disk, and the descriptor the owner's alone. False when a flush failed:
    // the data may not be on disk, whatever a later sync says. Once; the destructor after it
    // has nothing left to do.
    [[nodiscard]] bool finish();

private:
    struct Range {
        uint64_t offset = 0;
        uint64_t length = 0;
    };

    struct Handed {
        std::vector<Range> ranges;
        bool last = false;  // the owner finishes: flush once more and end
    };

    void writeBackEachHandedRange(const std::stop_token& stop);
    // Every range queued, taken out of the queue, once there is one or the owner finishes.
    Handed takeHanded(const std::stop_token& stop);
    // Starts the writeback of `ranges`, then tells the lanes how far it got; the bytes started.
    uint64_t startWriteback(const std::vector<Range>& ranges);

    const int descriptor_;
    std::mutex queueLock_;
    std::condition_variable_any queueChanged_;
    std::vector<Range> queue_;   // guarded by queueLock_
    uint64_t bytesBehind_ = 0;  // handed and not yet started; guarded by queueLock_
    bool finishing_ = false;    // guarded by queueLock_
    std::atomic<bool> flushFailed_{false};
    pf::Thread thread_;
};

}  // namespace qv
