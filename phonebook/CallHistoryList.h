#pragma once
// One of the two call histories, the first tabs of the phone-book tab bar: the hub's one call
// list (HubListCaches::phoneOutArray, newest first) narrowed to one direction, 60 points a row
// (QVCallHistoryListCell: time, then name and number). PhoneOutViewController and
// PhoneInViewController are this list with their Direction.
//
// Each list built loads the call history from the server once, on its first appearance (the
// hub's flag of the list is cleared when the table is built and set before the load), queued on
// the main queue after the screen appeared so that it is drawn first; the load is synchronous
// under the overlay. Later appearances only refilter the hub's list, so a call placed from
// another tab shows at once. With the phone book and groups switched off by the server nothing
// is asked and nothing said.
//
// A tap on a row with a number asks to call back (confirm button: the number without blanks;
// alert tag 300); the call goes through the edition's call methods with no delegate.
// Portrait only; main thread only.

#include "config/PhoneCallAppsDelegate.h"
#include "screens/QVViewController.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class TableView;
}  // namespace pf

namespace qv {

class CalendarDataManager;
class PhoneOutItem;

class CallHistoryList : public QVViewController,
                        public pf::TableViewDataSource,
                        public pf::TableViewDelegate,
                        public PhoneCallAppsDelegate {
public:
    static constexpr int64_t kCallBackTag = 300;
    static constexpr double kRowHeight = 60;

    // What tells the two lists apart.
    struct Direction {
        int64_t logType;
        std::string_view titleKey;
        std::string_view tabImage;
        std::string_view selectedTabImage;
        std::string_view rowIcon;
        // The hub's flag: this list has loaded since it was built.
        std::atomic<bool> CalendarDataManager::*loaded;
    };

    const Direction& direction() const { return direction_; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // Loads from the server unless done since the list was built; rebuilds the rows.
    void loadArray();
    void refreshData();
    void refreshView();
    void backToHome();
    // The call-back confirmation (tag 300): any button but the cancel button (-1) calls.
    void alertViewTag(int64_t tag, int64_t didDismissWithButtonIndex);
    void callPhoneFinish() override;

    // ---- table
    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

    // ---- state, for the tests and the walk
    const std::vector<std::shared_ptr<PhoneOutItem>>& dataArray() const { return dataArray_; }
    const std::shared_ptr<PhoneOutItem>& currentItem() const { return currentItem_; }
    const std::shared_ptr<pf::TableView>& tableView() const { return tableView_; }
    // "%@  %@": the name and the number joined by two blanks.
    static std::string nameAndNumber(const PhoneOutItem& call);
    // The number as the call-back dials it: every blank (" ") removed.
    static std::string dialledNumber(const PhoneOutItem& call);

protected:
    explicit CallHistoryList(const Direction& direction);

private:
    std::weak_ptr<CallHistoryList> weakSelf();

    const Direction& direction_;
    std::shared_ptr<pf::TableView> tableView_;
    std::vector<std::shared_ptr<PhoneOutItem>> dataArray_;
    std::shared_ptr<PhoneOutItem> currentItem_;
};

}  // namespace qv
