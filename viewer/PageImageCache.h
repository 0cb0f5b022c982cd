#pragma once
// The page viewer frame's small cache of page images around the current page: page index →
// image. Thread-safe: one mutex guards the map; the trim copies the keys first, then removes
// each far key under the lock, so stores still running may add a page the next trim removes.

#include "platform/graphics/Image.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace qv {

class PageImageCache {
public:
    // Pages kept on each side of the current one by a trim.
    static constexpr int64_t kKeptDistance = 2;

    std::optional<pf::Image> cachedImageAtIndex(int64_t index) const;
    // A null image is not cached.
    void cacheImage(const pf::Image& image, int64_t index);
    // clearCachedImageAwayFromIndex:
    void clearCachedImageAwayFromIndex(int64_t index);
    // The page at that index changed (the slide viewer moved, added or saved pages).
    void removeImageAtIndex(int64_t index);
    std::vector<int64_t> keys() const;

private:
    mutable std::mutex mutex_;
    std::map<int64_t, pf::Image> images_;
};

}  // namespace qv
