#pragma once
// The recycling of page views shared by the viewer frame and the thumbnail strip: page views
// whose index left the visible range go to the recycled set (unless a cross-fade makes them
// unreusable), and each index of the range without a view gets a recycled or new one,
// configured and added to the row. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

namespace pf {
class View;
}

namespace qv {

class ImageScrollView;

class PageViewTiling {
public:
    using Views = std::set<std::shared_ptr<ImageScrollView>>;

    PageViewTiling() = delete;

    // `first`…`last` inclusive (empty when last < first).
    static void tile(Views& visible, Views& recycled, int64_t first, int64_t last, pf::View& row,
                     const std::function<std::shared_ptr<ImageScrollView>(uint64_t)>& make,
                     const std::function<void(ImageScrollView&, uint64_t)>& configure);
};

}  // namespace qv
