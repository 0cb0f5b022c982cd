#pragma once
// A list dialog for exactly one entry: row k shows entry k and `selectIndex` is the ticked row
// (−1 for none). Tapping the ticked row's button keeps it ticked. On OK (index 0) the owner
// reads `selectIndex` and closes the dialog.

#include "common/ListSelectDialog.h"

#include <cstdint>
#include <memory>

namespace qv {

class SingleSelectDialogIOS7 : public ListSelectDialog {
public:
    static std::shared_ptr<SingleSelectDialogIOS7> create();

    int64_t selectIndex() const { return selectIndex_; }
    void setSelectIndex(int64_t row) { selectIndex_ = row; }

    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

private:
    SingleSelectDialogIOS7() = default;
    void tickRow(int64_t row) override;

    int64_t selectIndex_ = -1;
};

}  // namespace qv
