#pragma once
// The pieces of a download written where they belong in an open file: each piece from the
// file offset it starts at. The transfer hands the body over in slices of at most 16 KiB (the
// HTTP library's limit); written one by one, a 1 MiB piece would cost 64 writes, each a trip
// through the file system's locks and page lookups. The slices of one network read are
// gathered instead in a block no larger than that read (pf::HttpRequest::kReceiveChunkBytes)
// and written together: one copy in memory, then one write per block. The block starts at one
// slice and doubles as a long body fills it, so that a small file's download does not take a
// large block. A restarted piece is written again over the same bytes.
//
// A file that will be synced when it is whole (an offline copy) can have each finished piece
// sent on its way to the disk at once (`handPieceTo` a PieceWriteback, whose thread starts it):
// the disk then writes while the next pieces arrive, and the final sync waits for the last
// pieces alone instead of the whole file. Starting the writeback promises nothing about
// durability; the sync still does that.

#include "CloudServiceSDK/CloudService/BodySink.h"

#include <cstdint>
#include <memory>

namespace qv {

class PieceWriteback;

class FileBodySink final : public BodySink {
public:
    // The file stays the caller's: the sink neither opens nor closes it.
    explicit FileBodySink(int descriptor) : descriptor_(descriptor) {}

    // The next piece starts at `offset` of the file; what the last one still held is dropped.
    void startPieceAt(uint64_t offset) {
        pieceOffset_ = offset;
        restart();
    }

    bool append(const uint8_t* data, size_t length) override;
    void restart() override {
        received_ = 0;
        gathered_ = 0;
    }
    // Writes the block gathered last.
    [[nodiscard]] bool settle() override;
    // Hands the piece received last to `writeback`, to be sent to the disk (see above).
    void handPieceTo(PieceWriteback& writeback) const;
    [[nodiscard]] uint64_t received() const override { return received_; }

    // Writes `length` bytes at `offset`, all of them; false on a write error.
    static bool writeAt(int descriptor, uint64_t offset, const uint8_t* data, size_t length);

private:
    int descriptor_;
    uint64_t pieceOffset_ = 0;
    uint64_t received_ = 0;  // of the piece, the gathered bytes included
    size_t gathered_ = 0;    // the last bytes received, not yet written
    std::unique_ptr<uint8_t[]> block_;  // made at the first bytes, grown as reads fill it, kept for every piece
    size_t blockBytes_ = 0;

    // Room in the block for the next bytes: a full block grows while it is smaller than one
    // read can be, and is written once it is not.
    [[nodiscard]] bool makeRoom();
};

}  // namespace qv
