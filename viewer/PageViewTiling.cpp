/*
 * Matches the set of visible page views to an index range in two passes: views outside it are
 * retired first, so that the second pass can reuse them for indexes that have none.
 */
#include "viewer/PageViewTiling.h"

#include "viewer/ImageScrollView.h"

#include <algorithm>

namespace qv {

void PageViewTiling::tile(Views& visible, Views& recycled, int64_t first, int64_t last, pf::View& row,
                          const std::function<std::shared_ptr<ImageScrollView>(uint64_t)>& make,
                          const std::function<void(ImageScrollView&, uint64_t)>& configure) {
    for (auto it = visible.begin(); it != visible.end();) {
        const auto index = static_cast<int64_t>((*it)->index());
        // An unreusable view outside the range stays in both the visible set and the row.
        if ((index < first || index > last) && !(*it)->nonreusable()) {
            recycled.insert(*it);
            (*it)->removeFromSuperview();
            it = visible.erase(it);
        } else {
            ++it;
        }
    }
    for (int64_t index = first; index <= last; ++index) {
        const auto at = static_cast<uint64_t>(index);
        if (std::any_of(visible.begin(), visible.end(), [at](const auto& view) { return view->index() == at; })) continue;
        std::shared_ptr<ImageScrollView> view;
        if (!recycled.empty()) {
            view = *recycled.begin();
            recycled.erase(recycled.begin());
        } else {
            view = make(at);
        }
        // Nothing here gives a recycled view its new index, so configure has to, or the next call
        // would not find the page by its index.
        configure(*view, at);
        row.addSubview(view);
        visible.insert(view);
    }
}

}  // namespace qv
