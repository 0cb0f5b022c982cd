#pragma once
// The list of the user's net-print registrations, opened from the account information screen:
// one 84-point row per registration (print number, or "cannot print" with the code; file name;
// registration and end dates) with a delete button. A row whose code is 0 opens its thumbnail
// grid. The list reloads from the server on every appearance unless the user comes back from
// the grid or the preview, and always with the refresh button; deleting asks first and reloads
// whatever the result. Reloads and deletions are synchronous requests inside the activity
// overlay. Main thread only.

#include "screens/QVViewController.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pf {
class Button;
class TableView;
}  // namespace pf

namespace qv {

class NetPrintInfo;

class NetPrintInfoListViewController : public QVViewController,
                                       public pf::TableViewDataSource,
                                       public pf::TableViewDelegate {
public:
    static constexpr int64_t kDeleteAlertTag = 1;
    static constexpr double kDeleteDelaySeconds = 0.01;

    static std::shared_ptr<NetPrintInfoListViewController> create();

    void refreshData();
    void refreshView();
    void refreshDataAndView();
    // The delete button of a row: asks before deleting its registration (nothing for an empty key).
    void optionClick(const pf::Button& button);
    void deleteItem(const std::string& key);
    void alertViewTag(int64_t tag, int64_t buttonIndex);

    void loadView() override;
    void viewWillAppear(bool animated) override;

    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

    const std::shared_ptr<pf::TableView>& tableView() const { return tableView_; }
    const std::vector<std::shared_ptr<NetPrintInfo>>& dataArray() const { return dataArray_; }
    const std::string& delItemId() const { return delItemId_; }

private:
    NetPrintInfoListViewController() = default;
    std::weak_ptr<NetPrintInfoListViewController> weakSelf();
    void reloadFromServer();

    std::string delItemId_;
    std::shared_ptr<pf::TableView> tableView_;
    std::vector<std::shared_ptr<NetPrintInfo>> dataArray_;
};

}  // namespace qv
