#include "CloudServiceSDK/CloudService/PieceWriteback.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace qv {

PieceWriteback::PieceWriteback(int descriptor)
    : descriptor_(descriptor), flusher_("piece-flush"), thread_("piece-writeback") {
    flusher_.start([this](std::stop_token stop) { flushWhenAsked(stop); });
    thread_.start([this](std::stop_token stop) { writeBackEachHandedRange(stop); });
}

PieceWriteback::~PieceWriteback() {
    thread_.stop();
    flusher_.stop();
}

void PieceWriteback::handPiece(uint64_t offset, uint64_t length) {
    if (length == 0) return;
    std::unique_lock lock(queueLock_);
    // A disk far behind the network: the lane waits for the thread before piling up more.
    (void)queueChanged_.wait_for(lock, kLongestCatchUpWait, [this] { return bytesBehind_ < kMostBytesBehind; });
    queue_.push_back({offset, length});
    bytesBehind_ += length;
    lock.unlock();
    queueChanged_.notify_all();
}

bool PieceWriteback::finish() {
    {
        std::lock_guard lock(queueLock_);
        finishing_ = true;
    }
    queueChanged_.notify_all();
    thread_.join();
    flusher_.join();
    return !flushFailed_.load();
}

void PieceWriteback::writeBackEachHandedRange(const std::stop_token& stop) {
    uint64_t sinceFlush = 0;
    for (;;) {
        const Handed handed = takeHanded(stop);
        if (stop.stop_requested()) return;  // the owner is gone: the file is not needed any more
        sinceFlush += startWriteback(handed.ranges);
        if (handed.last || sinceFlush >= kBytesPerFlush) {
            sinceFlush = 0;
            askForFlush(handed.last);
        }
        if (handed.last) return;
    }
}

void PieceWriteback::askForFlush(bool last) {
    {
        std::lock_guard lock(flushLock_);
        flushWanted_ = true;
        lastFlush_ = last;
    }
    flushAsked_.notify_all();
}

// Asks made while a flush runs are answered by one more: it covers every range started before it.
void PieceWriteback::flushWhenAsked(const std::stop_token& stop) {
    for (;;) {
        bool last = false;
        {
            std::unique_lock lock(flushLock_);
            (void)flushAsked_.wait(lock, stop, [this] { return flushWanted_; });
            if (stop.stop_requested()) return;  // the owner is gone: no flush is needed any more
            flushWanted_ = false;
            last = lastFlush_;
        }
        if (::fdatasync(descriptor_) != 0) flushFailed_.store(true);
        if (last) return;
    }
}

PieceWriteback::Handed PieceWriteback::takeHanded(const std::stop_token& stop) {
    std::unique_lock lock(queueLock_);
    // The destructor's stop wakes this wait too.
    (void)queueChanged_.wait(lock, stop, [this] { return !queue_.empty() || finishing_; });
    return {std::exchange(queue_, {}), finishing_};
}

uint64_t PieceWriteback::startWriteback(const std::vector<Range>& ranges) {
    uint64_t started = 0;
    for (const Range& range : ranges) {
        // A hint, never an error: the owner's sync writes whatever this did not start.
        (void)::sync_file_range(descriptor_, static_cast<off_t>(range.offset), static_cast<off_t>(range.length),
                                SYNC_FILE_RANGE_WRITE);
        started += range.length;
    }
    {
        std::lock_guard lock(queueLock_);
        bytesBehind_ -= started;
    }
    queueChanged_.notify_all();
    return started;
}

}  // namespace qv
