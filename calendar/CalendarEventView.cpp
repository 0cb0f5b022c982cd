/*
 * Runs the form on which one calendar event is viewed, created or edited. The static factories
 * hand a record to opened(), and loadView() builds the controls from it. Edits collect in span_,
 * isPermission_, companionList_, substitutionInfo_ and the text controls, while the chosen share
 * targets live in the shared calendar hub. isEventChanged() compares these with the record when
 * the user leaves, and saveClick() checks them, writes them into the record and uploads it,
 * putting the old values back on failure. mode() decides which controls are enabled and whether
 * the form can save.
 */
#include "calendar/CalendarEventView.h"

#include "calendar/CalendarEventViewDelegate.h"
#include "calendar/CompanionViewController.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "common/AlertView.h"
#include "common/LanguageHelpers.h"
#include "common/PickerOverlay.h"
#include "common/QVCommon.h"
#include "common/QVSegmentedControl.h"
#include "common/TextHelpers.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/CalendarMonthModel.h"
#include "config/CommonAppConfig.h"
#include "config/ConfigInfo.h"
#include "config/TextLengthLimit.h"
#include "storage/schedule/CalendarEventInfo.h"
#include "storage/schedule/CompanionInfo.h"
#include "storage/phonebook/DepartmentUsers.h"
#include "storage/facade/HubListCaches.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <charconv>
#include <functional>

