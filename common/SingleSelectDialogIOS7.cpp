/*
 * Draws a list in which one number decides the tick: tickRow stores the row and reloads the table,
 * and the cells asked for by that reload compare their own row with it.
 */
#include "common/SingleSelectDialogIOS7.h"

#include "common/QVCommon.h"

#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace qv {

std::shared_ptr<SingleSelectDialogIOS7> SingleSelectDialogIOS7::create() {
    std::shared_ptr<SingleSelectDialogIOS7> dialog(new SingleSelectDialogIOS7());
    dialog->attachTable();
    return dialog;
}

std::shared_ptr<pf::TableViewCell> SingleSelectDialogIOS7::cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) {
    std::shared_ptr<pf::TableViewCell> cell = cellFor(table, "SingleSelectDialogIOS7Cell", false);
    const int64_t row = indexPath.row;
    // Both states are written, so a reused cell cannot keep an old tick; −1 matches no row.
    tickOf(*cell)->setSelected(row == selectIndex_);
    if (row < static_cast<int64_t>(dataArrayQV_.size())) {
        showEntry(*cell, dataArrayQV_[static_cast<size_t>(row)], QVCommon::dynamicWhiteColor());
    }
    return cell;
}

void SingleSelectDialogIOS7::tickRow(int64_t row) {
    selectIndex_ = row;
    tableview_->reloadData();
}

}  // namespace qv
