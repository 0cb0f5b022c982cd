#pragma once
// The pieces of a download written where they belong in an open file: each piece from the
// file offset it starts at, each chunk written once, straight from the transfer's buffer. A
// restarted piece is written again over the same bytes.

#include "CloudServiceSDK/CloudService/BodySink.h"

#include <cstdint>

namespace qv {

class FileBodySink final : public BodySink {
public:
    // The file stays the caller's: the sink neither opens nor closes it.
    explicit FileBodySink(int descriptor) : descriptor_(descriptor) {}

    // The next piece starts at `offset` of the file.
    void startPieceAt(uint64_t offset) {
        pieceOffset_ = offset;
        received_ = 0;
    }

    bool append(const uint8_t* data, size_t length) override;
    void restart() override { received_ = 0; }
    [[nodiscard]] uint64_t received() const override { return received_; }

    // Writes `length` bytes at `offset`, all of them; false on a write error.
    static bool writeAt(int descriptor, uint64_t offset, const uint8_t* data, size_t length);

private:
    int descriptor_;
    uint64_t pieceOffset_ = 0;
    uint64_t received_ = 0;
};

}  // namespace qv
