#pragma once
// The sort picker: a table of a header row ("word_sort_change"), a cancel row and one row per
// item, 44 points each, the item of selectedSort checked. Choosing an item tells the first
// delegate its title; the cancel row tells the second to close the picker. Main thread only.

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pf {
class TableView;
}  // namespace pf

namespace qv {

class SortSelectViewDelegate;
class SortSelectViewDelegate2;

class SortSelectView : public pf::View, public pf::TableViewDataSource, public pf::TableViewDelegate {
public:
    static constexpr double kRowHeight = 44;
    static constexpr int64_t kLabelTag = 46687;
    static constexpr const char* kCellIdentifier = "SortSelectViewControllerCell";

    // Made with its table (zero frame), of which it is the delegate and data source.
    static std::shared_ptr<SortSelectView> create(pf::Rect frame);
    explicit SortSelectView(pf::Rect frame);

    std::vector<std::string> dataArray;  // the item titles, in display order
    int64_t selectedSort = 0;
    std::weak_ptr<SortSelectViewDelegate> delegateSortSelectView;
    std::weak_ptr<SortSelectViewDelegate2> delegateSortSelectView2;
    const std::shared_ptr<pf::TableView>& tableView() const { return tableView_; }
    void setTableViewFrame(pf::Size size);

    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(pf::TableView&, pf::IndexPath) override { return false; }
    double heightForRowAtIndexPath(pf::TableView&, pf::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

private:
    std::shared_ptr<pf::TableView> tableView_;
};

}  // namespace qv
