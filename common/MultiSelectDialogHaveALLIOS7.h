#pragma once
// A list dialog for several entries with a first row that ticks or clears them all. Row 0 is
// that select-all row and row k ≥ 1 shows entry k − 1; `selectedIndexs` holds the ticked row
// numbers in the order they were ticked, 0 standing for the select-all row. On OK (index 0)
// the owner reads the choice, skipping 0 and mapping k to entry k − 1, and closes the dialog.

#include "common/ListSelectDialog.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qv {

class MultiSelectDialogHaveALLIOS7 : public ListSelectDialog {
public:
    static std::shared_ptr<MultiSelectDialogHaveALLIOS7> create();

    const std::vector<int64_t>& selectedIndexs() const { return selectedIndexs_; }
    void setSelectedIndexs(std::vector<int64_t> rows) { selectedIndexs_ = std::move(rows); }

    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

protected:
    MultiSelectDialogHaveALLIOS7();
    int64_t leadingRows() const override { return 1; }
    void tickRow(int64_t row) override;
    // Text and look of the select-all row: it offers to clear when ticked, to tick all otherwise.
    void showSelectAllRow(pf::TableViewCell& cell) const;

    std::vector<int64_t> selectedIndexs_;
};

}  // namespace qv
