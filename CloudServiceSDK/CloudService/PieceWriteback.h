#pragma once
// The disk's write of a download's finished pieces, started on a thread of its own, so that
// the threads receiving the pieces never wait for the disk. Starting a piece's writeback
// (sync_file_range, SYNC_FILE_RANGE_WRITE) blocks for as long as the block layer's write-back
// throttling holds the request back, and a disk with a write cache of its own (a virtual
// machine's) writes the data out only when it is told to flush: the final sync of a 64 MiB
// offline copy then waited for most of the file. Here a lane hands each finished piece over and
// goes on, and the file is flushed every kBytesPerFlush started, so that the final sync finds
// little left. The flushes run on a thread of their own: a flush waits for the writes it covers,
// and pieces handed meanwhile are started at once rather than after it, so that the disk's queue
// never runs dry while a flush waits:
//
//   lanes: handPiece(offset, length) ─► queue ─► writeback thread: takes every range queued,
//   sync_file_range(WRITE) on each in the order handed; every kBytesPerFlush, asks for a flush
//   flush thread: fdatasync once for the asks made while the previous flush ran
//   owner: finish() ─► the writeback thread starts what is still queued and ends; the flush
//   thread flushes once more and ends ─► joined: what was written is on disk, though not yet
//   its name
//   owner gone without finish() (a failed download): what is queued and a flush asked for but
//   not begun are dropped, no last flush
//
// The owner's own sync after the rename makes the copy's name durable; a record may claim the
// file only after it. A flush that failed is reported by finish(), since the owner's later sync
// may no longer see that error. The queue's lag is bounded: once more than kMostBytesBehind
// were handed and not yet started, handPiece() waits for the thread to catch up, at most
// kLongestCatchUpWait, so that a disk far slower than the network cannot leave an unbounded
// pile of dirty pages behind.
//
// Threads: handPiece() from any thread; finish() and the destructor from the owner, once no
// lane hands pieces any more. One lock guards the queue, the other the flush asked for; neither
// is held across a call to the disk. The descriptor stays the owner's: it must stay open until
// finish() or the destructor returned, after which neither thread touches it.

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

    // Starts the writeback and flush threads for the open file `descriptor`.
    explicit PieceWriteback(int descriptor);
    // Drops what is queued and joins the threads (after their current calls), with no last flush.
    ~PieceWriteback();
    PieceWriteback(const PieceWriteback&) = delete;
    PieceWriteback& operator=(const PieceWriteback&) = delete;

    // Queues the writeback of [offset, offset + length) of the file.
    void handPiece(uint64_t offset, uint64_t length);
    // Starts what is still queued, flushes the file once more and joins the threads: the bytes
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
    // Asks the flush thread for a flush of what was started so far; `last`: then it ends.
    void askForFlush(bool last);
    void flushWhenAsked(const std::stop_token& stop);

    const int descriptor_;
    std::mutex queueLock_;
    std::condition_variable_any queueChanged_;
    std::vector<Range> queue_;   // guarded by queueLock_
    uint64_t bytesBehind_ = 0;  // handed and not yet started; guarded by queueLock_
    bool finishing_ = false;    // guarded by queueLock_
    std::atomic<bool> flushFailed_{false};
    std::mutex flushLock_;
    std::condition_variable_any flushAsked_;
    bool flushWanted_ = false;  // guarded by flushLock_
    bool lastFlush_ = false;    // guarded by flushLock_
    pf::Thread flusher_;        // before thread_: the writeback thread asks it until it ends
    pf::Thread thread_;
};

}  // namespace qv
