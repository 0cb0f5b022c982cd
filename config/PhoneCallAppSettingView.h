#pragma once
// The call-method dialog: a 280-point content of a 44-point title above a table with one row
// per outgoing-call method of the copy it edits, above the buttons "alert_ok" (index 0) and
// "alert_cancel" (index 1), which go to the delegate. The owner passes a copy
// (PhoneCallApps::allAppsCopy) and takes `dataArray` back when it keeps the edits.
//
// Rows, by the method's errorDisplay: -1 a plain row ("PhoneCallAppSettingViewCell", 44
// points): the check button and the method's name; any other value an extended row
// ("PhoneCallAppSettingViewCell2"): the same, and below them the heading
// "word_no_callapp_title" and two radio buttons (fall back to the telephone, 1; show a
// message, 0), 110 points while the method is on, 44 while it is off (its extra part hidden).
// The check button switches the method; the radio buttons choose the fallback. While the
// per-user record's enableMustCallRecording is 1 the buttons are disabled.
//
// Size (reSetFrame): 44 + the rows' heights, at most 390 points on a screen taller than 480
// points (else 302); past the limit the table scrolls.
//
// The dialog observes "NOTIFICATION_REFRESH_CALL_METHOD" (nothing posts it today) until
// removeALLNotification or its end. Main thread only.

#include "common/PlovikAlertView.h"
#include "config/PhoneCallApps.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pf {
class Button;
class Label;
class TableView;
class TableViewCell;
}  // namespace pf

namespace qv {

class PhoneCallAppSettingView : public PlovikAlertView, public pf::TableViewDataSource, public pf::TableViewDelegate {
public:
    static constexpr double kContentWidth = 280;
    static constexpr double kTitleHeight = 44;
    static constexpr double kRowHeight = 44;
    static constexpr double kExtendedRowHeight = 110;
    static constexpr double kTallScreenLimit = 390;
    static constexpr double kShortScreenLimit = 302;
    static constexpr double kShortScreenHeight = 480;
    static constexpr std::string_view kPlainCell = "PhoneCallAppSettingViewCell";
    static constexpr std::string_view kExtendedCell = "PhoneCallAppSettingViewCell2";
    static constexpr std::string_view kRefreshCallMethod = "NOTIFICATION_REFRESH_CALL_METHOD";
    // The parts of a row, by tag.
    enum PartTag : int64_t { kNameTag = 701, kCheckTag, kHeadingTag, kRadio1Tag, kRadio1LabelTag, kRadio2Tag, kRadio2LabelTag };

    // initWithDataArray: builds the dialog, keeps the array and sizes the dialog.
    static std::shared_ptr<PhoneCallAppSettingView> create(PhoneCallApps::Apps dataArray);
    ~PhoneCallAppSettingView() override;

    void setTitle(const std::string& title);
    const PhoneCallApps::Apps& dataArray() const { return dataArray_; }
    const PhoneCallApps::Apps& allowCallMethodUseForSetting() const { return dataArray_; }
    const std::shared_ptr<pf::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<pf::TableView>& tableview() const { return tableview_; }

    void removeALLNotification();
    // On the main queue: a fresh copy of the configuration's list, the table reloaded.
    void refreshCallMethod();
    void reSetFrame();
    // The content height for the methods on a screen of that height (the limit applied).
    static double contentHeight(const PhoneCallApps::Apps& methods, double screenHeight);
    static double rowHeight(const PhoneCallApp& method);

    // ---- the buttons of the rows
    void clickBtn(pf::Button& button);
    void clickBtn2(pf::Button& button);
    void clickBtn3(pf::Button& button);

    // ---- the table
    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

private:
    PhoneCallAppSettingView();
    void attach(PhoneCallApps::Apps dataArray);
    std::shared_ptr<pf::TableViewCell> makeCell(bool extended);
    std::shared_ptr<pf::Button> makeButton(pf::Rect frame, int64_t tag, void (PhoneCallAppSettingView::*action)(pf::Button&));
    void fill(pf::TableViewCell& cell, const PhoneCallApp& method) const;
    // The row whose part of that tag is the button; nothing when none.
    std::optional<int64_t> rowOf(const pf::Button& button, int64_t tag) const;
    void chooseFallback(pf::Button& button, int64_t tag, int64_t errorDisplay);

    std::shared_ptr<pf::View> content_;
    std::shared_ptr<pf::Label> titleLabel_;
    std::shared_ptr<pf::TableView> tableview_;
    PhoneCallApps::Apps dataArray_;
    pf::ScopedObserver refreshObserver_;
};

}  // namespace qv