namespace qv {

namespace {

constexpr double kMoveSeconds = 0.3;
constexpr double kScrollSeconds = 0.22;
constexpr double kPickerFadeSeconds = 0.5;
// Longer than the 0.3 s move, so the department strip is hidden and the content shortened only
// after the folding animation has had time to end.
constexpr double kCollapseDelaySeconds = 0.5;
// The part of the strip's height that the form's content height does not grow by when the strip
// opens; changeContentSize() uses the same number to undo the growth.
constexpr double kCollapsedStripLeftover = 52;
constexpr double kPickerPanelHeight = 300;
// The year before, the year held in span_ and the year after, so row 1 is the unchanged year.
constexpr int64_t kYearRows = 3;
constexpr int64_t kMonthRows = 12;
constexpr int64_t kHourRows = 24;
constexpr int64_t kMinuteRows = 60;
// The values are the component numbers of the date wheel, from left to right, and the last one is
// their count. Reordering them reorders the wheel.
enum Column : int64_t { kYearColumn, kMonthColumn, kDayColumn, kHourColumn, kMinuteColumn, kColumnCount };

// May be null, so the callers test the result before they use it.
std::shared_ptr<CalendarDataManager> hub() { return commonAppDelegate::calDataManger(); }

std::string departmentWord() {
    const auto config = commonAppDelegate::config();
    return config ? config->departmentToSelect() : std::string();
}

std::shared_ptr<pf::Label> formLabel(const std::string& key, pf::Rect frame) {
    auto label = std::make_shared<pf::Label>(frame);
    label->setText(pf::localized(key));
    label->setFont(pf::Font::systemFont(14));
    label->setTextColor(pf::Color::black());
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

std::shared_ptr<pf::Button> rowButton(pf::Rect frame, const std::string& name) {
    auto button = std::make_shared<pf::Button>(pf::ButtonType::Custom, frame);
    button->setBackgroundColor(pf::Color::white());
    button->setTitleColor(pf::Color::black());
    button->setContentHorizontalAlignment(pf::ContentHorizontalAlignment::Left);
    button->setTitleEdgeInsets(pf::EdgeInsets{0, 10, 0, 10});
    button->layer().setCornerRadius(4);
    button->setAccessibilityLabel(name);
    return button;
}

// The title is white while the button is disabled, which is how an all-day or read-only event
// shows its dates.
std::shared_ptr<pf::Button> dateButton(pf::Rect frame, const std::string& name) {
    auto button = std::make_shared<pf::Button>(pf::ButtonType::System, frame);
    button->titleLabel().setFont(pf::Font::systemFont(20));
    button->setTitleColor(pf::Color::black());
    button->setTitleColor(pf::Color::white(), pf::ControlStateDisabled);
    button->setBackgroundImage(pf::Image::named("btn_com_can_harf.png").resizableWithCapInsets(pf::EdgeInsets{5, 19, 5, 19}));
    button->setAccessibilityLabel(name);
    return button;
}

// A 32-bit decimal integer filling the whole text.
std::optional<int32_t> indexNumber(const std::string& text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: from_chars stops quietly at the first foreign character, so "12a"
    // gives 12 without an error but with an end before the text's end. Empty text and numbers
    // beyond 32 bits fail with an error code.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The three fields hold empty strings and not absent values, so a blank companion is a real object
// that can be compared and shown.
std::shared_ptr<CompanionInfo> blankCompanion() {
    auto blank = std::make_shared<CompanionInfo>();
    blank->user_id = blank->user_nm = blank->user_key = std::string();
    return blank;
}

std::string textOf(const CalendarLogInfo::Text& text) { return text.value_or(std::string()); }

}  // namespace

// ---- opening

std::shared_ptr<CalendarEventView> CalendarEventView::opened(std::shared_ptr<CalendarEventInfo> event, int64_t index) {
    auto screen = std::shared_ptr<CalendarEventView>(new CalendarEventView());
    // The record is kept and not copied, so a successful save changes the object that the caller
    // passed in.
    screen->eventInfo_ = std::move(event);
    screen->eventIndex_ = index;
    // The dates and times are edited in span_, which leaves the record untouched until the save.
    screen->span_ = EventSpan::of(*screen->eventInfo_);
    screen->isBeginEdit_ = false;
    screen->setHidesBottomBarWhenPushed(true);
    const std::weak_ptr<CalendarEventView> weak = screen;
    auto& center = pf::NotificationCenter::defaultCenter();
    // The work is passed to the main queue because it changes a label. Both lambdas hold weak
    // pointers, so neither the notification center nor a queued block keeps a closed screen alive.
    screen->chgAuthOver_ = pf::ScopedObserver(
        center, center.addObserver(std::string(CompanionPickSeam::kChgAuthOver), [weak](const pf::Notification&) {
            pf::DispatchQueue::main()->async([weak] {
                if (auto alive = weak.lock()) alive->onChgAuthOver();
            });
        }));
    return screen;
}

std::shared_ptr<CalendarEventView> CalendarEventView::openedNew(int64_t year, int64_t month, int64_t day) {
    auto event = std::make_shared<CalendarEventInfo>();
    // Present but empty texts, so a new event starts with the same kind of values that
    // fillRecord() will write.
    event->position = std::string();
    event->eventDetail = std::string();
    if (companionFeatureOn()) {
        event->companion.clear();
        event->substitutionInfo = blankCompanion();
    }
    const int64_t hour = pf::Calendar().components(pf::Date::now()).hour;
    // The span must be in the record before opened() runs, because opened() reads it back from
    // there into span_. The new event starts on the given day at the current hour.
    EventSpan::startingAt(year, month, day, hour).writeTo(*event);
    return opened(std::move(event), kNewEventIndex);
}

std::shared_ptr<CalendarEventView> CalendarEventView::initWithIndex(const std::string& index) {
    const auto number = indexNumber(index);
    const auto model = hub();
    // No screen is made for text that is not a number or without the hub; the caller gets null and
    // has to test for it.
    if (!number || !model) return nullptr;
    // Tested before the range check, so the number for a new event is not taken as a position in
    // the list. The day comes from the hub's current day.
    if (*number == kNewEventIndex) return openedNew(model->currentYear, model->currentMonth, model->currentDay);
    const auto events = model->listCaches ? model->listCaches->eventListArray.copy()
                                          : std::vector<std::shared_ptr<CalendarEventInfo>>{};
    // The negative case is tested first, since the cast to size_t would turn −1 into a huge
    // number. An empty slot in the list also gives null.
    if (*number < 0 || static_cast<size_t>(*number) >= events.size() || !events[static_cast<size_t>(*number)]) {
        return nullptr;
    }
    return opened(events[static_cast<size_t>(*number)], *number);
}

std::shared_ptr<CalendarEventView> CalendarEventView::initWithEventInfo(std::shared_ptr<CalendarEventInfo> event) {
    if (!event) return nullptr;
    // The event is given directly, so the index is not needed for a lookup; later code only
    // compares it with kNewEventIndex to tell new events from stored ones.
    return opened(std::move(event), 0);
}

std::shared_ptr<CalendarEventView> CalendarEventView::initWithDate(pf::Date date) {
    const pf::DateComponents day = pf::Calendar().components(date);
    return openedNew(day.year, day.month, day.day);
}

CalendarEventView::~CalendarEventView() {
    // Both overlays lie outside this screen's views.
    if (datePicker_.pickerBack()) datePicker_.pickerBack()->removeFromSuperview();
    // buildDepartmentStrip() adds this one to the navigation controller's view, which goes on
    // after the screen is popped and would otherwise keep it as a subview.
    if (stripPickerBack_) stripPickerBack_->removeFromSuperview();
}

std::shared_ptr<CalendarEventView> CalendarEventView::self() {
    // Needs a shared_ptr owner, so it must not be called from the constructor or the destructor.
    return std::static_pointer_cast<CalendarEventView>(shared_from_this());
}

bool CalendarEventView::companionFeatureOn() {
    const auto record = commonAppDelegate::configDefine();
    const auto config = commonAppDelegate::config();
    // Both switches are needed: the record's flag must be exactly 1 and the config must have the
    // new calendar enabled.
    return record && config && record->omeFlag.load() == 1 && config->enableNewCalendar;
}

CalendarEventView::Mode CalendarEventView::mode() const {
    // canedit is asked first, so the edit permission counts only for a user who is not the owner.
    if (eventInfo_->canedit != 0) return Mode::owner;
    return eventInfo_->editpermission() != 0 ? Mode::sharedEditor : Mode::readOnly;
}

unsigned CalendarEventView::supportedInterfaceOrientations() const { return pf::InterfaceOrientationMaskPortrait; }

// Copies the fields that the form edits. saveClick() uses it in both directions: record to backup
// before the upload, and backup to record after a failure.
void CalendarEventView::saveEventInfo(const CalendarEventInfo& source, CalendarEventInfo& target) {
    EventSpan::of(source).writeTo(target);
    target.eventDetail = source.eventDetail;
    target.position = source.position;
    target.companion = source.companion;
    // Only the pointer is copied. That is enough for the backup, because fillRecord() puts another
    // object into the record and does not change this one.
    target.substitutionInfo = source.substitutionInfo;
    target.shareRange = source.shareRange;
    target.shareTarget1 = source.shareTarget1;
    target.shareTarget2 = source.shareTarget2;
    target.shareTarget3 = source.shareTarget3;
    target.setEditpermission(source.editpermission());
}

// ---- building the form

void CalendarEventView::loadView() {
    QVViewController::loadView();
    view()->setAccessibilityLabel("CalendarEventView");
    // Read once and kept, so the form's rows, the change test and the save agree even if the
    // setting changes while the screen is open.
    companionFeature_ = companionFeatureOn();
    const double width = view()->bounds().size.width;
    backView_ = std::make_shared<pf::ScrollView>(view()->bounds());
    backView_->setBackgroundColor(pf::Color::fromRgb255(211, 211, 211));
    backView_->setAccessibilityLabel("event-form");
    view()->addSubview(backView_);
    // Lies behind the form's controls because it is added first, so it gets the touches on free
    // space and closes the keyboard. Its frame is set at the end, when the content size is known.
    backBtn_ = std::make_shared<pf::Button>(pf::ButtonType::Custom);
    backBtn_->addTarget(pf::ControlEventTouchUpInside, [weak = std::weak_ptr(self())](pf::Control&) {
        if (auto alive = weak.lock()) alive->releaseKeyBoard();
    });
    backView_->addSubview(backBtn_);

    buildNavigationBar();
    buildDateRows();
    buildTextRows();
    buildShareRange();
    // Built before the companion rows, whose position depends on the strip's height.
    buildDepartmentStrip();
    buildPermission();
    // Until the user sets an end time, a new start time moves the end along; see dateOKClick().
    endEdited_ = false;
    if (companionFeature_) buildCompanionRows();
    const pf::Size content{width, companionFeature_ ? kContentHeightWithCompanions : kContentHeight};
    backView_->setContentSize(content);
    backBtn_->setFrame(pf::Rect(pf::Point{}, content));
    // Range 0 has no edit permission to give, so its controls are hidden from the start.
    hidePermissionSubView(eventInfo_->shareRange == 0);
    // Must follow the building steps, since it disables controls and may open the department
    // strip, which moves the views below it.
    applyMode();
    buildDatePicker();
}

void CalendarEventView::buildNavigationBar() {
    // Indexed by the numeric value of mode(), so the order of the titles has to match the order of
    // the enum.
    static constexpr const char* kTitles[] = {"word_event_edit", "custom_event_edit_owner", "view_event"};
    auto title = std::make_shared<pf::Label>(pf::Rect(0, 0, 200, 30));
    title->setText(pf::localized(kTitles[static_cast<int>(mode())]));
    title->setTextAlignment(pf::TextAlignment::Center);
    title->setFont(pf::Font::systemFont(16));
    title->setTextColor(QVCommon::dynamicBlackColor());
    navigationItem().setTitleView(title);
    const std::weak_ptr<CalendarEventView> weak = self();
    navigationItem().setLeftBarButtonItem(std::make_shared<pf::BarButtonItem>(
        pf::localized("alert_cancel"), pf::BarButtonItemStyle::Plain, [weak](pf::BarButtonItem&) {
            if (auto alive = weak.lock()) alive->goBack();
        }));
    // Without this button saveClick() cannot be reached from the form, so a read-only event is not
    // written.
    if (mode() == Mode::readOnly) return;
    navigationItem().setRightBarButtonItem(std::make_shared<pf::BarButtonItem>(
        pf::localized("button_save"), pf::BarButtonItemStyle::Plain, [weak](pf::BarButtonItem&) {
            if (auto alive = weak.lock()) alive->saveClick();
        }));
}

void CalendarEventView::buildDateRows() {
    const double width = CommonAppConfig::getScreenWidth();
    const std::weak_ptr<CalendarEventView> weak = self();
    // Ties a button to a member function through a weak pointer, so a touch that arrives after the
    // screen is gone does nothing.
    const auto wire = [weak](pf::Control& control, void (CalendarEventView::*action)()) {
        control.addTarget(pf::ControlEventTouchUpInside, [weak, action](pf::Control&) {
            if (auto alive = weak.lock()) ((*alive).*action)();
        });
    };
    backView_->addSubview(formLabel("word_start_time", pf::Rect(2, 6, 200, 15)));
    beginTimeBtn_ = dateButton(pf::Rect(10, 20, width - 20, 40), "event-begin");
    wire(*beginTimeBtn_, &CalendarEventView::beginClick);
    backView_->addSubview(beginTimeBtn_);
    backView_->addSubview(formLabel("word_end_time", pf::Rect(2, 65, 200, 15)));
    endTimeBtn_ = dateButton(pf::Rect(10, 80, width - 20, 40), "event-end");
    wire(*endTimeBtn_, &CalendarEventView::endClick);
    backView_->addSubview(endTimeBtn_);
    backView_->addSubview(formLabel("word_over_date", pf::Rect(2, 125, 100, 30)));
    allDayBtn_ = std::make_shared<pf::Switch>(pf::Rect(50, 125, 100, 30));
    allDayBtn_->setOn(eventInfo_->isAllday);
    allDayBtn_->setBackgroundColor(pf::Color::fromRgb255(211, 211, 211));
    allDayBtn_->setAccessibilityLabel("word_over_date");
    allDayBtn_->addTarget(pf::ControlEventValueChanged, [weak](pf::Control&) {
        if (auto alive = weak.lock()) alive->alldayClick();
    });
    backView_->addSubview(allDayBtn_);
    // The titles come from span_, and both buttons must exist by now.
    showDateButtons();
    // An all-day event has fixed times, so both buttons stay disabled until the switch is turned
    // off.
    beginTimeBtn_->setEnabled(!eventInfo_->isAllday);
    endTimeBtn_->setEnabled(!eventInfo_->isAllday);
}

// Reads span_ and not the record, so the buttons show edits that are not saved yet. It has to be
// called after each change of the span.
void CalendarEventView::showDateButtons() {
    StorageServiceLogic::beginOrEndTimeSetTitleByButton(beginTimeBtn_.get(), span_.beginyear, span_.beginmonth,
                                                        span_.beginday, span_.beginHour, span_.beginMin);
    StorageServiceLogic::beginOrEndTimeSetTitleByButton(endTimeBtn_.get(), span_.endyear, span_.endmonth, span_.endday,
                                                        span_.endHour, span_.endMin);
}

void CalendarEventView::buildTextRows() {
    const double width = CommonAppConfig::getScreenWidth();
    backView_->addSubview(formLabel("word_event", pf::Rect(2, 165, 200, 15)));
    // This field takes no input. It supplies the rounded border and the placeholder for the text
    // view, which lies on it with a clear background and the same frame.
    eventTextField_ = std::make_shared<pf::TextField>(pf::Rect(10, 180, width - 20, 150));
    eventTextField_->setBorderStyle(pf::TextBorderStyle::RoundedRect);
    eventTextField_->setEnabled(false);
    eventTextField_->setFont(pf::Font::systemFont(18));
    // The placeholder would show through the text view, so it is emptied as soon as there is text;
    // textViewDidChange() does the same while the user types.
    eventTextField_->setPlaceholder(textOf(eventInfo_->eventDetail).empty() ? pf::localized("word_please_input_event_content")
                                                                            : std::string());
    backView_->addSubview(eventTextField_);
    eventTextView_ = std::make_shared<pf::TextView>(pf::Rect(10, 180, width - 20, 150));
    eventTextView_->setBackgroundColor(pf::Color::clear());
    eventTextView_->setFont(pf::Font::systemFont(18));
    eventTextView_->textInputTraits().autocapitalizationType = pf::TextAutocapitalizationType::None;
    eventTextView_->setText(textOf(eventInfo_->eventDetail));
    eventTextView_->setAccessibilityLabel("event-text");
    eventTextView_->setDelegate(self());
    backView_->addSubview(eventTextView_);

    backView_->addSubview(formLabel("word_location", pf::Rect(2, 340, 200, 15)));
    placeTextField_ = std::make_shared<pf::TextField>(pf::Rect(10, 355, width - 20, 50));
    placeTextField_->setBorderStyle(pf::TextBorderStyle::RoundedRect);
    placeTextField_->setFont(pf::Font::systemFont(18));
    placeTextField_->setPlaceholder(pf::localized("word_please_input_event_address"));
    placeTextField_->setReturnKeyType(pf::ReturnKeyType::Done);
    placeTextField_->setAutocapitalizationType(pf::TextAutocapitalizationType::None);
    placeTextField_->setText(textOf(eventInfo_->position));
    placeTextField_->setAccessibilityLabel("event-place");
    placeTextField_->setDelegate(self());
    backView_->addSubview(placeTextField_);
}

void CalendarEventView::buildShareRange() {
    const double width = CommonAppConfig::getScreenWidth();
    shareTitle_ = std::make_shared<pf::Label>(pf::Rect(10, 410, width - 20, 20));
    shareTitle_->setFont(pf::Font::systemFont(14));
    shareTitle_->setAdjustsFontSizeToFitWidth(true);
    shareTitle_->setBackgroundColor(pf::Color::clear());
    backView_->addSubview(shareTitle_);
    segControl_ = std::make_shared<QVSegmentedControl>(std::vector<std::string>{
        AppConfig::shareRangePerson(), AppConfig::shareRangeDepartment(), AppConfig::shareRangeCompany()});
    segControl_->setFrame(pf::Rect(10, 430, width - 21, 35));
    segControl_->setMomentary(false);
    segControl_->layer().setCornerRadius(4);
    segControl_->setBackgroundColor(QVCommon::dynamicWhiteColor());
    segControl_->setTintColor(pf::Color(0, 0, 1));
    // The segment number is the share range itself: 0 for persons, 1 for departments, 2 for the
    // company.
    segControl_->setSelectedSegmentIndex(eventInfo_->shareRange);
    segControl_->setOldSelectedSegmentIndex(eventInfo_->shareRange);
    if (const auto model = hub()) {
        // The hub holds the targets while they are being edited. They are overwritten here with
        // the record's, so that choices left from another event do not reach this one.
        model->shareTarget1 = eventInfo_->shareTarget1;
        model->shareTarget2 = eventInfo_->shareTarget2;
        model->shareTarget3 = eventInfo_->shareTarget3;
    }
    segControl_->addTarget(pf::ControlEventValueChanged, [weak = std::weak_ptr(self())](pf::Control&) {
        if (auto alive = weak.lock()) alive->selectAuth();
    });
    backView_->addSubview(segControl_);
}

void CalendarEventView::buildDepartmentStrip() {
    const double width = CommonAppConfig::getScreenWidth();
    // The strip starts with height 0, folded and hidden, and showSelectDepartment() opens it. A
    // null strip is allowed, and the later steps test for it.
    strip_ = CompanionPickSeam::makeDepartmentStrip(pf::Rect(10, kStripTop, width - 20, 0),
                                                    std::weak_ptr<DepartmentStripHost>(self()));
    if (!strip_) return;
    strip_->setALLFrameYto0();
    strip_->stripView()->setHidden(true);
    backView_->addSubview(strip_->stripView());
    stripPickerBack_ = strip_->departmentPickerBack();
    if (const auto navigation = navigationController(); navigation && stripPickerBack_) {
        // The strip's picker layer goes over the whole navigation view and not into the scrolling
        // form, so the destructor has to take it out again.
        navigation->view()->addSubview(stripPickerBack_);
    }
}

void CalendarEventView::buildPermission() {
    const double width = CommonAppConfig::getScreenWidth();
    // Has the same top as the folded strip, so it closes the gap while the strip is hidden and is
    // pushed down when the strip opens.
    permissionSubView_ = std::make_shared<pf::View>(pf::Rect(10, kStripTop, width - 20, kPermissionHeight));
    permissionSubView_->setBackgroundColor(backView_->backgroundColor());
    permissionLabel_ = formLabel("word_other_user_allow", pf::Rect(10, 5, 200, 25));
    permissionSubView_->addSubview(permissionLabel_);
    permissionBtn_ = std::make_shared<pf::Switch>(pf::Rect(10, 30, 50, 40));
    permissionBtn_->setOn(eventInfo_->editpermission() != 0);
    permissionBtn_->setAccessibilityLabel("word_other_user_allow");
    permissionBtn_->addTarget(pf::ControlEventValueChanged, [weak = std::weak_ptr(self())](pf::Control&) {
        if (auto alive = weak.lock()) alive->permissionClick();
    });
    permissionSubView_->addSubview(permissionBtn_);
    // isPermission_ follows the switch, and the change test compares it with the record.
    isPermission_ = eventInfo_->editpermission() != 0;
    backView_->addSubview(permissionSubView_);
}

void CalendarEventView::prepareCompanions() {
    // The record gets a blank substitute if it has none, so the copying below and the later
    // comparison find an object.
    if (!eventInfo_->substitutionInfo) eventInfo_->substitutionInfo = blankCompanion();
    companionList_ = eventInfo_->companion;
    // A separate object, because refreshSubstitution() may blank the working substitute in place;
    // with the record's own object the change would reach the record before the save.
    auto working = std::make_shared<CompanionInfo>();
    working->user_id = eventInfo_->substitutionInfo->user_id;
    working->user_nm = eventInfo_->substitutionInfo->user_nm;
    working->user_key = eventInfo_->substitutionInfo->user_key;
    substitutionInfo_ = std::move(working);
}

double CalendarEventView::omeTopForRange(int64_t range) const {
    const double permissionTop = permissionSubView_->frame().origin.y;
    if (range == 0) return permissionTop;
    return permissionTop + kPermissionHeight;
}

void CalendarEventView::buildCompanionRows() {
    prepareCompanions();
    const double width = CommonAppConfig::getScreenWidth();
    const int64_t range = eventInfo_->shareRange;
    // In range 0 the permission controls are hidden, so the companion rows take their place; in
    // ranges 1 and 2 they start below them. For an owner with range 1, applyMode() then opens the
    // strip and places the rows again.
    double top = kStripTop;
    if (range == 2) top = kStripTop + kPermissionHeight;
    if (range == 1) top = kStripTop + (strip_ ? strip_->stripView()->frame().size.height : 0) + kPermissionHeight;
    // The height of 160 holds two labelled rows: the first button ends at 75, the second at 150,
    // and 10 are left below.
    omeView_ = std::make_shared<pf::View>(pf::Rect(0, top, width, 160));
    omeView_->addSubview(formLabel("word_cooperator", pf::Rect(0, 5, 200, 20)));
    companionBtn_ = rowButton(pf::Rect(10, 25, width - 20, 50), "word_cooperator");
    companionBtn_->titleLabel().setLineBreakMode(pf::LineBreakMode::TruncateTail);
    companionBtn_->setTitle(DepartmentUsers::joinCompanionNames(companionList_));
    omeView_->addSubview(companionBtn_);
    omeView_->addSubview(formLabel("word_owner", pf::Rect(0, 80, 200, 20)));
    substitutionInfoBtn_ = rowButton(pf::Rect(10, 100, width - 20, 50), "word_owner");
    substitutionInfoBtn_->setTitle(substitutionInfo_->user_nm.value_or(""));
    omeView_->addSubview(substitutionInfoBtn_);
    const std::weak_ptr<CalendarEventView> weak = self();
    companionBtn_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto alive = weak.lock()) alive->editCompanion();
    });
    substitutionInfoBtn_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto alive = weak.lock()) alive->editSubstitution();
    });
    backView_->addSubview(omeView_);
}

