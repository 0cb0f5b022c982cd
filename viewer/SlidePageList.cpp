/*
 * Hands out copies of page records, so a reader's record stays whole when the list is replaced.
 */
#include "viewer/SlidePageList.h"

namespace qv {

void SlidePageList::set(const SlideListFile::Slides& slides) {
    std::vector<PdfInfoModel> pages;
    pages.reserve(slides.size());
    // An empty slot becomes a default record instead of being skipped, which keeps later pages at
    // their index.
    for (const auto& slide : slides) pages.push_back(slide ? *slide : PdfInfoModel());
    // The copying is done before locking, so readers wait only for the move.
    std::lock_guard lock(mutex_);
    pages_ = std::move(pages);
}

std::optional<PdfInfoModel> SlidePageList::at(int64_t index) const {
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<int64_t>(pages_.size())) return std::nullopt;
    return pages_[static_cast<size_t>(index)];
}

int64_t SlidePageList::size() const {
    std::lock_guard lock(mutex_);
    return static_cast<int64_t>(pages_.size());
}

}  // namespace qv
