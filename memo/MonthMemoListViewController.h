#pragma once
// The memos of a month chosen in the year and month lists: no header, no search, no footer,
// titled with the month's short name and the year. Main thread only.

#include "memo/MemoListViewController.h"

#include <string>

namespace qv {

class MonthMemoListViewController : public MemoListViewController {
public:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // The listing keys of the chosen year and month folders.
    std::string selectYear;
    std::string selectMonth;

protected:
    void addTableFooter() override {}
};

}  // namespace qv
