// Two pieces of a download in flight at once: each piece lands at its own offset, both lanes
// really overlap, and what the pieces add up to is read in piece order exactly as the
// one-by-one loop reads it (the first failed piece's result, else success up to the first short
// piece). Progress only moves forward; the second lane's retry waits end with the caller's stop.
#include "CloudServiceSDK/CloudService/BodySink.h"
#include "CloudServiceSDK/CloudService/PieceWriteback.h"
#include "CloudServiceSDK/CloudService/PiecesInFlight.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/RetryStop.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace qv {
namespace {

constexpr uint64_t kPiece = 1000;
constexpr uint64_t kHead = 100;

uint8_t byteAt(uint64_t offset) { return static_cast<uint8_t>(offset * 31 + (offset >> 8)); }

class Progress final : public ProgressReceiver {
public:
    void setProgress(float fraction) override {
        std::lock_guard guard(lock);
        seen.push_back(fraction);
    }
    std::mutex lock;
    std::vector<float> seen;
};

// Holds each piece (at most 10 s) until another one is in flight beside it or none is left to
// come: one lane alone would never get past the first piece.
class Overlap {
public:
    explicit Overlap(uint64_t pieces) : pieces_(pieces) {}
    void enter() {
        std::unique_lock guard(lock_);
        ++inFlight_;
        ++started_;
        mostAtOnce_ = std::max(mostAtOnce_, inFlight_);
        threads_.insert(std::this_thread::get_id());
        changed_.notify_all();
        changed_.wait_for(guard, std::chrono::seconds(10), [&] { return inFlight_ > 1 || started_ == pieces_; });
    }
    void leave() {
        std::lock_guard guard(lock_);
        --inFlight_;
        changed_.notify_all();
    }
    int mostAtOnce() const { return mostAtOnce_; }
    size_t threads() const { return threads_.size(); }

private:
    const uint64_t pieces_;
    std::mutex lock_;
    std::condition_variable changed_;
    int inFlight_ = 0;
    int mostAtOnce_ = 0;
    uint64_t started_ = 0;
    std::set<std::thread::id> threads_;
};

// A file in the sandbox, open for the pieces.
class PiecesInFlightTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = pf::FileUtil::join(sandbox.path(), "pieces.bin");
        descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(descriptor, 0);
    }
    void TearDown() override { ::close(descriptor); }

    // The resource's bytes [start, start + length), cut at `size`, handed over in two slices.
    static bool send(BodySink& sink, uint64_t start, uint64_t length, uint64_t size) {
        std::vector<uint8_t> bytes;
        for (uint64_t at = start; at < std::min(start + length, size); ++at) bytes.push_back(byteAt(at));
        const size_t half = bytes.size() / 2;
        return sink.append(bytes.data(), half) && sink.append(bytes.data() + half, bytes.size() - half) && sink.settle();
    }

    pf::TemporarySandbox sandbox;
    std::string path;
    int descriptor = -1;
};

TEST_F(PiecesInFlightTest, PiecesLandAtTheirOffsetsWithTwoInFlightAtOnce) {
    constexpr uint64_t kSize = 7 * kPiece + 321;
    Overlap overlap(PiecesInFlight::pieceCount(kSize, kPiece));
    std::mutex lock;
    std::set<uint64_t> asked;
    Progress progress;
    PieceWriteback writeback(descriptor);  // both lanes hand it their pieces as they end
    const auto outcome = PiecesInFlight::fetch(
        descriptor, kHead, kSize, kPiece, &writeback, progress,
        [&](BodySink& sink, uint64_t start, uint64_t length, ProgressReceiver& report) {
            {
                std::lock_guard guard(lock);
                asked.insert(start);
            }
            overlap.enter();
            const bool sent = send(sink, start, length, kSize);
            report.setProgress(static_cast<float>(start + length) / kSize);
            overlap.leave();
            return sent ? ResultCode::kSuccess : ResultCode::kFailed;
        });
    EXPECT_EQ(outcome.result, ResultCode::kSuccess);
    EXPECT_EQ(outcome.end, kHead + kSize);
    EXPECT_EQ(overlap.mostAtOnce(), 2);
    EXPECT_EQ(asked.size(), 8u) << "each piece asked for once";
    EXPECT_TRUE(writeback.finish());
    const auto file = pf::FileUtil::read(path);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->size(), kHead + kSize);
    for (uint64_t at = 0; at < kSize; ++at) ASSERT_EQ((*file)[kHead + at], byteAt(at)) << at;
    for (size_t i = 1; i < progress.seen.size(); ++i) EXPECT_GT(progress.seen[i], progress.seen[i - 1]);
}

