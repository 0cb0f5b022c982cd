#pragma once
// The schedule event editor. It works on working values (the span, text, place, range,
// permission, companions and substitute) and writes them into the record only when it saves:
//
//   opened (new on a day, an index of the hub's day list, a record) → form built by mode →
//   edits → Save: checks → record filled (backup kept) → POST or PUT → 1: caller told, pop
//                                                                      else: alert, record restored
//         → Cancel: read-only leaves; changed asks "word_event_changed_destory"; else leaves
//
// Modes by the record: owner (canedit ≠ 0; every new event), shared editor (canedit 0 with
// editpermission ≠ 0: no range, departments or permission), read-only (no Save, nothing
// enabled but the companion rows, whose picks are never saved).
//
// A new event is posted to its working start day and half-day; a stored one is put to its
// stored day and half-day with its key, even when the edit moves it (the server moves it).
// With the companion feature (the per-user omeFlag 1 and the edition's enableNewCalendar) the
// form has the companion and owner rows; without it the record's companions and substitute
// travel back as they came.
//
// The date picker layer lives in the application window and the department strip's picker
// in the navigation controller's view; both leave with the editor. The strip comes through
// CompanionPickSeam (none while the phone-book room is not installed). Observes
// "CHG_AUTH_OVER" while it lives. Main thread only; no lock (the save's wait turns the main
// loop).

#include "calendar/CompanionDelegate.h"
#include "calendar/EventSpan.h"
#include "common/PickerOverlay.h"
#include "screens/QVViewController.h"
#include "storage/phonebook/CompanionPickSeam.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextViewDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class Button;
class ImageView;
class Label;
class PickerView;
class ScrollView;
class Switch;
class TextField;
class TextView;
class View;
}  // namespace pf

