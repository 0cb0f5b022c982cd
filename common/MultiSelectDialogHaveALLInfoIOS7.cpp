/*
 * Builds the two-line cells of a select-all list. Row 0 is the select-all row and row k shows
 * entry k - 1, with its caption taken from `infoArray_` and its scrolling text from `dataArrayQV_`
 * at the same index. A cell is built once by makeInfoCell and then reused for either kind of row,
 * so cellForRowAtIndexPath sets the frames and the hidden state on both paths.
 */
#include "common/MultiSelectDialogHaveALLInfoIOS7.h"

#include "common/QVCommon.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace qv {

namespace {
constexpr const char* kMultiSelectInfoCellIdentifier = "MultiSelectDialogHaveALLInfoIOS7Cell";
constexpr double kLineHeight = 22;
constexpr pf::Rect kCaptionFrame{44, 0, 236, kLineHeight};
constexpr pf::Rect kSelectAllFrame{44, 0, 236, 44};
constexpr pf::Rect kScrollFrame{44, kLineHeight, 236, kLineHeight};
constexpr pf::Size kMeasureBox{100000, 10000};
}  // namespace

std::shared_ptr<MultiSelectDialogHaveALLInfoIOS7> MultiSelectDialogHaveALLInfoIOS7::create() {
    // The constructor is private, so std::make_shared cannot be used here. The table is attached
    // once a shared pointer owns the dialog, because makeInfoCell calls shared_from_this, which
    // needs that owner.
    std::shared_ptr<MultiSelectDialogHaveALLInfoIOS7> dialog(new MultiSelectDialogHaveALLInfoIOS7());
    dialog->attachTable();
    return dialog;
}

std::shared_ptr<pf::TableViewCell> MultiSelectDialogHaveALLInfoIOS7::makeInfoCell() {
    std::shared_ptr<pf::TableViewCell> cell = makeCell(kMultiSelectInfoCellIdentifier, false, kLineHeight);
    auto scroll = std::make_shared<pf::ScrollView>(kScrollFrame);
    scroll->setTag(kScrollTag);
    scroll->setDelegate(std::dynamic_pointer_cast<pf::ScrollViewDelegate>(shared_from_this()));
    auto inner = std::make_shared<pf::Label>(pf::Rect(0, 0, kScrollFrame.width(), kLineHeight));
    inner->setTag(kInnerLabelTag);
    scroll->addSubview(inner);
    cell->contentView()->addSubview(scroll);
    return cell;
}

std::shared_ptr<pf::TableViewCell> MultiSelectDialogHaveALLInfoIOS7::cellForRowAtIndexPath(pf::TableView& table,
                                                                                          pf::IndexPath indexPath) {
    std::shared_ptr<pf::TableViewCell> cell = table.dequeueReusableCellWithIdentifier(kMultiSelectInfoCellIdentifier);
    if (!cell) cell = makeInfoCell();
    const int64_t row = indexPath.row;
    // `selectedIndexs_` is searched by table row, not by entry index, so row 0 has a tick of its
    // own.
    tickOf(*cell)->setSelected(containsRow(selectedIndexs_, row));
    auto scroll = std::dynamic_pointer_cast<pf::ScrollView>(cell->viewWithTag(kScrollTag));
    auto inner = std::dynamic_pointer_cast<pf::Label>(cell->viewWithTag(kInnerLabelTag));
    if (row == 0) {
        showSelectAllRow(*cell);
        textOf(*cell)->setFrame(kSelectAllFrame);
        scroll->setHidden(true);
        return cell;
    }
    // Row 0 has returned by now, so the subtraction cannot wrap: row 3 reads index 2 of both
    // arrays.
    const auto entry = static_cast<size_t>(row - 1);
    if (entry >= infoArray_.size()) return cell;
    showEntry(*cell, infoArray_[entry], QVCommon::dynamicWhiteColor());
    textOf(*cell)->setFrame(kCaptionFrame);
    scroll->setHidden(false);
    inner->setFont(pf::Font::systemFont(17));
    if (entry < dataArrayQV_.size()) {
        inner->setText(dataArrayQV_[entry]);
        pf::TextLayout layout;
        layout.lineBreakMode = pf::LineBreakMode::TruncateTail;
        const double measured = inner->font().boundingRect(inner->text(), kMeasureBox, layout).width();
        // The label is never narrower than the visible line: a text measuring 400 gives a content
        // width of 400 and scrolls by 164, while one measuring 100 gives 236 and has nowhere to
        // scroll. The font has to be set before this measurement.
        const double width = std::max(measured, scroll->frame().width());
        const double height = inner->frame().height();
        inner->setFrame(pf::Rect(0, 0, width, height));
        scroll->setScrollEnabled(true);
        scroll->setContentSize({width, height});
    }
    return cell;
}

}  // namespace qv
