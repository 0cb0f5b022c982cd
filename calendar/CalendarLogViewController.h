#pragma once
// The activity-log day page, tab 0 of EventLogTabBarController: the hub's log of the day
// (logListArray, in the server's order) less the kinds the page does not show, 80 points a
// row (CalendarLogRowText in a QVCalendarLogListCell). Every appearance rebuilds the rows from
// the hub; the page sends no request of its own but the reload after a call.
//
// Taps: a file whose key lies in My Folder or a share folder ("/FILE/", "/SHAREFILE/") opens
// read-only through the storage facade's opener with {"willOpenCalendarLogFile": "1"}; a
// folder shortcut (".folder.fvrt"), any other key and any other kind open nothing. A call,
// incoming or outgoing, is called back through the edition's call methods with this page as
// the delegate; when the call is over (callPhoneFinish) the page waits, under the overlay and
// at most kCallUploadWaitSeconds, for the hub's upload of the new call, reloads the hub's log
// of the day and rebuilds its rows, so that the call just made is listed.
//
// Back pops the container, then sets the hub's noNeedRefresh to (logListNum == the number of
// log records): the month calendar skips its reload exactly when the log is empty.
// Main thread only.

#include "calendar/CommonPageViewController.h"
#include "config/PhoneCallAppsDelegate.h"

#include <cstdint>
#include <memory>

namespace qv {

class fileInformation;

class CalendarLogViewController : public CommonPageViewController, public PhoneCallAppsDelegate {
public:
    static constexpr double kLogRowHeight = 80;
    static constexpr double kCallUploadWaitSeconds = 10;

    static std::shared_ptr<CalendarLogViewController> create();

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // The base's, the container popped, then the hub's noNeedRefresh (above).
    void goBack() override;

    void refreshData();
    void refreshView();
    // Nothing: the rows come from the hub on every appearance.
    void syncTable() {}
    void callPhoneFinish() override;
    // Whether the file record attached to the current record lies in a share folder.
    bool isShare() const;

    // ---- table
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

    // The file record a log entry stands for, as the opener takes it.
    static std::shared_ptr<fileInformation> fileRecordOf(const CalendarLogInfo& record);
    // Whether a tap on that file record opens it (above).
    static bool opensFromLog(const fileInformation& record);

    const std::shared_ptr<CalendarLogInfo>& currentItem() const { return currentItem_; }

private:
    CalendarLogViewController() = default;
    void openFile(const CalendarLogInfo& record);
    void callBack(const CalendarLogInfo& record);
    void waitForCallUpload();

    std::shared_ptr<CalendarLogInfo> currentItem_;
};

}  // namespace qv
