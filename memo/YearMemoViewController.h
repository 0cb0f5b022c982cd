#pragma once
// The month folders of one year of the hub's current binder (December first), listed again
// each time the screen comes on; a row opens the month's memos (MonthMemoListViewController).
// A folder whose name is not a month 1–12 shows an empty row. Portrait only; main thread.

#include "memo/FormerMemoViewController.h"

#include <string>

namespace qv {

class YearMemoViewController : public FormerMemoViewController {
public:
    YearMemoViewController();

    void viewWillAppear(bool animated) override;
    void syncTable() override;
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

    // The listing key of the chosen year folder.
    std::string selectYear;
    std::string yearFolder;

protected:
    std::string rowText(const std::string& folderName) const override;
};

}  // namespace qv
