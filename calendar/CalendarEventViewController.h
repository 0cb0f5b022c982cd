#pragma once
// The events day page, tab 1 of EventLogTabBarController: the hub's events of the day
// (eventListArray, in the hub's order) as three-line rows (QVCalendarEventListCell). A tap
// opens the event in the editor; the option button asks what to do with it (edit or show, and
// for its owner delete); the container's right button creates a new event.
//
//   appearance ─▶ isNeedRefresh (set by the editor after a save)? ─▶ background reload
//                                                              else ─▶ rows copied from the hub
//   option ─▶ menu (tag 100) ─▶ 0 show, 1 edit ─▶ editor
//                             └▶ 2 delete ─▶ confirmation (tag 1000) ─▶ yes ─▶ DELETE ─▶ reload
//
// Background reload: the overlay up, the hub's refreshEventList on a global queue, then on the
// main queue (bound to a weak pointer; the overlay comes down even when the page has gone) the
// result's alert and the rows: 1, 4 and 9 say nothing, 3 the network alert, anything else
// (17 included) "warning" / "get_event_failed". The rows (dataArray) change only on the main
// queue, so the table never reads the hub's list while it is refilled.
//
// Delete: the hub's noNeedRefresh becomes NO, StoredEventDeletion deletes the event by its own
// path (a key that would name the whole half-day sends nothing and shows "warning" /
// "get_event_failed"; the storage facade shows its own alert on failure), and the day is
// reloaded whatever the result.
// Main thread only, but for the reload's request.

#include "calendar/CalendarEventViewDelegate.h"
#include "calendar/CommonPageViewController.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class CalendarEventInfo;

class CalendarEventViewController : public CommonPageViewController, public CalendarEventViewDelegate {
public:
    static constexpr int64_t kRowMenuTag = 100;
    static constexpr int64_t kDeleteTag = 1000;
    static constexpr int64_t kMenuShow = 0;
    static constexpr int64_t kMenuEdit = 1;
    static constexpr int64_t kMenuDelete = 2;
    static constexpr int64_t kReadOnlyAccess = 3;

    static std::shared_ptr<CalendarEventViewController> create();

    void viewWillAppear(bool animated) override;
    // The base's, then the container is popped.
    void goBack() override;

    // ---- the person's actions
    void createEvent();
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    // The option button of that row.
    void optionClick(int64_t row);
    void alertViewTag(int64_t tag, int64_t buttonIndex);
    void needRefreshWhenExitCalendarEventView() override { isNeedRefresh_ = true; }

    // ---- loads
    void refreshEventListBackGroud();
    void refreshData();
    void refreshView();

    // ---- rows
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    struct RowLines {
        std::string top;     // times and place
        std::string middle;  // share range and owner
        std::string bottom;  // the event's text
    };
    static RowLines rowLines(const CalendarEventInfo& event, bool nonJapaneseLanguage);
    // The row menu's button keys, in order, before the cancel button.
    static std::vector<std::string> menuItems(int64_t accessType, int64_t canedit);
    // The alert a reload's result asks for (nothing, the network alert or "get_event_failed").
    static void showReloadAlert(int64_t result);

    // ---- what tests and the walk look at
    const std::shared_ptr<CalendarEventInfo>& currentItem() const { return currentItem_; }
    bool isNeedRefresh() const { return isNeedRefresh_; }
    // A background reload has started and its rows are not in yet.
    bool isReloading() const { return reloading_; }

private:
    CalendarEventViewController() = default;
    std::shared_ptr<CalendarEventInfo> eventAt(int64_t row) const;
    // The hub's noNeedRefresh YES, the editor on the event (or a new one for nullptr) pushed.
    void openEditor(const std::shared_ptr<CalendarEventInfo>& event);
    void askToDelete();
    void deleteCurrentItem();

    std::shared_ptr<CalendarEventInfo> currentItem_;
    bool isNeedRefresh_ = false;
    bool reloading_ = false;
};

}  // namespace qv