void CalendarEventView::applyMode() {
    if (mode() == Mode::owner) {
        setShareTitleForRange(eventInfo_->shareRange);
        // The strip was built folded, so for range 1 it is opened here, without scrolling, since
        // the user has just arrived at the top of the form.
        if (eventInfo_->shareRange == 1) showSelectDepartment(true, false);
        return;
    }
    // Someone who is not the owner cannot change the range or the permission, even when allowed to
    // edit the event.
    permissionBtn_->setEnabled(false);
    segControl_->setEnabled(false);
    // The description stored in the record is shown here, and the title is not put together from
    // the hub's lists as it is for the owner.
    shareTitle_->setText(pf::format(pf::localized("custom_share_range"), textOf(eventInfo_->sharerangedetail)));
    if (mode() != Mode::readOnly) return;
    beginTimeBtn_->setEnabled(false);
    endTimeBtn_->setEnabled(false);
    allDayBtn_->setEnabled(false);
    eventTextView_->setEditable(false);
    placeTextField_->setEnabled(false);
}

void CalendarEventView::buildDatePicker() {
    const auto window = commonAppDelegate::window();
    // The overlay covers the whole window, so the window's size is used; the screen's own view is
    // the fallback when there is no window.
    const pf::Size screen = window ? window->bounds().size : view()->bounds().size;
    const bool tall = QVCommon::isIphoneXOverScreenSize();
    const double width = view()->bounds().size.width;
    // The panel is 300 high and sits at the bottom, raised by 40 on tall screens: with a height of
    // 800 its top is at 500, or at 460 when raised.
    datePicker_.build(screen, pf::Rect(0, screen.height - kPickerPanelHeight - (tall ? 40 : 0), width, kPickerPanelHeight),
                      "word_start_time", width);
    datePicker_.addButtons(tall ? 45 : 20, tall ? 210 : 180);
    datePicker_.titleIcon()->setImage(pf::Image::named("icon.png"));
    const auto& wheel = datePicker_.pickerView();
    wheel->setAccessibilityLabel("event-date-picker");
    // The screen supplies the wheel's rows and titles, and these depend on isBeginEdit_, span_,
    // tmpyear_ and tmpmonth_.
    wheel->setDataSource(self());
    wheel->setDelegate(self());
    const std::weak_ptr<CalendarEventView> weak = self();
    datePicker_.OKBtn()->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto alive = weak.lock()) alive->dateOKClick();
    });
    datePicker_.CancelBtn()->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto alive = weak.lock()) alive->dateCancelClick();
    });
    datePicker_.attachHidden();
}

