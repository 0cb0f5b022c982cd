/*
 * Stores page images by index and trims them to the neighbourhood of one page, each access under
 * its own short lock.
 */
#include "viewer/PageImageCache.h"

#include <cstdlib>

namespace qv {

std::optional<pf::Image> PageImageCache::cachedImageAtIndex(int64_t index) const {
    std::lock_guard lock(mutex_);
    const auto found = images_.find(index);
    if (found == images_.end()) return std::nullopt;
    return found->second;
}

void PageImageCache::cacheImage(const pf::Image& image, int64_t index) {
    if (!image) return;
    std::lock_guard lock(mutex_);
    images_[index] = image;
}

void PageImageCache::clearCachedImageAwayFromIndex(int64_t index) {
    // keys() takes the non-recursive mutex itself, so it has to finish before the loop body locks.
    // With index 5, pages 3 to 7 stay.
    for (const int64_t key : keys()) {
        if (std::llabs(key - index) <= kKeptDistance) continue;
        std::lock_guard lock(mutex_);
        images_.erase(key);
    }
}

void PageImageCache::removeImageAtIndex(int64_t index) {
    std::lock_guard lock(mutex_);
    images_.erase(index);
}

std::vector<int64_t> PageImageCache::keys() const {
    std::lock_guard lock(mutex_);
    std::vector<int64_t> copy;
    for (const auto& entry : images_) copy.push_back(entry.first);
    return copy;
}

}  // namespace qv
