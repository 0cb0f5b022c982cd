#pragma once
// Copies an offline copy (without its 100-byte head) into a local file off the caller's
// thread, while the caller turns its run loop and shows progress:
//
//   caller: start worker ─▶ loop until finished: cancel pressed? ─▶ result 4 (if none yet),
//           │                                    finished         │
//           │                                  else progress = position ÷ size, turn ≤ 0.05 s
//           ▼
//   worker (global queue): pieces of 256 KiB, advancing the position, stopping after a piece
//           once finished is set ─▶ result 1 or 0 (if none yet) ─▶ finished
//
// The worker's end wakes the caller's turn at once. The reading position, the finished flag
// and the result are atomics shared by the two; a
// result is set by compare-and-set, so the cancel's 4 is never replaced by the copy's own
// result arriving later. After a cancel the caller still waits for the worker to stop (after
// the piece it is writing), so the local file is not written once the call has returned.
// The caller's thread must own a run loop (the main thread does).

#include <cstdint>
#include <memory>
#include <string>

namespace qv {

class CloudServiceCommand;

class OfflineCopyTransfer {
public:
    OfflineCopyTransfer() = delete;

    // 1 done, 0 missing, unreadable or stopped, 4 cancelled. `progress` (when given) takes
    // the position ÷ `fileSize` at each turn.
    static int64_t copy(const std::string& serverPath, const std::string& localFile, uint64_t fileSize,
                        bool isBriefCaseFile, const std::shared_ptr<CloudServiceCommand>& progress);
};

}  // namespace qv