// ---- the checks and the change test

bool CalendarEventView::checkContents() {
    // The checks run in order and stop at the first failure, so the user sees one alert at a time.
    if (eventTextView_->text().empty()) {
        AlertView::alertWithTitle(pf::localized("menu_file_edit"), pf::localized("word_please_input_event_detail"));
        return false;
    }
    // All-day events skip this test, because their times are not chosen by the user. For the
    // others an end equal to the start is refused as well, unless startsBeforeEnd() accepts it.
    if (!span_.isAllday && !span_.startsBeforeEnd()) {
        AlertView::alertWithTitle(pf::localized("menu_file_edit"), pf::localized("word_please_set_time_after_start_time"));
        return false;
    }
    const auto model = hub();
    const auto empty = [](const std::optional<std::string>& target) { return target.value_or("").empty(); };
    // Range 1 needs at least one department; one of the three targets is enough. Without the hub
    // the targets cannot be read, and the test is passed over.
    if (segControl_->selectedSegmentIndex() == 1 && model && empty(model->shareTarget1) && empty(model->shareTarget2) &&
        empty(model->shareTarget3)) {
        AlertView::alertWithTitle(pf::format(pf::localized("custom_select"), departmentWord()),
                                  pf::localized("word_please_select_one"));
        return false;
    }
    return true;
}

