#pragma once
// The month calendar: the month header (arrows and title) in the navigation bar, the weekday
// band, six weeks of day cells Monday first with today's picture, morning and afternoon marks
// and the cursor on the selected day, the selected day's label and its events below. The
// month, the selected day, today and the marks live in the data hub (CalendarMonthModel); the
// screen decides when the hub loads from the server, in which order, and what the person is
// told. The year and month picker is an overlay the screen adds to the window once, when its
// views are made, and removes when it is released.
//
// Loads (synchronous, under the activity overlay, the main loop turning):
//   appearance (hub's noNeedRefresh NO or saveSucceed YES): events, month marks; combined alert
//   month change: month marks (alert) → grid → header → events (alert) and the day's log
//   day change: grid → events (alert) and the day's log
// Result alerts of one load: 1, 4, 9, 17 nothing; 3 the network alert; else get_event_failed.
// Main thread only; registers itself with the application delegate (weakly).

#include "calendar/CalendarEventViewDelegate.h"
#include "calendar/TqScrollView.h"
#include "config/CalendarMonthModel.h"
#include "screens/DateFolderJump.h"
#include "screens/QVViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class Button;
class ImageView;
class Label;
class SegmentedControl;
class TableView;
class View;
}  // namespace pf

namespace qv {

class CalendarDataManager;
class CalendarDayButton;

class CalendarViewController : public QVViewController,
                               public CalendarDelegate,
                               public CalendarEventViewDelegate,
                               public pf::TableViewDataSource,
                               public pf::TableViewDelegate {
public:
    static constexpr int64_t kWeekdayTagFirst = 3330;  // Monday; Sunday is 3336
    static constexpr int64_t kMenuSheetTag = 1900;
    static constexpr int64_t kMenuNewEvent = 0;
    static constexpr int64_t kMenuToday = 1;
    static constexpr int64_t kMenuAlbum = 4;
    static constexpr int64_t kMenuRecorder = 5;
    static constexpr int64_t kMenuMemo = 6;
    static constexpr int64_t kMenuWeek = 7;
    // The date folders' roots on the server, below which the jumps open "yyyy/MM/dd".
    static constexpr std::string_view kPhotosRoot = "/FOLDER/Photos";
    static constexpr std::string_view kMemoRoot = "/FOLDER/Memo";
    static constexpr std::string_view kRecorderRoot = "/FOLDER/Recorder";
    // The option the date folder's record carries to its screen.
    static constexpr std::string_view kJumpFromCalendarKey = "isJumpFromCalendar";
    static constexpr int64_t kMenuEventList = 2;
    static constexpr int64_t kMenuLogList = 3;
    static constexpr double kHeaderArrowWidth = 42;
    static constexpr double kHeaderTitleWidth = 120;
    // The picker's prompt band and strip.
    static constexpr double kPickerBandTop = 176;
    static constexpr double kPickerStripTop = 200;
    static constexpr const char* kPickerAnimation = "SHOW YEAR DATE";
    static constexpr double kPickerFadeSeconds = 0.5;

    CalendarViewController();
    ~CalendarViewController() override;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // ---- the person's actions
    void toggleCalendarButton(CalendarDayButton& cell);
    // The month header's segment: 0 the month before, 1 the picker, 2 the month after.
    void changeYearMonth(int64_t segment);
    void goToday();
    void menuAction();
    // The menu's entries by index (the tag is not read): 0 the editor for a new event, 1 today,
    // 2 and 3 the day pages on the events and on the log, 4 the photo, 5 the recording and 6
    // the memo folder of the selected day, 7 the weekly list; an index outside 0-7 does nothing.
    void actionSheetTag(int64_t tag, int64_t buttonIndex);
    // Whether the server has switched the calendar off (with the alert when the edition shows
    // one).
    bool checkDisabled() const;
    // The editor for a new event on the selected day, unless the calendar is switched off.
    void addCurrentDayEvent();
    // The selected day's folder of photos, memos or recordings: the folder screen pushed, then
    // opened at "<root>/yyyy/MM/dd" (the screen reports its own failures). Nothing when the
    // room of that screen installed no jump. The hub's flags stay as they are.
    void goAlbum();
    void goMemo();
    void goRecorder();
    // The weekly list of the selected day's week (the hub's noNeedRefresh NO: the calendar
    // reloads when shown again).
    void goWeekEventList();
    // The day pages of the selected day on page 0 (the activity log) or 1 (the events); the
    // hub's noNeedRefresh YES. The menu's two entries ask checkDisabled first.
    void goEventLogList(size_t page);
    void goLogList();
    void goEventList();

    // ---- the picker
    void closeChangeYearMonth();
    void changeYearMonthOver(int64_t pageIndex) override;

    // ---- redraws
    void refreshEventView();
    void refreshYearMonth();
    void refreshEventTitle();
    void refreshImageFromRegion();
    void needRefreshWhenExitCalendarEventView() override { isNeedRefresh_ = true; }

    // ---- the event list
    int64_t numberOfSectionsInTableView(pf::TableView& table) override;
    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    // Any row, the "label_none_event" row included, opens the events page of the day.
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

    // The alert one load's result asks for ("Network Error", "warning" or nothing).
    static void showResultAlert(int64_t result);

    // ---- what tests and the walk look at
    const CalendarMonthModel::DayButtons& dicdailyBtn() const { return dicdailyBtn_; }
    std::shared_ptr<CalendarDayButton> cellAt(int64_t index) const;
    const std::shared_ptr<pf::SegmentedControl>& segmentedControl() const { return segmentedControl_; }
    const std::shared_ptr<pf::Label>& eventTitle() const { return eventTitle_; }
    const std::shared_ptr<pf::TableView>& eventList() const { return eventList_; }
    std::shared_ptr<pf::ImageView> weekdayView(int64_t column) const;
    int32_t curTRegion() const { return curTRegion_; }
    const std::string& viewID() const { return viewID_; }
    bool isNeedRefresh() const { return isNeedRefresh_; }
    const std::shared_ptr<pf::View>& datePickerBack() const { return datePickerBack_; }
    const std::shared_ptr<TqScrollView>& datePickView() const { return datePickView_; }
    const std::shared_ptr<pf::Button>& dateClose() const { return dateClose_; }

private:
    void initialize();
    // The hub refills the 42 cells (today from the clock); no request.
    void redrawGrid();
    std::shared_ptr<CalendarViewController> self();
    void buildMonthHeader();
    void buildWeekdayHeader(double side, double left);
    void buildDayCells(double side, double left);
    void buildEventViews();
    void buildPicker();
    void openPicker();
    void fadePicker(double from, double to);
    // The month has changed in the hub: marks, grid, header, the day's events.
    void afterMonthChange();
    void reloadOnAppearance();
    void moveCursorTo(int64_t index);
    void goDateFolder(DateFolderKind kind, std::string_view root);
    std::vector<std::shared_ptr<class CalendarEventInfo>> events() const;
    static std::shared_ptr<CalendarDataManager> hub();

    bool initialized_ = false;
    std::string viewID_;
    CalendarMonthModel::DayButtons dicdailyBtn_;
    std::map<std::string, std::shared_ptr<pf::ImageView>> dicdayTitle_;
    std::shared_ptr<pf::View> dayTitleBack_;
    std::shared_ptr<pf::SegmentedControl> segmentedControl_;
    std::shared_ptr<pf::Label> eventTitle_;
    std::shared_ptr<pf::TableView> eventList_;
    int32_t curTRegion_ = 0;
    bool isNeedRefresh_ = false;
    std::shared_ptr<pf::View> datePickerBack_;
    std::shared_ptr<pf::View> dateTransit_;
    std::shared_ptr<pf::View> dateTitleBack_;
    std::shared_ptr<pf::Label> dateTitleText_;
    std::shared_ptr<pf::Button> dateClose_;
    std::shared_ptr<TqScrollView> datePickView_;
    std::vector<pf::ScopedObserver> observers_;
};

}  // namespace qv
