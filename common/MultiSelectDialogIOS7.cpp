/*
 * Fills a flat multiple-choice table in which a cell takes both its tick and its text by its own
 * row number, with no offset for a select-all row.
 */
#include "common/MultiSelectDialogIOS7.h"

#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace qv {

std::shared_ptr<MultiSelectDialogIOS7> MultiSelectDialogIOS7::create() {
    std::shared_ptr<MultiSelectDialogIOS7> dialog(new MultiSelectDialogIOS7());
    dialog->attachTable();
    return dialog;
}

std::shared_ptr<pf::TableViewCell> MultiSelectDialogIOS7::cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) {
    std::shared_ptr<pf::TableViewCell> cell = cellFor(table, "MultiSelectDialogIOS7Cell", false);
    const int64_t row = indexPath.row;
    tickOf(*cell)->setSelected(containsRow(selectedIndexs_, row));
    if (row < static_cast<int64_t>(dataArrayQV_.size())) {
        showEntry(*cell, dataArrayQV_[static_cast<size_t>(row)], pf::Color::white());
    }
    return cell;
}

void MultiSelectDialogIOS7::tickRow(int64_t row) {
    toggleRow(selectedIndexs_, row);
    // The cells hold no selection of their own, so the reload is what makes them read the changed
    // list again.
    tableview_->reloadData();
}

}  // namespace qv