bool CalendarEventView::isEventChanged() const {
    const CalendarEventInfo& event = *eventInfo_;
    EventSpan stored = EventSpan::of(event);
    if (stored != span_) return true;
    if (isPermission_ != (event.editpermission() != 0)) return true;
    if (eventTextView_->text() != textOf(event.eventDetail)) return true;
    // The one-line field shows line breaks as spaces, so the stored text is converted before it is
    // compared. Otherwise a place stored as "A", line break, "B" would count as changed without
    // any edit.
    if (placeTextField_->text() != newlinesToSpaces(textOf(event.position))) return true;
    if (companionFeature_) {
        if (!DepartmentUsers::sameCompanionArrays(companionList_, event.companion)) return true;
        if (substitutionInfo_ && event.substitutionInfo &&
            !substitutionInfo_->isEqualToCompanionInfo(*event.substitutionInfo)) {
            return true;
        }
    }
    // The range controls are disabled for users who are not the owner, so the comparison ends here
    // for them.
    if (event.canedit == 0) return false;
    if (segControl_->selectedSegmentIndex() != event.shareRange) return true;
    // The targets matter in range 1 only. Leftover values in the hub do not make an event of
    // another range look changed.
    if (segControl_->selectedSegmentIndex() != 1) return false;
    const auto model = hub();
    if (!model) return false;
    // textOf() turns an absent target into empty text, so absent and empty count as equal.
    return textOf(model->shareTarget1) != textOf(event.shareTarget1) ||
           textOf(model->shareTarget2) != textOf(event.shareTarget2) ||
           textOf(model->shareTarget3) != textOf(event.shareTarget3);
}

// ---- leaving

