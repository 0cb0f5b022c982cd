#pragma once
// The weekly list: the seven days of the selected day's week, Monday first, one table section
// a day with a coloured day header, one row an event. Arrows step a week back or forward, the
// group button switches between all events and the user's own, a row opens its event in the
// editor, a day header creates one on that day, a long press offers new, open and delete.
//
// A week's load (main thread, synchronous, under the activity overlay):
//   arrows off → the hub reads the shown week → lists spread (WeekEventLists) and shown
//   → carry-over pass on "Thread-1": reads the week before into its own lists (or takes the
//     week kept by the step forward), carries its events over, posts one main-queue task
//   → main queue: when that load is still the current one, the lists are swapped in, the
//     table reloaded and scrolled, the arrows on; a pass of an older load drops its result.
// The pass works on copies only and never waits for the main thread; its task is bound to a
// weak pointer of the screen. Released, the screen stops and joins every pass it started.
//
// Week arithmetic moves by calendar days of the device's zone, so a daylight-saving change
// never shifts a day. Main thread only, but for the pass.

#include "calendar/CalendarEventViewDelegate.h"
#include "calendar/WeekEventLists.h"

#include "platform/foundation/Date.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/TableViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class Button;
class Control;
class GestureRecognizer;
class Label;
class Thread;
class View;
}  // namespace pf

namespace qv {

class CalendarEventInfo;

class EventListViewController : public pf::TableViewController,
                                public CalendarEventViewDelegate,
                                public pf::GestureRecognizerDelegate {
public:
    using Events = WeekEventLists::Events;

    static constexpr std::string_view kPassThreadName = "Thread-1";
    static constexpr std::string_view kDisplayRangeKey = "event view for self or all";
    static constexpr int32_t kDisplayAll = 0;
    static constexpr int32_t kDisplayOwn = 1;
    static constexpr int64_t kRangeSheetTag = 0;
    static constexpr int64_t kEventMenuTag = 100;
    static constexpr int64_t kDeleteTag = 1000;
    // Long-press menu indices.
    static constexpr int64_t kMenuShow = 0;
    static constexpr int64_t kMenuEdit = 1;
    static constexpr int64_t kMenuDelete = 2;
    static constexpr int64_t kMenuNew = 3;
    static constexpr double kLongPressSeconds = 0.8;
    static constexpr double kRowHeight = 48;
    static constexpr double kHeaderHeight = 32;

    // initWithStyle: the plain table; the opener then sets the date and the weekday.
    EventListViewController();
    // Stops and joins the carry-over passes (they never wait for the main thread).
    ~EventListViewController() override;

    // The selected day at local midnight, and its place in the week (1 Monday … 7 Sunday).
    void setOriginalDate(pf::Date date) { originalDate_ = date; }
    void setWeekDay(int64_t weekDay) { weekDay_ = weekDay; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // ---- the person's actions
    void backToCalendar();
    void displayRangeSelect();
    void actionSheetTag(int64_t tag, int64_t buttonIndex);
    void lastWeekEvent();
    void nextWeekEvent();
    void didClickSection(int64_t section);
    void handleLongPress(pf::GestureRecognizer& recognizer);
    void alertViewTag(int64_t tag, int64_t buttonIndex);
    void addEvent();
    void deleteEvent();
    void needRefreshWhenExitCalendarEventView() override { isNeedRefresh_ = true; }

    // ---- loads
    // The week of `date` read, spread and shown; then the carry-over pass.
    void refreshList(pf::Date date);
    void refreshEventListTitle(pf::Date date);

    // ---- the table
    int64_t numberOfSectionsInTableView(pf::TableView& table) override;
    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForHeaderInSection(pf::TableView& table, int64_t section) override;
    double heightForFooterInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::View> viewForHeaderInSection(pf::TableView& table, int64_t section) override;
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

    // The time text of an event on a day: all day, "hh:mm-hh:mm", "hh:mm～", "～hh:mm".
    static std::string timeText(const CalendarEventInfo& event, pf::Date day);

    // ---- what tests and the walk look at
    const std::vector<Events>& tableViewDataSource() const { return lists_.all; }
    const std::vector<Events>& selfDataSource() const { return lists_.own; }
    const std::vector<Events>& shownData() const { return displayRange_ == kDisplayOwn ? lists_.own : lists_.all; }
    const std::vector<pf::Date>& dateArray() const { return dateArray_; }
    pf::Date selectedDate() const { return selectedDate_; }
    int64_t weekDay() const { return weekDay_; }
    int32_t displayRange() const { return displayRange_; }
    const std::shared_ptr<pf::Button>& leftButton() const { return leftButton_; }
    const std::shared_ptr<pf::Button>& rightButton() const { return rightButton_; }
    const std::shared_ptr<pf::Label>& titleLabel() const { return titleLabel_; }
    // Whether a carry-over pass of the current load has yet to swap its lists in.
    bool passPending() const { return passPending_; }
    // Carry-over passes whose thread has not ended yet, the current one's and older ones'.
    size_t runningPasses() const;

private:
    struct PassResult;

    std::shared_ptr<EventListViewController> self();
    std::weak_ptr<EventListViewController> weakSelf();
    void addHeaderView();
    void setArrowsEnabled(bool enabled);
    void scrollToSelectedDay();
    void startCarryOverPass();
    void addRefresh(uint64_t load, PassResult result);
    void reapFinishedPasses();
    void openEvent(const std::shared_ptr<CalendarEventInfo>& event);
    void openNewEvent(pf::Date day);
    std::shared_ptr<CalendarEventInfo> eventAt(int64_t section, int64_t row) const;
    static std::string userName();

    WeekEventLists lists_;
    std::vector<pf::Date> dateArray_;
    std::vector<Events> lastWeekEventList_;
    std::vector<pf::Date> lastWeekDateArray_;
    std::shared_ptr<pf::Button> leftButton_;
    std::shared_ptr<pf::Button> rightButton_;
    std::shared_ptr<pf::View> headerView_;
    std::shared_ptr<pf::Label> titleLabel_;
    std::shared_ptr<CalendarEventInfo> currentItem_;
    pf::Date originalDate_;
    pf::Date selectedDate_;
    int64_t weekDay_ = 1;
    int32_t displayRange_ = kDisplayAll;
    bool needScroll_ = true;
    bool isNeedRefresh_ = false;
    bool needRefreshLastWeek_ = true;
    bool passPending_ = false;
    uint64_t load_ = 0;  // the current load; a pass of another drops its result
    std::unique_ptr<pf::Thread> pass_;
    std::vector<std::unique_ptr<pf::Thread>> retiredPasses_;  // stopped, joined when done or at release
};

}  // namespace qv
