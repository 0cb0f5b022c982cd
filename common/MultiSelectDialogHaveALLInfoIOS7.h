#pragma once
// The select-all list dialog with two lines a row: the caption of the row (from `infoArray`)
// and, below it, the entry in a line that scrolls sideways when it is longer than the row
// (a folder path). Ticking works as in its base.
// Cells add kScrollTag, the scrolling line, and kInnerLabelTag, the label inside it.

#include "common/MultiSelectDialogHaveALLIOS7.h"

#include <memory>
#include <string>
#include <vector>

namespace qv {

class MultiSelectDialogHaveALLInfoIOS7 : public MultiSelectDialogHaveALLIOS7 {
public:
    static constexpr int64_t kScrollTag = 315;
    static constexpr int64_t kInnerLabelTag = 316;

    static std::shared_ptr<MultiSelectDialogHaveALLInfoIOS7> create();

    const std::vector<std::string>& infoArray() const { return infoArray_; }
    void setInfoArray(std::vector<std::string> captions) { infoArray_ = std::move(captions); }

    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

private:
    MultiSelectDialogHaveALLInfoIOS7() = default;
    std::shared_ptr<pf::TableViewCell> makeInfoCell();

    std::vector<std::string> infoArray_;
};

}  // namespace qv
