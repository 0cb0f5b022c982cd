#include "CloudServiceSDK/CloudService/PiecesInFlight.h"

#include "CloudServiceSDK/CloudService/FileBodySink.h"
#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/RetryStop.h"
#include "platform/time/Thread.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace qv {

namespace {

// Forwards a fraction only when it is larger than every one forwarded before.
class ForwardOnlyProgress final : public ProgressReceiver {
public:
    explicit ForwardOnlyProgress(ProgressReceiver& target) : target_(target) {}
    // The lock is held across the forward so that the two lanes' figures reach the target in
    // rising order; the targets (a command's or a task's progress) are plain atomic stores that
    // call nothing back.
    void setProgress(float fraction) override {
        std::lock_guard guard(lock_);
        if (fraction <= highest_) return;
        highest_ = fraction;
        target_.setProgress(fraction);
    }

private:
    ProgressReceiver& target_;
    std::mutex lock_;
    float highest_ = -1;
};

struct PieceResult {
    int64_t result = ResultCode::kFailed;
    uint64_t received = 0;
};

// The pieces and the lanes' shared count of the next one to take.
class Lanes {
public:
    Lanes(int descriptor, uint64_t head, uint64_t totalSize, uint64_t pieceBytes, PieceWriteback* writeback,
          ProgressReceiver& progress, const PiecesInFlight::FetchPiece& fetchPiece)
        : descriptor_(descriptor), head_(head), pieceBytes_(pieceBytes), writeback_(writeback), progress_(progress),
          fetchPiece_(fetchPiece), pieces_(PiecesInFlight::pieceCount(totalSize, pieceBytes)) {}

    // Takes pieces in order until none is left or one ended the download.
    void run() {
        FileBodySink sink(descriptor_);
        for (;;) {
            const uint64_t index = next_.fetch_add(1);
            if (index >= pieces_.size() || ended_.load()) return;
            sink.startPieceAt(head_ + index * pieceBytes_);
            PieceResult& piece = pieces_[index];
            piece.result = fetchPiece_(sink, index * pieceBytes_, pieceBytes_, progress_);
            piece.received = sink.received();
            if (piece.result != ResultCode::kSuccess || piece.received < pieceBytes_) {
                ended_.store(true);
            } else if (writeback_ != nullptr) {
                sink.handPieceTo(*writeback_);
            }
        }
    }

    // The pieces read in order, as one lane would have taken them.
    [[nodiscard]] PiecesInFlight::Outcome outcome() const {
        uint64_t end = head_;
        for (const PieceResult& piece : pieces_) {
            if (piece.result != ResultCode::kSuccess) return {piece.result, end};
            end += piece.received;
            if (piece.received < pieceBytes_) break;
        }
        return {ResultCode::kSuccess, end};
    }

private:
    const int descriptor_;
    const uint64_t head_;
    const uint64_t pieceBytes_;
    PieceWriteback* const writeback_;  // not owned; none when null
    ProgressReceiver& progress_;
    const PiecesInFlight::FetchPiece& fetchPiece_;
    std::vector<PieceResult> pieces_;  // each written by the lane that took it, read after both ended
    std::atomic<uint64_t> next_{0};
    std::atomic<bool> ended_{false};
};

}  // namespace

uint64_t PiecesInFlight::pieceCount(uint64_t totalSize, uint64_t pieceBytes) {
    return pieceBytes == 0 ? 0 : (totalSize + pieceBytes - 1) / pieceBytes;
}

PiecesInFlight::Outcome PiecesInFlight::fetch(int descriptor, uint64_t head, uint64_t totalSize, uint64_t pieceBytes,
                                              PieceWriteback* writeback, ProgressReceiver& progress,
                                              const FetchPiece& fetchPiece) {
    ForwardOnlyProgress forward(progress);
    Lanes lanes(descriptor, head, totalSize, pieceBytes, writeback, forward, fetchPiece);
    pf::Thread second("piece-lane");
    const std::stop_token callerStop = RetryStop::forThisThread();
    second.start([&lanes, callerStop, ownStop = RequestWait::threadHasOwnStop()](std::stop_token) {
        const RetryStop::Scope scope(callerStop);
        const RequestWait::OwnStopScope ownStopScope(ownStop);  // the second lane answers as the caller does
        lanes.run();
    });
    lanes.run();
    second.join();
    return lanes.outcome();
}

}  // namespace qv