void CalendarEventView::goBack() {
    // Nothing can be saved in this mode, so the screen closes without asking.
    if (mode() == Mode::readOnly) {
        if (const auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
        return;
    }
    if (!isEventChanged()) {
        leave();
        return;
    }
    const std::weak_ptr<CalendarEventView> weak = self();
    AlertView::alertWithTitle(
        pf::localized("menu_file_edit"), pf::localized("word_event_changed_destory"), pf::localized("button_destory"),
        [weak] {
            // The first button throws the edits away and leaves; the cancel button has an empty
            // handler, so the form stays open with its edits.
            if (auto alive = weak.lock()) alive->alertViewTag(0, 0);
        },
        pf::localized("alert_cancel"), {});
}

void CalendarEventView::alertViewTag(int64_t /*tag*/, int64_t buttonIndex) {
    if (buttonIndex == 0) leave();
}

void CalendarEventView::leave() {
    // The draft is replaced by an empty record and not by null, because mode() and other methods
    // use eventInfo_ without a test.
    if (eventIndex_ == kNewEventIndex) eventInfo_ = std::make_shared<CalendarEventInfo>();
    if (const auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// ---- saving

void CalendarEventView::fillRecord(CalendarEventInfo& event) const {
    EventSpan working = span_;
    // The switch has the last word on all-day. The work is done on a copy, as this method is const
    // and leaves span_ alone.
    working.isAllday = allDayBtn_->isOn();
    working.writeTo(event);
    event.eventDetail = eventTextView_->text();
    event.position = placeTextField_->text();
    if (companionFeature_) {
        event.companion = companionList_;
        // From here on the record and the screen share one substitute object. After a failed
        // upload the backup gives the record its old one back.
        event.substitutionInfo = substitutionInfo_;
    }
    event.shareRange = segControl_->selectedSegmentIndex();
    if (const auto model = hub()) {
        // Absent targets are stored as empty texts. Without the hub the record keeps the targets
        // it had.
        event.shareTarget1 = model->shareTarget1.value_or("");
        event.shareTarget2 = model->shareTarget2.value_or("");
        event.shareTarget3 = model->shareTarget3.value_or("");
    }
    event.setEditpermission(permissionBtn_->isOn() ? 1 : 0);
    // Marks the record as edited through sharing when the user is not its owner.
    if (event.canedit == 0) event.shareedit = 1;
}

void CalendarEventView::saveClick() {
    if (!checkContents()) return;
    releaseKeyBoard();
    commonAppDelegate::showActivitor(pf::localized("word_saving"));
    CalendarEventInfo& event = *eventInfo_;
    const bool isNew = eventIndex_ == kNewEventIndex;
    // A stored event is addressed where it is stored, whatever this edit changed.
    const EventSpan where = isNew ? span_ : EventSpan::of(event);
    // The morning half covers start hours 0 to 11 and all-day events: 11 gives true, 12 gives
    // false. For a stored event the old all-day value counts, so this line too must run before
    // fillRecord().
    const bool morning = where.beginHour < 12 || (isNew ? allDayBtn_->isOn() : event.isAllday);
    CalendarEventInfo backup;
    // The backup has to be made before the record is filled, or it would hold the new values.
    saveEventInfo(event, backup);
    fillRecord(event);
    const int64_t result = StorageServiceLogic::uploadCalendarEvent(event, where.beginyear, where.beginmonth,
                                                                    where.beginday, morning, isNew);
    // Hidden before the result is looked at, so the waiting display does not stay behind a failure
    // alert.
    commonAppDelegate::hideActivitor();
    if (result != ResultCode::kSuccess) {
        showSaveFailure(result);
        // The record gets its old values back, while the controls and working fields keep the
        // user's input. The form stays open, isEventChanged() still sees the edits, and the save
        // can be repeated.
        saveEventInfo(backup, event);
        return;
    }
    if (auto delegate = delegate_.lock()) delegate->needRefreshWhenExitCalendarEventView();
    if (isNew) eventInfo_ = std::make_shared<CalendarEventInfo>();
    if (const auto model = hub()) {
        // Both flags are set before the pop, so they are already in place when the screen below
        // appears.
        model->noNeedRefresh = false;
        model->saveSucceed = true;
    }
    if (const auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void CalendarEventView::showSaveFailure(int64_t result) const {
    switch (result) {
        case ResultCode::kNoNetwork:
            AlertView::alertWithTitle(pf::localized("Network Error"), pf::localized("Can't connect to network."));
            return;
        // These two results end without an alert; the form just stays open.
        case ResultCode::kCancelled:
        case ResultCode::kNotFound:
            return;
        case ResultCode::kInvalidArgument:
            AlertView::alertWithTitle(pf::localized("message_error_bad_requst_400"));
            return;
        case ResultCode::kRefusedWithoutCode:
            AlertView::alertWithTitle(pf::localized("message_network_error_ex_css"));
            return;
        default:
            AlertView::alertWithTitle(pf::localized("warning"), pf::localized("get_event_failed"));
            return;
    }
}

// ---- share range, departments, permission

void CalendarEventView::setShareTitleForRange(int64_t range) {
    if (range == 1) {
        const auto model = hub();
        const auto lists = model ? model->listCaches : nullptr;
        const auto name = [&](const std::optional<std::string>& target) {
            // A name is looked up for each of the three targets, and without the lists the names
            // are empty. The format takes three names even when fewer departments are chosen.
            return lists ? lists->getShareFolderName(target.value_or("")) : std::string();
        };
        shareTitle_->setText(pf::format(pf::localized("custom_share_range3"), name(model->shareTarget1),
                                        name(model->shareTarget2), name(model->shareTarget3)));
        return;
    }
    // Any range other than 1 and 2 is shown as the range for persons.
    shareTitle_->setText(pf::format(pf::localized("custom_share_range"),
                                    range == 2 ? AppConfig::shareRangeCompany() : AppConfig::shareRangePerson()));
}

void CalendarEventView::moveOmeView(std::string_view animation, double top) {
    // The rows exist only when the companion feature is on.
    if (!omeView_) return;
    pf::Animation::beginAnimations(std::string(animation));
    pf::Animation::setAnimationDuration(kMoveSeconds);
    pf::Animation::setAnimationCurve(pf::AnimationCurve::EaseInOut);
    pf::Rect frame = omeView_->frame();
    frame.origin.y = top;
    omeView_->setFrame(frame);
    pf::Animation::commitAnimations();
}

void CalendarEventView::selectAuth() {
    const int64_t range = segControl_->selectedSegmentIndex();
    if (range == 0) {
        setShareTitleForRange(0);
        hidePermissionSubView(true);
        // Needed for the case where the strip is already folded, because showSelectDepartment()
        // then returns at once and moves nothing. If the strip is open, that call places the rows
        // again beside the moved permission view.
        moveOmeView("MoveOMESubViewUp", permissionSubView_->frame().origin.y);
        showSelectDepartment(false, true);
        return;
    }
    if (range == 1) {
        const auto model = hub();
        // A missing hub, missing lists and an empty folder list are treated alike: there is
        // nothing to choose, so an alert appears and the strip is folded.
        const bool none = !model || !model->listCaches || model->listCaches->shareFolderArray.size() == 0;
        if (none) {
            AlertView::alertWithTitle(departmentWord(), pf::format(pf::localized("custom_not_exist"), departmentWord()));
            showSelectDepartment(false, true);
        } else {
            setShareTitleForRange(1);
            showSelectDepartment(true, true);
        }
    } else {
        setShareTitleForRange(2);
        showSelectDepartment(false, true);
    }
    hidePermissionSubView(false);
    // Must come after showSelectDepartment(), which may move the permission view; the rows go
    // directly below its new place.
    moveOmeView("MoveOMESubViewDown", permissionSubView_->frame().origin.y + kPermissionHeight);
}

void CalendarEventView::hidePermissionSubView(bool hide) {
    // Only the controls inside are hidden. The view keeps its frame, which other methods use as
    // the reference for placing the companion rows.
    for (const auto& control : permissionSubView_->subviews()) control->setHidden(hide);
}

void CalendarEventView::showSelectDepartment(bool show, bool scroll) {
    if (!strip_) return;
    const auto stripView = strip_->stripView();
    const bool shown = !stripView->isHidden();
    // The permission view is moved by a difference and not to a fixed place, so running twice for
    // the same state would shift it by d twice.
    if (show == shown) return;
    // The strip's full height and a gap of 10. If heightALL() is 152, d is 162: the views below
    // move by 162, and the content height changes by 162 − 52 = 110.
    const double d = static_cast<double>(strip_->heightALL()) + 10;
    const double screenHeight = CommonAppConfig::getScreenHeight();
    pf::Size content = backView_->contentSize();
    const bool companionAtTop = segControl_->selectedSegmentIndex() == 0;
    if (show) {
        stripView->setHidden(false);
        content.height += d - kCollapsedStripLeftover;
        backView_->setContentSize(content);
        pf::Animation::beginAnimations("MovePermissionSubViewDown");
    } else {
        if (scroll) backView_->setContentOffset(pf::Point{0, content.height - d - (screenHeight - 20)}, true);
        // The content is shortened later, after the move, so the strip stays visible while it
        // folds.
        pf::DispatchQueue::main()->after(kCollapseDelaySeconds, [weak = std::weak_ptr(self())] {
            if (auto alive = weak.lock()) alive->changeContentSize();
        });
        // Set before the animation begins, so that folding starts from the full layout;
        // setALLFrameYto0() inside the animation is its end state.
        strip_->setALLFrameOriganal();
        pf::Animation::beginAnimations("MovePermissionSubViewUp");
    }
    pf::Animation::setAnimationDuration(kMoveSeconds);
    pf::Animation::setAnimationCurve(pf::AnimationCurve::EaseInOut);
    pf::Rect permission = permissionSubView_->frame();
    permission.origin.y += show ? d : -d;
    permissionSubView_->setFrame(permission);
    if (omeView_) {
        pf::Rect ome = omeView_->frame();
        // When the strip folds because range 0 was chosen, the permission controls are hidden and
        // the rows move up into their place. In the other cases they stay one permission height
        // below.
        ome.origin.y = permission.origin.y + (!show && companionAtTop ? 0 : kPermissionHeight);
        omeView_->setFrame(ome);
    }
    if (show) {
        strip_->setALLFrameOriganal();
    } else {
        strip_->setALLFrameYto0();
    }
    pf::Animation::commitAnimations();
    // Scrolls to the end of the lengthened form. With a content height of 900 and a screen height
    // of 568 the offset is 900 − 548 = 352.
    if (show && scroll) backView_->setContentOffset(pf::Point{0, content.height - (screenHeight - 20)}, true);
}

// Undoes what showSelectDepartment() did on opening: the strip is hidden and the same amount is
// taken off the content height, 110 in the example there.
void CalendarEventView::changeContentSize() {
    if (!strip_) return;
    strip_->stripView()->setHidden(true);
    pf::Size content = backView_->contentSize();
    content.height -= static_cast<double>(strip_->heightALL()) + 10 - kCollapsedStripLeftover;
    backView_->setContentSize(content);
}

void CalendarEventView::onChgAuthOver() {
    const auto model = hub();
    // The notification can arrive before loadView() has made the label.
    if (!model || !shareTitle_) return;
    const auto set = [](const std::optional<std::string>& target) { return !target.value_or("").empty(); };
    // One chosen target is enough to rebuild the title; with none chosen the old title stays.
    if (set(model->shareTarget1) || set(model->shareTarget2) || set(model->shareTarget3)) setShareTitleForRange(1);
}

void CalendarEventView::permissionClick() {
    releaseKeyBoard();
    isPermission_ = permissionBtn_->isOn();
}

// ---- companions

void CalendarEventView::editCompanion() {
    auto picker = CompanionViewController::initWithCompanion(companionList_);
    // The picker gets the present list and reports the choice through this weak delegate, which
    // ends in refreshCompanion(). The record is not touched until the save.
    picker->setCompanionDelegate(std::weak_ptr<CompanionDelegate>(self()));
    presentViewController(std::make_shared<pf::NavigationController>(picker), true);
}

void CalendarEventView::editSubstitution() {
    auto picker = CompanionViewController::initWithSubstitution(substitutionInfo_);
    picker->setCompanionDelegate(std::weak_ptr<CompanionDelegate>(self()));
    presentViewController(std::make_shared<pf::NavigationController>(picker), true);
}

void CalendarEventView::refreshCompanion(const Companions& companions) {
    companionList_ = companions;
    // The button is missing when the companion feature is off; the list is kept all the same.
    if (companionBtn_) companionBtn_->setTitle(DepartmentUsers::joinCompanionNames(companionList_));
}

void CalendarEventView::refreshSubstitution(std::shared_ptr<CompanionInfo> substitute) {
    // A null substitute means that the choice was cleared. The working object is then blanked and
    // not dropped, so the title below and a later save still have an object to read.
    if (substitute) {
        substitutionInfo_ = std::move(substitute);
    } else {
        if (!substitutionInfo_) substitutionInfo_ = std::make_shared<CompanionInfo>();
        substitutionInfo_->user_id = substitutionInfo_->user_nm = substitutionInfo_->user_key = std::string();
    }
    if (substitutionInfoBtn_) substitutionInfoBtn_->setTitle(substitutionInfo_->user_nm.value_or(""));
}

// ---- text and keyboard

void CalendarEventView::releaseKeyBoard() {
    if (eventTextView_) eventTextView_->resignFirstResponder();
    if (placeTextField_) placeTextField_->resignFirstResponder();
    // Cleared here and not in the end-editing handlers, so a direct move from one text to the
    // other still finds the flag set.
    isIMEOpen_ = false;
}

void CalendarEventView::scrollForEditing(double offset) {
    // Only the first scroll, while no text is being edited, is animated. With the flag set the
    // form jumps to its place at once.
    if (!isIMEOpen_) {
        pf::Animation::beginAnimations(std::string(kScrollAnimation));
        pf::Animation::setAnimationDuration(kScrollSeconds);
        pf::Animation::setAnimationCurve(pf::AnimationCurve::Linear);
        backView_->setContentOffset(pf::Point{0, offset});
        pf::Animation::commitAnimations();
    } else {
        backView_->setContentOffset(pf::Point{0, offset});
    }
}

bool CalendarEventView::applyLimit(std::string_view current, pf::TextRange range, const std::string& replacement,
                                   size_t limit, const std::function<void(std::string)>& setText) const {
    const auto outcome = TextLengthLimit::apply(current, range, replacement, limit);
    // When the limit refuses an edit, a shortened text may be offered instead, and it is set here
    // by hand. The result tells the control whether to make its own edit, so the text is not
    // changed twice.
    if (!outcome.acceptEdit && outcome.replacementText && *outcome.replacementText != current) {
        setText(*outcome.replacementText);
    }
    return outcome.acceptEdit;
}

bool CalendarEventView::shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range,
                                                      const std::string& replacement) {
    const size_t limit = kPlaceLimit;
    return applyLimit(field.text(), range, replacement, limit, [&field](std::string text) { field.setText(std::move(text)); });
}

bool CalendarEventView::shouldChangeTextInRange(pf::TextView& view, pf::TextRange range, const std::string& replacement) {
    // The view is recognised by its address; a text view other than the event's gets the limit for
    // places.
    const size_t limit = &view == eventTextView_.get() ? kEventTextLimit : kPlaceLimit;
    return applyLimit(view.text(), range, replacement, limit, [this, &view](std::string text) {
        view.setText(std::move(text));
        // Called by hand so that the placeholder also follows a text set by the code and not
        // typed.
        textViewDidChange(view);
    });
}

bool CalendarEventView::textFieldShouldReturn(pf::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void CalendarEventView::textFieldDidBeginEditing(pf::TextField& /*field*/) {
    scrollForEditing(kPlaceOffset);
    // Set after scrollForEditing(), which reads the flag to decide on the animation; the other
    // order would make the first scroll a jump.
    isIMEOpen_ = true;
}

void CalendarEventView::textFieldDidEndEditing(pf::TextField& /*field*/) { scrollForEditing(0); }

void CalendarEventView::textViewDidBeginEditing(pf::TextView& /*view*/) {
    scrollForEditing(kEventTextOffset);
    isIMEOpen_ = true;
}

void CalendarEventView::textViewDidEndEditing(pf::TextView& /*view*/) { scrollForEditing(0); }

void CalendarEventView::textViewDidChange(pf::TextView& view) {
    // The placeholder belongs to the event text alone.
    if (&view != eventTextView_.get()) return;
    eventTextField_->setPlaceholder(view.text().empty() ? pf::localized("word_please_input_event_content") : std::string());
}

// ---- date, time and all-day

void CalendarEventView::fadeDatePicker(std::string_view animation, double from, double to) {
    const auto& layer = datePicker_.pickerBack();
    // The starting value is set outside the animation, so the fade runs from here to the target
    // value.
    layer->setAlpha(from);
    datePicker_.fadeLayer(std::string(animation), to);
    // Transparent, the layer no longer takes touches.
    layer->setUserInteractionEnabled(to > 0);
}

void CalendarEventView::openDatePicker(bool begin) {
    releaseKeyBoard();
    // This and the two lines below must come before the reload, because the wheel asks for titles
    // and day counts while it reloads.
    isBeginEdit_ = begin;
    tmpyear_ = begin ? span_.beginyear : span_.endyear;
    tmpmonth_ = begin ? span_.beginmonth : span_.endmonth;
    const auto& wheel = datePicker_.pickerView();
    wheel->reloadAllComponents();
    // The middle row is the year already in span_. Months and days count from 1 and rows from 0,
    // hence the − 1 below; hours and minutes equal their rows.
    wheel->selectRow(1, kYearColumn);
    wheel->selectRow((begin ? span_.beginmonth : span_.endmonth) - 1, kMonthColumn);
    wheel->selectRow((begin ? span_.beginday : span_.endday) - 1, kDayColumn);
    wheel->selectRow(begin ? span_.beginHour : span_.endHour, kHourColumn);
    wheel->selectRow(begin ? span_.beginMin : span_.endMin, kMinuteColumn);
    datePicker_.titleText()->setText(pf::localized(begin ? "word_start_time" : "word_end_time"));
    const auto& layer = datePicker_.pickerBack();
    layer->setHidden(false);
    // Views added to the window since the last opening could otherwise cover the picker.
    if (const auto window = commonAppDelegate::window()) window->bringSubviewToFront(layer.get());
    fadeDatePicker(kPickerOpenAnimation, 0, 1);
}

void CalendarEventView::beginClick() { openDatePicker(true); }

void CalendarEventView::endClick() { openDatePicker(false); }

void CalendarEventView::dateOKClick() {
    fadeDatePicker(kPickerCloseAnimation, 1, 0);
    const auto row = [this](int64_t column) { return datePicker_.pickerView()->selectedRowInComponent(column); };
    // Rows 0, 1 and 2 give −1, 0 and +1, which is added to the year in span_. The other columns
    // hold absolute values.
    const int64_t yearShift = row(kYearColumn) - 1;
    if (isBeginEdit_) {
        span_.beginyear += yearShift;
        span_.beginmonth = row(kMonthColumn) + 1;
        span_.beginday = row(kDayColumn) + 1;
        span_.beginHour = row(kHourColumn);
        span_.beginMin = row(kMinuteColumn);
        // The end moves with the start until the user has set it once; after that it is left
        // alone. Whether the start lies before the end is checked only on saving.
        if (!endEdited_) span_.endFollowsStart();
    } else {
        endEdited_ = true;
        span_.endyear += yearShift;
        span_.endmonth = row(kMonthColumn) + 1;
        span_.endday = row(kDayColumn) + 1;
        span_.endHour = row(kHourColumn);
        span_.endMin = row(kMinuteColumn);
    }
    showDateButtons();
}

// The wheel's position is just dropped: span_ changes only in dateOKClick(), so there is nothing
// to undo.
void CalendarEventView::dateCancelClick() { fadeDatePicker(kPickerCloseAnimation, 1, 0); }

void CalendarEventView::alldayClick() {
    releaseKeyBoard();
    const bool on = allDayBtn_->isOn();
    beginTimeBtn_->setEnabled(!on);
    endTimeBtn_->setEnabled(!on);
    if (on) {
        // Overwrites the chosen times. Turning the switch off enables the buttons again but does
        // not bring the earlier times back.
        span_.coverWholeDay();
        showDateButtons();
    }
    span_.isAllday = on;
}

int64_t CalendarEventView::numberOfComponentsInPickerView(pf::PickerView& /*picker*/) { return kColumnCount; }

int64_t CalendarEventView::numberOfRowsInComponent(pf::PickerView& /*picker*/, int64_t component) {
    switch (component) {
        case kYearColumn: return kYearRows;
        case kMonthColumn: return kMonthRows;
        // Uses the year and month shown on the wheel, which may differ from span_ while the user
        // turns it.
        case kDayColumn: return CalendarMonthModel::daysInMonth(tmpyear_, tmpmonth_);
        case kHourColumn: return kHourRows;
        case kMinuteColumn: return kMinuteRows;
        default: return 0;
    }
}

std::string CalendarEventView::titleForRow(pf::PickerView& /*picker*/, int64_t row, int64_t component) {
    const bool japanese = !isNonJapaneseLocale();
    switch (component) {
        case kYearColumn: {
            // Counted from span_ and not from tmpyear_, so the three titles stay put while the
            // wheel turns. If span_ holds 2030, the rows read 2029, 2030 and 2031.
            const int64_t year = (isBeginEdit_ ? span_.beginyear : span_.endyear) - 1 + row;
            return pf::format(japanese ? "%ld年" : "%ld", year);
        }
        case kMonthColumn: return japanese ? pf::format("%ld月", row + 1) : monthAbbreviation(row + 1);
        case kDayColumn: return pf::format(japanese ? "%ld日" : "%ld", row + 1);
        // Row 9 reads "9時" in Japanese and "9:" elsewhere, where the colon leads over to the
        // minutes.
        case kHourColumn: return pf::format(japanese ? "%ld時" : "%ld:", row);
        case kMinuteColumn: return pf::format(japanese ? "%ld分" : "%ld", row);
        default: return {};
    }
}

std::shared_ptr<pf::View> CalendarEventView::viewForRow(pf::PickerView& picker, int64_t row, int64_t component,
                                                        std::shared_ptr<pf::View> reusing) {
    auto label = PickerOverlay::rowLabel(picker, reusing, titleForRow(picker, row, component));
    label->setFrame(pf::Rect(0, 0, widthForComponent(picker, component), 25));
    label->setTextAlignment(pf::TextAlignment::Center);
    return label;
}

double CalendarEventView::widthForComponent(pf::PickerView& /*picker*/, int64_t component) {
    const bool japanese = !isNonJapaneseLocale();
    // The five columns add up to 302 in both layouts: 78 + 4 × 56 in Japanese, and 2 × 67 + 3 × 56
    // elsewhere. A wider column has to be balanced by a narrower one to keep that sum.
    if (component == kYearColumn) return japanese ? 78 : 67;
    if (component == kMonthColumn) return japanese ? 56 : 67;
    return 56;
}

void CalendarEventView::didSelectRow(pf::PickerView& picker, int64_t /*row*/, int64_t /*component*/) {
    const int64_t year = isBeginEdit_ ? span_.beginyear : span_.endyear;
    // Both values are read from the wheel again, whichever column was turned. The day column is
    // reloaded after that, since the number of days depends on them.
    tmpmonth_ = picker.selectedRowInComponent(kMonthColumn) + 1;
    tmpyear_ = year - 1 + picker.selectedRowInComponent(kYearColumn);
    picker.reloadComponent(kDayColumn);
}

}  // namespace qv
