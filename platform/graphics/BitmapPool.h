#pragma once
// Bitmaps handed out again once no image holds them: a maker of picture after picture of one
// size (a movie's decoder) writes each into memory that is already mapped and warm in the caches,
// not into a fresh 8 MB of a 1080p picture, whose pages the kernel would fault in and clear
// every time. A bitmap comes back when the last Image holding it goes, on whatever thread that
// is; the pool keeps a few of the latest size and frees the rest. Images outlive the pool safely.
//
// Any thread.

#include "platform/graphics/Image.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace pf {

class BitmapPool : public std::enable_shared_from_this<BitmapPool> {
public:
    static std::shared_ptr<BitmapPool> make(size_t keep);
    ~BitmapPool();
    BitmapPool(const BitmapPool&) = delete;
    BitmapPool& operator=(const BitmapPool&) = delete;

    // An image whose bitmap `write` fills in place (nothing cleared or copied): a bitmap no image
    // holds any more when one of that size is kept, else a new one. Null for an empty size or
    // when `write` answers false.
    Image written(int pixelWidth, int pixelHeight, const Image::PixelWriter& write, double scale = 1);

private:
    explicit BitmapPool(size_t keep);
    std::unique_ptr<Image::Bitmap> take(int pixelWidth, int pixelHeight);
    void giveBack(std::unique_ptr<Image::Bitmap> bitmap);

    const size_t keep_;
    std::mutex lock_;
    std::vector<std::unique_ptr<Image::Bitmap>> kept_;  // guarded by lock_
};

}  // namespace pf
