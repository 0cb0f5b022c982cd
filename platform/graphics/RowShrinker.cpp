#include "platform/graphics/RowShrinker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pf {

namespace {

// Source and target edges in one unit, exact in integers: source pixel i spans
// [i × target, (i + 1) × target), target pixel t spans [t × source, (t + 1) × source).
int64_t overlap(int64_t firstStart, int64_t firstEnd, int64_t secondStart, int64_t secondEnd) {
    return std::max<int64_t>(0, std::min(firstEnd, secondEnd) - std::max(firstStart, secondStart));
}

// Rounded half away from zero as lround does, without its call: in double, adding a half to a
// float is exact, so the truncation rounds every float as lround would.
uint32_t channelOf(float value, int shift) {
    const auto rounded = static_cast<uint32_t>(static_cast<double>(std::clamp(value, 0.0f, 255.0f)) + 0.5);
    return rounded << shift;
}

}  // namespace

RowShrinker::RowShrinker(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight, uint8_t* target,
                         int targetStride)
    : sourceHeight_(sourceHeight), targetWidth_(targetWidth), targetHeight_(targetHeight),
      target_(target), targetStride_(targetStride), across_(static_cast<size_t>(targetWidth) * 4),
      sum_(static_cast<size_t>(targetWidth) * 4) {
    begin_.reserve(static_cast<size_t>(targetWidth) + 1);
    for (int x = 0; x < targetWidth; ++x) {
        begin_.push_back(static_cast<int>(columnShares_.size()));
        const int64_t start = int64_t{x} * sourceWidth;
        const int64_t end = start + sourceWidth;
        for (auto i = static_cast<int>(start / targetWidth); i < sourceWidth && int64_t{i} * targetWidth < end; ++i) {
            const int64_t covered = overlap(int64_t{i} * targetWidth, int64_t{i + 1} * targetWidth, start, end);
            if (covered > 0) columnShares_.push_back({i, static_cast<float>(covered) / static_cast<float>(sourceWidth)});
        }
    }
    begin_.push_back(static_cast<int>(columnShares_.size()));
}

void RowShrinker::addRow(const uint32_t* row) {
    if (sourceRow_ >= sourceHeight_) return;
    shrinkAcross(row);
    const int64_t rowStart = int64_t{sourceRow_} * targetHeight_;
    const int64_t rowEnd = rowStart + targetHeight_;
    // A source row covers at most two target rows: it may finish one and begin the next.
    while (targetRow_ < targetHeight_) {
        const int64_t targetStart = int64_t{targetRow_} * sourceHeight_;
        const int64_t targetEnd = targetStart + sourceHeight_;
        const int64_t covered = overlap(rowStart, rowEnd, targetStart, targetEnd);
        if (covered > 0) accumulate(static_cast<float>(covered) / static_cast<float>(sourceHeight_));
        if (rowEnd < targetEnd) break;
        writeTargetRow();
    }
    ++sourceRow_;
}

void RowShrinker::shrinkAcross(const uint32_t* row) {
    for (int x = 0; x < targetWidth_; ++x) {
        float a = 0, r = 0, g = 0, b = 0;
        for (int k = begin_[static_cast<size_t>(x)]; k < begin_[static_cast<size_t>(x) + 1]; ++k) {
            const Share& share = columnShares_[static_cast<size_t>(k)];
            const uint32_t pixel = row[share.source];
            a += share.weight * static_cast<float>(pixel >> 24);
            r += share.weight * static_cast<float>((pixel >> 16) & 0xFF);
            g += share.weight * static_cast<float>((pixel >> 8) & 0xFF);
            b += share.weight * static_cast<float>(pixel & 0xFF);
        }
        float* out = &across_[static_cast<size_t>(x) * 4];
        out[0] = a;
        out[1] = r;
        out[2] = g;
        out[3] = b;
    }
}

void RowShrinker::accumulate(float weight) {
    for (size_t i = 0; i < sum_.size(); ++i) sum_[i] += weight * across_[i];
}

void RowShrinker::writeTargetRow() {
    auto* out = reinterpret_cast<uint32_t*>(target_ + static_cast<size_t>(targetRow_) * static_cast<size_t>(targetStride_));
    for (int x = 0; x < targetWidth_; ++x) {
        const float* channels = &sum_[static_cast<size_t>(x) * 4];
        // Premultiplied: no colour above its alpha, rounding included.
        const uint32_t alpha = channelOf(channels[0], 0);
        auto colour = [&](float value, int shift) { return std::min(channelOf(value, 0), alpha) << shift; };
        out[x] = (alpha << 24) | colour(channels[1], 16) | colour(channels[2], 8) | colour(channels[3], 0);
    }
    std::fill(sum_.begin(), sum_.end(), 0.0f);
    ++targetRow_;
}

}  // namespace pf