// The pieces' own results, in order, and what the download makes of them.
TEST_F(PiecesInFlightTest, TheOutcomeIsReadInPieceOrderAsOneByOne) {
    struct Case {
        const char* what;
        std::map<uint64_t, int64_t> failed;  // piece → its result
        uint64_t size;                        // the resource's real size (short pieces past it)
        int64_t result;
        uint64_t end;
    };
    constexpr uint64_t kAsked = 6 * kPiece;
    const std::vector<Case> cases = {
        {"all whole", {}, kAsked, ResultCode::kSuccess, kHead + kAsked},
        {"a failed piece", {{3, ResultCode::kTimedOut}}, kAsked, ResultCode::kTimedOut, kHead + 3 * kPiece},
        {"the first of two failures", {{2, ResultCode::kNotFound}, {3, ResultCode::kFailed}}, kAsked,
         ResultCode::kNotFound, kHead + 2 * kPiece},
        {"a resource shorter than its size", {}, 2 * kPiece + 10, ResultCode::kSuccess, kHead + 2 * kPiece + 10},
        {"a failure after the end", {{4, ResultCode::kFailed}}, 2 * kPiece + 10, ResultCode::kSuccess,
         kHead + 2 * kPiece + 10},
        {"a failure before a short piece", {{1, ResultCode::kCancelled}}, 2 * kPiece + 10, ResultCode::kCancelled,
         kHead + kPiece},
    };
    for (const Case& c : cases) {
        std::mutex lock;
        std::vector<uint64_t> taken;
        Progress progress;
        const auto outcome = PiecesInFlight::fetch(
            descriptor, kHead, kAsked, kPiece, nullptr, progress,
            [&](BodySink& sink, uint64_t start, uint64_t length, ProgressReceiver&) {
                const uint64_t index = start / kPiece;
                {
                    std::lock_guard guard(lock);
                    taken.push_back(index);
                }
                if (const auto failed = c.failed.find(index); failed != c.failed.end()) return failed->second;
                return send(sink, start, length, c.size) ? ResultCode::kSuccess : ResultCode::kFailed;
            });
        EXPECT_EQ(outcome.result, c.result) << c.what;
        EXPECT_EQ(outcome.end, c.end) << c.what;
        // Every piece up to the one that ended the download was asked for, each once.
        uint64_t ending = kAsked / kPiece - 1;
        for (uint64_t index = 0; index < kAsked / kPiece; ++index) {
            if (c.failed.contains(index) || (index + 1) * kPiece > c.size) {
                ending = index;
                break;
            }
        }
        const std::set<uint64_t> distinct(taken.begin(), taken.end());
        EXPECT_EQ(distinct.size(), taken.size()) << c.what;
        for (uint64_t index = 0; index <= ending; ++index) EXPECT_TRUE(distinct.contains(index)) << c.what << " " << index;
    }
}

TEST_F(PiecesInFlightTest, TheSecondLaneWaitsOnTheCallersRetryStop) {
    std::stop_source callerStop;
    const RetryStop::Scope scope(callerStop.get_token());
    std::mutex lock;
    std::set<bool> sameStop;
    Overlap overlap(4);
    Progress progress;
    const auto outcome = PiecesInFlight::fetch(descriptor, 0, 4 * kPiece, kPiece, nullptr, progress,
                                               [&](BodySink& sink, uint64_t start, uint64_t length, ProgressReceiver&) {
                                                   {
                                                       std::lock_guard guard(lock);
                                                       sameStop.insert(RetryStop::forThisThread() == callerStop.get_token());
                                                   }
                                                   overlap.enter();
                                                   const bool sent = send(sink, start, length, 4 * kPiece);
                                                   overlap.leave();
                                                   return sent ? ResultCode::kSuccess : ResultCode::kFailed;
                                               });
    EXPECT_EQ(overlap.threads(), 2u) << "both lanes took pieces";
    EXPECT_EQ(outcome.result, ResultCode::kSuccess);
    EXPECT_EQ(sameStop, std::set<bool>{true});
}

}  // namespace
}  // namespace qv
