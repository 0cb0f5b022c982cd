/*
 * Lends pixel memory to images and takes it back when the last holder lets go. written gets a
 * bitmap from take, has the caller fill it and wraps it in a shared pointer whose deleter calls
 * giveBack. The deleter refers to the pool weakly, so images do not keep the pool alive.
 */
#include "platform/graphics/BitmapPool.h"

#include "platform/graphics/ImageBitmap.h"

namespace pf {

std::shared_ptr<BitmapPool> BitmapPool::make(size_t keep) { return std::shared_ptr<BitmapPool>(new BitmapPool(keep)); }

BitmapPool::BitmapPool(size_t keep) : keep_(keep) {}

BitmapPool::~BitmapPool() = default;

Image BitmapPool::written(int pixelWidth, int pixelHeight, const Image::PixelWriter& write, double scale) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return {};
    std::unique_ptr<Image::Bitmap> bitmap = take(pixelWidth, pixelHeight);
    if (!write(bitmap->pixels.data(), bitmap->stride)) {
        giveBack(std::move(bitmap));
        return {};
    }
    // The last image to let go hands the bitmap back, or frees it once the pool is gone.
    std::weak_ptr<BitmapPool> pool = weak_from_this();
    std::shared_ptr<const Image::Bitmap> shared(bitmap.release(), [pool](const Image::Bitmap* done) {
        std::unique_ptr<Image::Bitmap> owned(const_cast<Image::Bitmap*>(done));
        if (auto alive = pool.lock()) alive->giveBack(std::move(owned));
    });
    return Image::fromBitmap(std::move(shared), scale);
}

std::unique_ptr<Image::Bitmap> BitmapPool::take(int pixelWidth, int pixelHeight) {
    {
        std::lock_guard lock(lock_);
        // Bitmaps of another size are freed on the way to a match: with three of 640×480 kept, a
        // request for 1920×1080 drops all three and allocates a new one.
        while (!kept_.empty()) {
            std::unique_ptr<Image::Bitmap> bitmap = std::move(kept_.back());
            kept_.pop_back();
            if (bitmap->width == pixelWidth && bitmap->height == pixelHeight) return bitmap;
        }
    }
    auto bitmap = std::make_unique<Image::Bitmap>();
    bitmap->resizeUncleared(pixelWidth, pixelHeight);
    return bitmap;
}

void BitmapPool::giveBack(std::unique_ptr<Image::Bitmap> bitmap) {
    std::lock_guard lock(lock_);
    if (kept_.size() < keep_) kept_.push_back(std::move(bitmap));
}

}  // namespace pf
