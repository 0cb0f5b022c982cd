#pragma once
// The memo row of the older memo screens: a QVBinderViewCell under its own identifier, with
// labels the screen's width less 30 wide, the option button at x 280, and the frames a cell
// got when it was made kept when it is reused. No screen uses it today. Main thread only.

#include "memo/QVBinderViewCell.h"

namespace qv {

class QVBinderMemoCell : public QVBinderViewCell {
public:
    static constexpr const char* kMemoReuseIdentifier = "QVBinderMemoCell_TYPE_PHONE_IN_OUT";

    QVBinderMemoCell() : QVBinderViewCell(kMemoReuseIdentifier) {}

    static std::shared_ptr<QVBinderMemoCell> folderListCellFromTableView(pf::TableView& table, const std::string& time,
                                                                         const std::string& nameAndPhone,
                                                                         const std::string& accessImageName,
                                                                         OptionAction action, int64_t btnTag);

protected:
    Frames framesFor(double tableWidth) const override;
    bool relayoutsWhenReused() const override { return false; }
};

}  // namespace qv
