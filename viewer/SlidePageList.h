#pragma once
// The slide viewer's pages as its downloads see them: copies of the working list's records in
// page order, replaced whole by the screen whenever the list changes (a page moved, pages
// added, a save). The downloads read them on their own threads, so the screen's records are
// never shared with them. Thread-safe: one mutex.

#include "storage/opening/PdfInfoModel.h"
#include "storage/opening/SlideListFile.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace qv {

class SlidePageList {
public:
    void set(const SlideListFile::Slides& slides);
    // A copy of the record at that place; nothing outside the list.
    std::optional<PdfInfoModel> at(int64_t index) const;
    int64_t size() const;

private:
    mutable std::mutex mutex_;
    std::vector<PdfInfoModel> pages_;
};

}  // namespace qv
