/*
 * Keeps a reference list beside an editable copy, so that unsaved changes can be told and saved.
 * load fills both, edits touch the working list, and saved makes the edited state the new
 * reference. Because the copies are deep, a record can be changed without changing its counterpart
 * in the other list.
 */
#include "viewer/SlideWorkingLists.h"

#include <algorithm>

namespace qv {

SlideWorkingLists::Slides SlideWorkingLists::createArrayPdfInfoModelEdit(const Slides& slides) {
    Slides copies;
    copies.reserve(slides.size());
    for (const auto& slide : slides) {
        // Empty slots are left out and the index counts copies: for A, empty, B the copies get 0
        // and 1.
        if (!slide) continue;
        auto copy = std::make_shared<PdfInfoModel>(*slide);
        copy->imagePathSlide = static_cast<int64_t>(copies.size());
        copies.push_back(std::move(copy));
    }
    return copies;
}

void SlideWorkingLists::load(const Slides& reference) {
    original_ = reference;
    edit_ = createArrayPdfInfoModelEdit(reference);
}

std::shared_ptr<PdfInfoModel> SlideWorkingLists::pageModel(const std::string& sourcePath, int64_t pageIndex) const {
    for (const auto& slide : edit_) {
        if (slide->fullPathPDF == sourcePath && slide->indexPageNo == pageIndex) return slide;
    }
    return nullptr;
}

int64_t SlideWorkingLists::getLastSlideNum() const {
    int64_t last = -1;
    for (const auto& slide : edit_) last = std::max(last, slide->slideNum);
    // Numbers 0, 3 and 5 give 6: gaps are not refilled, so an added page sorts after the present
    // ones.
    return std::max<int64_t>(0, last + 1);
}

bool SlideWorkingLists::canShowSlideExitDialog() const {
    // Equal sizes also keep the loop below within both lists.
    if (edit_.size() != original_.size()) return true;
    for (size_t i = 0; i < edit_.size(); ++i) {
        if (!PdfInfoModel::isSamePdfInfoModel(edit_[i].get(), original_[i].get())) return true;
    }
    return false;
}

bool SlideWorkingLists::toggle(const PdfInfoModel& page) {
    if (const auto present = pageModel(page.fullPathPDF, page.indexPageNo)) {
        // pageModel returns a pointer held in edit_, so find succeeds and erase gets a valid
        // position.
        edit_.erase(std::find(edit_.begin(), edit_.end(), present));
        return false;
    }
    auto added = std::make_shared<PdfInfoModel>(page);
    // The number is taken before the record is appended, or the slideNum copied from the page
    // would count towards the maximum.
    added->slideNum = getLastSlideNum();
    added->isSelected = true;
    added->isImagePIC = false;
    edit_.push_back(std::move(added));
    return true;
}

SlideWorkingLists::Slides SlideWorkingLists::arrayForSlideSave2() const {
    Slides slides = SlideListFile::renumbered(edit_);
    std::sort(slides.begin(), slides.end(), [](const auto& a, const auto& b) { return a->slideNum < b->slideNum; });
    return slides;
}

void SlideWorkingLists::saved(bool dropUnselected) {
    // Unselected records must go before the copy is made, or the new reference would bring them
    // back into the comparison.
    if (dropUnselected) std::erase_if(edit_, [](const auto& slide) { return !slide->isSelected; });
    original_ = createArrayPdfInfoModelEdit(edit_);
}

}  // namespace qv
