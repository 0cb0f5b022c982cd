#pragma once
// A list dialog for several entries without a select-all row: row k shows entry k, and
// `selectedIndexs` holds the ticked rows in the order they were ticked.

#include "common/ListSelectDialog.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qv {

class MultiSelectDialogIOS7 : public ListSelectDialog {
public:
    static std::shared_ptr<MultiSelectDialogIOS7> create();

    const std::vector<int64_t>& selectedIndexs() const { return selectedIndexs_; }
    void setSelectedIndexs(std::vector<int64_t> rows) { selectedIndexs_ = std::move(rows); }

    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

private:
    MultiSelectDialogIOS7() { selectedIndexs_.reserve(3); }
    void tickRow(int64_t row) override;

    std::vector<int64_t> selectedIndexs_;
};

}  // namespace qv
