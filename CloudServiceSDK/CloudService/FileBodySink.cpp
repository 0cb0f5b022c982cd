/*
 * Collects the slices of a piece in a growing block and writes them at the piece's place in the
 * file. A caller sets the start of the piece, appends the slices and then settles: append writes
 * only when a block of the largest size is full, so the last bytes reach the file through settle
 * alone. Handing the piece to the writeback makes sense only after that.
 */
#include "CloudServiceSDK/CloudService/FileBodySink.h"

#include "CloudServiceSDK/CloudService/PieceWriteback.h"
#include "platform/net/HttpRequest.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace qv {

namespace {

constexpr size_t kBlockBytes = pf::HttpRequest::kReceiveChunkBytes;
// The first block holds what a small answer's read brings (a file of a few KiB never needs
// more); a long answer doubles it up to the largest within its first read.
constexpr size_t kFirstBlockBytes = pf::HttpRequest::kSmallReceiveBytes;

}  // namespace

bool FileBodySink::append(const uint8_t* data, size_t length) {
    while (length > 0) {
        if (gathered_ == blockBytes_ && !makeRoom()) return false;
        const size_t taken = std::min(length, blockBytes_ - gathered_);
        std::memcpy(block_.get() + gathered_, data, taken);
        gathered_ += taken;
        received_ += taken;
        data += taken;
        length -= taken;
    }
    return true;
}

bool FileBodySink::makeRoom() {
    // Only a block of the largest size is written out; a smaller one doubles and keeps its bytes,
    // so growing never writes.
    if (blockBytes_ == kBlockBytes) return settle();
    const size_t grown = blockBytes_ == 0 ? kFirstBlockBytes : std::min(2 * blockBytes_, kBlockBytes);
    auto larger = std::make_unique_for_overwrite<uint8_t[]>(grown);
    if (gathered_ > 0) std::memcpy(larger.get(), block_.get(), gathered_);
    block_ = std::move(larger);
    blockBytes_ = grown;
    return true;
}

bool FileBodySink::settle() {
    if (gathered_ == 0) return true;
    // The gathered bytes are the tail of what was received: with a piece at 1000, 300 received and
    // 100 gathered, they belong at 1200.
    const uint64_t at = pieceOffset_ + received_ - gathered_;
    if (!writeAt(descriptor_, at, block_.get(), gathered_)) return false;
    gathered_ = 0;
    return true;
}

void FileBodySink::handPieceTo(PieceWriteback& writeback) const { writeback.handPiece(pieceOffset_, received_); }

bool FileBodySink::writeAt(int descriptor, uint64_t offset, const uint8_t* data, size_t length) {
    while (length > 0) {
        // pwrite may write less than asked, so the loop goes on from where it stopped. A result of
        // 0 counts as failure, or the loop could spin forever.
        const ssize_t written = ::pwrite(descriptor, data, length, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        offset += static_cast<uint64_t>(written);
        length -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace qv
