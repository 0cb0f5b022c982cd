#pragma once
// Shrinks a picture fed to it row by row, without ever holding it whole: each target pixel is
// the average of the source area it covers (premultiplied ARGB32, native endian, as Image's
// bitmaps keep them), partly covered source pixels counted by the share they cover. Any ratio
// from 1:1 down works, the same or different across and down. Private to the graphics module.

#include <cstdint>
#include <vector>

namespace pf {

class RowShrinker {
public:
    // Target rows land in `target`, `targetStride` bytes apart. Each target side is at least 1
    // and at most its source side.
    RowShrinker(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight, uint8_t* target,
                int targetStride);

    // The next source row, `sourceWidth` pixels; rows come in order, top to bottom.
    void addRow(const uint32_t* row);
    // Source rows taken so far.
    [[nodiscard]] int rowsAdded() const { return sourceRow_; }

private:
    struct Share {
        int source;
        float weight;  // the part of the target pixel this source pixel covers
    };
    void shrinkAcross(const uint32_t* row);
    void accumulate(float weight);
    void writeTargetRow();

    int sourceHeight_;
    int targetWidth_;
    int targetHeight_;
    uint8_t* target_;
    int targetStride_;
    // Per target column, its shares: columnShares_[begin_[x] … begin_[x + 1]).
    std::vector<Share> columnShares_;
    std::vector<int> begin_;
    std::vector<float> across_;  // the current source row shrunk across: blue, green, red, alpha a pixel
    std::vector<float> sum_;     // the current target row's weighted sum of such rows
    int sourceRow_ = 0;
    int targetRow_ = 0;
};

}  // namespace pf
