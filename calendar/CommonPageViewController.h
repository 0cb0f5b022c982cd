#pragma once
// The base of the two day pages (the day's activity log and its schedule events) that
// EventLogTabBarController holds as tabs: the page's table and its rows (dataArray, one record
// per row), the page's identity in the pair and a slot for a SwipeToolView (the day pages
// leave it empty, so showing and hiding it does nothing).
//
// The title and the bar buttons go on the container, whose navigation item the navigation bar
// shows: every appearance titles it with the day ("Jan. 5" outside a Japanese locale, else
// "custom_month_day" with month and day) and gives it the "button_back" button, which runs
// the shown page's goBack. Table defaults: one section, a row per record, 60 points a row, an
// empty plain cell, a selection that does nothing. Main thread only.

#include "calendar/SwipeToolDelegate.h"
#include "screens/QVViewController.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pf {
class NavigationItem;
class TableView;
}  // namespace pf

namespace qv {

class CalendarDataManager;
class CalendarLogInfo;
class HubListCaches;
class SwipeToolView;

class CommonPageViewController : public QVViewController,
                                 public SwipeToolDelegate,
                                 public pf::TableViewDataSource,
                                 public pf::TableViewDelegate {
public:
    static constexpr double kRowHeight = 60;
    static constexpr int64_t kTabTag = 2;
    static constexpr int64_t kPagesInPair = 2;

    // The page's place in the pair and its neighbours' route names.
    struct Identity {
        const char* titleKey;
        const char* tabImage;
        int64_t pageIndex;
        const char* leftPageUrl;
        const char* rightPageUrl;
    };

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Portrait only, as the container.
    unsigned supportedInterfaceOrientations() const override;

    // Hides the swipe view; each page extends it to leave the container.
    virtual void goBack();
    // The swipe hook: nothing here, and neither day page acts on it.
    void pageChanged(bool toLeft) override;
    // Hook; nothing.
    virtual void didSelectObject(const std::shared_ptr<CalendarLogInfo>& record, pf::IndexPath indexPath);

    // The day of the page, for the title (1-based month).
    void setCurrentMonthDay(int64_t month, int64_t day);
    int64_t currentMonth() const { return currentMonth_; }
    int64_t currentDay() const { return currentDay_; }
    // The title of the day's pages (above).
    static std::string dayTitle(int64_t month, int64_t day);

    // ---- table defaults
    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

    // ---- what tests and the walk look at
    const std::vector<std::shared_ptr<CalendarLogInfo>>& dataArray() const { return dataArray_; }
    const std::shared_ptr<pf::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<SwipeToolView>& toolbar() const { return toolbar_; }
    int64_t totalPage() const { return totalPage_; }
    int64_t pageIndex() const { return pageIndex_; }
    const std::string& leftPageUrl() const { return leftPageUrl_; }
    const std::string& rightPageUrl() const { return rightPageUrl_; }

protected:
    CommonPageViewController() = default;
    // Once per page: the identity above and the tab item.
    void initialize(const Identity& identity);
    // The record of a row inside dataArray; nullptr for any other row.
    std::shared_ptr<CalendarLogInfo> recordAt(pf::IndexPath indexPath) const;
    static std::shared_ptr<CalendarDataManager> hub();
    // The hub's lists of the day (nullptr without a hub or lists).
    static std::shared_ptr<HubListCaches> dayLists();
    // The container's navigation item, where the bar shows this page's buttons.
    pf::NavigationItem* containerItem();
    // Pops the container from its navigation controller, animated.
    void leaveContainer();

    std::vector<std::shared_ptr<CalendarLogInfo>> dataArray_;

private:
    void showToolbar(bool shown);

    bool initialized_ = false;
    int64_t totalPage_ = 0;
    int64_t pageIndex_ = 0;
    std::string leftPageUrl_;
    std::string rightPageUrl_;
    std::shared_ptr<SwipeToolView> toolbar_;
    std::shared_ptr<pf::TableView> tableView_;
    int64_t currentMonth_ = 1;
    int64_t currentDay_ = 1;
};

}  // namespace qv
