#include "platform/graphics/RowShrinker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pf {

namespace {

// Source and target edges in one unit, exact in integers: source pixel i spans
// [i × target, (i + 1) × target), target pixel t spans [t × source, (t + 1) × source).
int64_t overlap(int64_t firstStart, int64_t firstEnd, int64_t secondStart, int64_t secondEnd) {
    return std::max<int64_t>(0, std::min(firstEnd, secondEnd) - std::max(firstStart, secondStart));
}

// The sums below hold the channels in the bitmap's byte order (blue, green, red, alpha), each
// channel's float operations the same whether four lanes do them at once or one at a time.
#if defined(__SSE2__)

__m128 channelsOf(uint32_t pixel) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(pixel));
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
}

// The pixel of four sums, premultiplied (no colour above its alpha), each channel rounded half
// away from zero as lround does: clamped in float, a half added in double (exact), truncated.
uint32_t pixelOf(__m128 channels) {
    channels = _mm_min_ps(_mm_max_ps(channels, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    const __m128d half = _mm_set1_pd(0.5);
    const __m128i low = _mm_cvttpd_epi32(_mm_add_pd(_mm_cvtps_pd(channels), half));
    const __m128i high = _mm_cvttpd_epi32(_mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(channels, channels)), half));
    __m128i words = _mm_packs_epi32(_mm_unpacklo_epi64(low, high), _mm_setzero_si128());  // b g r a, 16 bits each
    words = _mm_min_epi16(words, _mm_shufflelo_epi16(words, _MM_SHUFFLE(3, 3, 3, 3)));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

#else

// Rounded half away from zero as lround does, without its call: in double, adding a half to a
// float is exact, so the truncation rounds every float as lround would.
uint32_t channelOf(float value) {
    return static_cast<uint32_t>(static_cast<double>(std::clamp(value, 0.0f, 255.0f)) + 0.5);
}

// The four channels of a premultiplied pixel, premultiplied: no colour above its alpha.
uint32_t pixelOf(const float* channels) {
    const uint32_t alpha = channelOf(channels[3]);
    const auto colour = [alpha](float value, int shift) { return std::min(channelOf(value), alpha) << shift; };
    return (alpha << 24) | colour(channels[2], 16) | colour(channels[1], 8) | colour(channels[0], 0);
}

#endif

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

#if defined(__SSE2__)

void RowShrinker::shrinkAcross(const uint32_t* row) {
    const Share* share = columnShares_.data();
    const Share* const shares = share;
    const int* const begin = begin_.data();
    float* out = across_.data();
    for (int x = 0; x < targetWidth_; ++x, out += 4) {
        __m128 sum = _mm_setzero_ps();
        for (const Share* end = shares + begin[x + 1]; share < end; ++share) {
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(share->weight), channelsOf(row[share->source])));
        }
        _mm_storeu_ps(out, sum);
    }
}

void RowShrinker::accumulate(float weight) {
    const __m128 share = _mm_set1_ps(weight);
    const float* across = across_.data();
    for (float *sum = sum_.data(), *end = sum + sum_.size(); sum < end; sum += 4, across += 4) {
        _mm_storeu_ps(sum, _mm_add_ps(_mm_loadu_ps(sum), _mm_mul_ps(share, _mm_loadu_ps(across))));
    }
}

void RowShrinker::writeTargetRow() {
    auto* out = reinterpret_cast<uint32_t*>(target_ + static_cast<size_t>(targetRow_) * static_cast<size_t>(targetStride_));
    const float* sum = sum_.data();
    for (int x = 0; x < targetWidth_; ++x, sum += 4) out[x] = pixelOf(_mm_loadu_ps(sum));
    std::fill(sum_.begin(), sum_.end(), 0.0f);
    ++targetRow_;
}

#else

void RowShrinker::shrinkAcross(const uint32_t* row) {
    for (int x = 0; x < targetWidth_; ++x) {
        float sum[4] = {0, 0, 0, 0};
        for (int k = begin_[static_cast<size_t>(x)]; k < begin_[static_cast<size_t>(x) + 1]; ++k) {
            const Share& share = columnShares_[static_cast<size_t>(k)];
            const uint32_t pixel = row[share.source];
            for (int c = 0; c < 4; ++c) sum[c] += share.weight * static_cast<float>((pixel >> (8 * c)) & 0xFF);
        }
        std::copy(sum, sum + 4, &across_[static_cast<size_t>(x) * 4]);
    }
}

void RowShrinker::accumulate(float weight) {
    for (size_t i = 0; i < sum_.size(); ++i) sum_[i] += weight * across_[i];
}

void RowShrinker::writeTargetRow() {
    auto* out = reinterpret_cast<uint32_t*>(target_ + static_cast<size_t>(targetRow_) * static_cast<size_t>(targetStride_));
    for (int x = 0; x < targetWidth_; ++x) out[x] = pixelOf(&sum_[static_cast<size_t>(x) * 4]);
    std::fill(sum_.begin(), sum_.end(), 0.0f);
    ++targetRow_;
}

#endif

}  // namespace pf
