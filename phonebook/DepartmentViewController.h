#pragma once
// The departments a companion is chosen from ("word_department_select"): the hub's share
// folders as they were when the list was made, 44 points a row. A tap pushes the user list of
// that department. Pushed over a CompanionPickTarget (the calendar's companion picker, through
// CompanionPickSeam). Portrait only; main thread only.

#include "platform/ui/TableViewController.h"

#include <memory>
#include <string_view>
#include <vector>

namespace qv {

class CalendarLogDirectoryInfo;

class DepartmentViewController : public pf::TableViewController {
public:
    static constexpr std::string_view kReuseIdentifier = "DepartmentCell";
    static constexpr double kRowHeight = 44;

    // init
    static std::shared_ptr<DepartmentViewController> create();

    unsigned supportedInterfaceOrientations() const override;
    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

    const std::vector<std::shared_ptr<CalendarLogDirectoryInfo>>& tableViewDataSource() const { return tableViewDataSource_; }

private:
    DepartmentViewController() = default;

    std::vector<std::shared_ptr<CalendarLogDirectoryInfo>> tableViewDataSource_;
};

}  // namespace qv
