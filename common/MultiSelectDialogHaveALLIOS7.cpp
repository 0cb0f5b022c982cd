/*
 * Runs a multiple-choice list whose first row ticks or clears everything. A tap reaches tickRow,
 * which changes selectedIndexs_ and reloads the table; cellForRowAtIndexPath then sets each tick
 * from that list, so the list, not the buttons, holds the choice.
 */
#include "common/MultiSelectDialogHaveALLIOS7.h"

#include "common/QVCommon.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace qv {

namespace {
constexpr const char* kMultiSelectCellIdentifier = "MultiSelectDialogHaveALLIOS7Cell";
constexpr int64_t kSelectAllRow = 0;
}  // namespace

std::shared_ptr<MultiSelectDialogHaveALLIOS7> MultiSelectDialogHaveALLIOS7::create() {
    // The constructor is protected, so make_shared can't reach it, and attachTable needs the
    // shared pointer to exist already.
    std::shared_ptr<MultiSelectDialogHaveALLIOS7> dialog(new MultiSelectDialogHaveALLIOS7());
    dialog->attachTable();
    return dialog;
}

MultiSelectDialogHaveALLIOS7::MultiSelectDialogHaveALLIOS7() { selectedIndexs_.reserve(3); }

double MultiSelectDialogHaveALLIOS7::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
    return kRowHeight;
}

void MultiSelectDialogHaveALLIOS7::showSelectAllRow(pf::TableViewCell& cell) const {
    std::shared_ptr<pf::Label> label = textOf(cell);
    const bool allTicked = tickOf(cell)->isSelected();
    label->setText(pf::localized(allTicked ? "label_all_select_off" : "label_all_select_on"));
    label->setFont(pf::Font::boldSystemFont(17));
    cell.setBackgroundColor(pf::Color(0.5, 0.5, 0.5));
}

std::shared_ptr<pf::TableViewCell> MultiSelectDialogHaveALLIOS7::cellForRowAtIndexPath(pf::TableView& table,
                                                                                      pf::IndexPath indexPath) {
    std::shared_ptr<pf::TableViewCell> cell = cellFor(table, kMultiSelectCellIdentifier, true);
    const int64_t row = indexPath.row;
    // Set for every row because a reused cell keeps its old state, and before showSelectAllRow,
    // which picks its text from it.
    tickOf(*cell)->setSelected(containsRow(selectedIndexs_, row));
    if (row == kSelectAllRow) {
        showSelectAllRow(*cell);
    } else if (row - 1 < static_cast<int64_t>(dataArrayQV_.size())) {
        showEntry(*cell, dataArrayQV_[static_cast<size_t>(row - 1)], QVCommon::dynamicWhiteColor());
    }
    return cell;
}

void MultiSelectDialogHaveALLIOS7::tickRow(int64_t row) {
    const int64_t rows = tableview_->numberOfRowsInSection(0);
    toggleRow(selectedIndexs_, row);
    if (row != kSelectAllRow) {
        // rows includes the select-all row. With 3 entries it is 4: ticking 3 after 1 and 2 gives
        // size 3, so 0 is added. Unticking 2 from the full list also leaves size 3, and there the
        // same toggle takes 0 out, leaving 1 and 3.
        if (static_cast<int64_t>(selectedIndexs_.size()) == rows - 1) {
            toggleRow(selectedIndexs_, kSelectAllRow);
        } else if (containsRow(selectedIndexs_, kSelectAllRow)) {
            toggleRow(selectedIndexs_, kSelectAllRow);
        }
    } else if (containsRow(selectedIndexs_, kSelectAllRow)) {
        selectedIndexs_.clear();
        // Refilled from empty so that rows ticked earlier aren't listed twice.
        for (int64_t r = 0; r < rows; ++r) selectedIndexs_.push_back(r);
    } else {
        selectedIndexs_.clear();
    }
    tableview_->reloadData();
}

}  // namespace qv