namespace qv {

class CalendarEventInfo;
class CalendarEventViewDelegate;
class CompanionInfo;
class QVSegmentedControl;

class CalendarEventView : public QVViewController,
                          public pf::TextFieldDelegate,
                          public pf::TextViewDelegate,
                          public pf::PickerViewDataSource,
                          public pf::PickerViewDelegate,
                          public DepartmentStripHost,
                          public CompanionDelegate {
public:
    using Companions = std::vector<std::shared_ptr<CompanionInfo>>;

    static constexpr int64_t kNewEventIndex = -1;
    static constexpr size_t kEventTextLimit = 1000;
    static constexpr size_t kPlaceLimit = 256;
    static constexpr double kEventTextOffset = 104;
    static constexpr double kPlaceOffset = 244;
    static constexpr double kStripTop = 470;
    static constexpr double kPermissionHeight = 100;
    static constexpr double kContentHeight = 804;
    static constexpr double kContentHeightWithCompanions = 984;
    static constexpr std::string_view kScrollAnimation = "contentsTextView Flip";
    static constexpr std::string_view kPickerOpenAnimation = "DatePickBegin";
    static constexpr std::string_view kPickerCloseAnimation = "DatePickOver";

    // "-1": a new event on the hub's day; a decimal index of the hub's day list: that event.
    // Nothing for any other text or an index outside the list.
    static std::shared_ptr<CalendarEventView> initWithIndex(const std::string& index);
    // That stored event (the caller's record).
    static std::shared_ptr<CalendarEventView> initWithEventInfo(std::shared_ptr<CalendarEventInfo> event);
    // A new event on that date (the device's zone).
    static std::shared_ptr<CalendarEventView> initWithDate(pf::Date date);
    ~CalendarEventView() override;

    // Whether the editor shows, compares and writes companions.
    static bool companionFeatureOn();
    // The editable fields of one record copied into another (companions as a new list).
    static void saveEventInfo(const CalendarEventInfo& source, CalendarEventInfo& target);

    void setDelegateCalendarEventView(std::weak_ptr<CalendarEventViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    void loadView() override;
    unsigned supportedInterfaceOrientations() const override;

    // ---- model
    bool checkContents();
    bool isEventChanged() const;
    void saveClick();
    void goBack();
    // Button 0 discards and leaves; any other does nothing.
    void alertViewTag(int64_t tag, int64_t buttonIndex);

    // ---- form
    void releaseKeyBoard();
    void selectAuth();
    void permissionClick();
    void showSelectDepartment(bool show, bool scroll);
    void hidePermissionSubView(bool hide);
    void changeContentSize();
    void onChgAuthOver();
    void editCompanion();
    void editSubstitution();
    void refreshCompanion(const Companions& companions) override;
    void refreshSubstitution(std::shared_ptr<CompanionInfo> substitute) override;
    void releaseKeyBoardDelegateFunction() override { releaseKeyBoard(); }

    // ---- date, time and all-day
    void beginClick();
    void endClick();
    void alldayClick();
    void dateOKClick();
    void dateCancelClick();

    // ---- text delegates
    bool shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range, const std::string& replacement) override;
    bool textFieldShouldReturn(pf::TextField& field) override;
    void textFieldDidBeginEditing(pf::TextField& field) override;
    void textFieldDidEndEditing(pf::TextField& field) override;
    bool shouldChangeTextInRange(pf::TextView& view, pf::TextRange range, const std::string& replacement) override;
    void textViewDidChange(pf::TextView& view) override;
    void textViewDidBeginEditing(pf::TextView& view) override;
    void textViewDidEndEditing(pf::TextView& view) override;

    // ---- the picker's columns: year, month, day, hour, minute
    int64_t numberOfComponentsInPickerView(pf::PickerView& picker) override;
    int64_t numberOfRowsInComponent(pf::PickerView& picker, int64_t component) override;
    std::string titleForRow(pf::PickerView& picker, int64_t row, int64_t component) override;
    std::shared_ptr<pf::View> viewForRow(pf::PickerView& picker, int64_t row, int64_t component,
                                         std::shared_ptr<pf::View> reusing) override;
    double widthForComponent(pf::PickerView& picker, int64_t component) override;
    void didSelectRow(pf::PickerView& picker, int64_t row, int64_t component) override;

    // ---- what tests and the walk look at
    const std::shared_ptr<CalendarEventInfo>& eventInfo() const { return eventInfo_; }
    int64_t eventIndex() const { return eventIndex_; }
    const EventSpan& span() const { return span_; }
    bool endEdited() const { return endEdited_; }
    bool isIMEOpen() const { return isIMEOpen_; }
    const Companions& companionList() const { return companionList_; }
    const std::shared_ptr<CompanionInfo>& substitutionInfo() const { return substitutionInfo_; }
    const std::shared_ptr<pf::ScrollView>& backView() const { return backView_; }
    const std::shared_ptr<pf::Button>& beginTimeBtn() const { return beginTimeBtn_; }
    const std::shared_ptr<pf::Button>& endTimeBtn() const { return endTimeBtn_; }
    const std::shared_ptr<pf::Switch>& allDayBtn() const { return allDayBtn_; }
    const std::shared_ptr<pf::TextView>& eventTextView() const { return eventTextView_; }
    const std::shared_ptr<pf::TextField>& eventTextField() const { return eventTextField_; }
    const std::shared_ptr<pf::TextField>& placeTextField() const { return placeTextField_; }
    const std::shared_ptr<pf::Label>& shareTitle() const { return shareTitle_; }
    const std::shared_ptr<QVSegmentedControl>& segControl() const { return segControl_; }
    const std::shared_ptr<DepartmentStrip>& departmentStrip() const { return strip_; }
    const std::shared_ptr<pf::View>& permissionSubView() const { return permissionSubView_; }
    const std::shared_ptr<pf::Switch>& permissionBtn() const { return permissionBtn_; }
    const std::shared_ptr<pf::View>& omeView() const { return omeView_; }
    const std::shared_ptr<pf::Button>& companionBtn() const { return companionBtn_; }
    const std::shared_ptr<pf::Button>& substitutionInfoBtn() const { return substitutionInfoBtn_; }
    const std::shared_ptr<pf::View>& datePickerBack() const { return datePicker_.pickerBack(); }
    const std::shared_ptr<pf::Label>& dateTitleText() const { return datePicker_.titleText(); }
    const std::shared_ptr<pf::PickerView>& timePickerView() const { return datePicker_.pickerView(); }
    const std::shared_ptr<pf::Button>& dateOK() const { return datePicker_.OKBtn(); }
    const std::shared_ptr<pf::Button>& dateCancel() const { return datePicker_.CancelBtn(); }

private:
    enum class Mode { owner, sharedEditor, readOnly };

    CalendarEventView() = default;
    static std::shared_ptr<CalendarEventView> opened(std::shared_ptr<CalendarEventInfo> event, int64_t index);
    static std::shared_ptr<CalendarEventView> openedNew(int64_t year, int64_t month, int64_t day);
    std::shared_ptr<CalendarEventView> self();
    Mode mode() const;

    // ---- building
    void buildNavigationBar();
    void buildDateRows();
    void buildTextRows();
    void buildShareRange();
    void buildDepartmentStrip();
    void buildPermission();
    void buildCompanionRows();
    void buildDatePicker();
    void applyMode();
    void prepareCompanions();
    void setShareTitleForRange(int64_t range);
    double omeTopForRange(int64_t range) const;
    void moveOmeView(std::string_view animation, double top);
    void showDateButtons();

    // ---- saving
    void fillRecord(CalendarEventInfo& event) const;
    void showSaveFailure(int64_t result) const;
    void leave();
    bool applyLimit(std::string_view current, pf::TextRange range, const std::string& replacement, size_t limit,
                    const std::function<void(std::string)>& setText) const;
    void scrollForEditing(double offset);
    void fadeDatePicker(std::string_view animation, double from, double to);
    void openDatePicker(bool begin);

    std::shared_ptr<CalendarEventInfo> eventInfo_;
    int64_t eventIndex_ = 0;
    EventSpan span_;
    bool isPermission_ = false;
    bool endEdited_ = false;
    bool isBeginEdit_ = false;
    int64_t tmpyear_ = 0;
    int64_t tmpmonth_ = 0;
    bool isIMEOpen_ = false;
    bool companionFeature_ = false;
    Companions companionList_;
    std::shared_ptr<CompanionInfo> substitutionInfo_;
    std::weak_ptr<CalendarEventViewDelegate> delegate_;
    pf::ScopedObserver chgAuthOver_;

    std::shared_ptr<pf::ScrollView> backView_;
    std::shared_ptr<pf::Button> backBtn_;
    std::shared_ptr<pf::Button> beginTimeBtn_;
    std::shared_ptr<pf::Button> endTimeBtn_;
    std::shared_ptr<pf::Switch> allDayBtn_;
    std::shared_ptr<pf::TextField> eventTextField_;
    std::shared_ptr<pf::TextView> eventTextView_;
    std::shared_ptr<pf::TextField> placeTextField_;
    std::shared_ptr<pf::Label> shareTitle_;
    std::shared_ptr<QVSegmentedControl> segControl_;
    std::shared_ptr<DepartmentStrip> strip_;
    std::shared_ptr<pf::View> stripPickerBack_;
    std::shared_ptr<pf::View> permissionSubView_;
    std::shared_ptr<pf::Label> permissionLabel_;
    std::shared_ptr<pf::Switch> permissionBtn_;
    std::shared_ptr<pf::View> omeView_;
    std::shared_ptr<pf::Button> companionBtn_;
    std::shared_ptr<pf::Button> substitutionInfoBtn_;
    PickerOverlay datePicker_;
};

}  // namespace qv
