#pragma once
// The pieces of a download to a file of known size, two in flight at a time. One after the
// other, every piece waits a full round trip, its request out and the server's first bytes
// back, with nothing arriving meanwhile: 256 pieces of a 256 MiB file spent a sixth of the
// download so. Here two lanes take the pieces in order, the caller's thread and a second one
// (with a connection of its own), so that the next piece's answer is already on its way while
// one is being written.
//
// Each piece is exactly the piece the one-by-one loop asks for (its range, its offset in the
// file, its retries, its result); only their overlap is new. What the pieces add up to is read
// in piece order, as the one-by-one loop reads them: the first failed piece's result, else
// success up to the first short piece (the end of the data). A lane takes no new piece once a
// piece failed or came back short; pieces already taken finish. Retry waits on the second lane
// end with the caller's retry stop (RetryStop).
//
// Progress: the lanes report through one receiver that only moves forward, so that a piece
// arriving beside an earlier one never shows the bar going back.

#include "CloudServiceSDK/CloudService/ProgressReceiver.h"

#include <cstdint>
#include <functional>

namespace qv {

class BodySink;
class PieceWriteback;

class PiecesInFlight {
public:
    // Fetches the piece [start, start + length) of the resource into `sink`, reporting to
    // `progress`; the download's result code.
    using FetchPiece = std::function<int64_t(BodySink& sink, uint64_t start, uint64_t length, ProgressReceiver& progress)>;

    struct Outcome {
        int64_t result;
        uint64_t end;  // where the data written ends in the file: the head plus the pieces
    };

    // Fetches the `totalSize` bytes of a resource in pieces of `pieceBytes` into the open file
    // `descriptor`, piece i at `head` + i × `pieceBytes`. `writeback` (none: null): each whole
    // piece is handed to it, to be sent to the disk at once (a file synced when whole).
    static Outcome fetch(int descriptor, uint64_t head, uint64_t totalSize, uint64_t pieceBytes,
                         PieceWriteback* writeback, ProgressReceiver& progress, const FetchPiece& fetchPiece);

    // The number of pieces of `pieceBytes` that cover `totalSize` bytes.
    static uint64_t pieceCount(uint64_t totalSize, uint64_t pieceBytes);
};

}  // namespace qv
