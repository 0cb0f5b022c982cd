/*
 * Shows one month as a grid of day cells with the selected day's events below it, and leads from
 * there to the event, log and folder screens. Grid, titles and list follow the hub's current date
 * and selectedIndex, so an action changes the hub first, then loads, then redraws. A change of
 * month goes through afterMonthChange and a tap within the month through moveCursorTo, and both
 * end in refreshEventView. The hub's flags noNeedRefresh and saveSucceed decide in viewDidAppear
 * whether coming back to this screen loads everything again.
 */
#include "calendar/CalendarViewController.h"

#include "calendar/CalendarDayButton.h"
#include "calendar/CalendarEventView.h"
#include "calendar/CalendarEventRowText.h"
#include "calendar/DatePick.h"
#include "calendar/EventListViewController.h"
#include "calendar/EventLogTabBarController.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/LanguageHelpers.h"
#include "common/QVCommon.h"
#include "common/SheetView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/AutoSignOutTimer.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "screens/ScreenRegistry.h"
#include "storage/schedule/CalendarEventInfo.h"
#include "storage/facade/HubListCaches.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

namespace qv {

namespace {

// Results of the hub's loads that get their own treatment. Any other value, such as the 2 used
// below when there are no list caches, counts as a general failure.
constexpr int64_t kResultSuccess = 1;
constexpr int64_t kResultNetworkDown = 3;
constexpr int64_t kResultCancelled = 4;
constexpr int64_t kResultNotFound = 9;
constexpr int64_t kResultDeviceRefused = 16;
constexpr int64_t kResultCalendarOff = 17;
constexpr double kRowHeight = 20;
constexpr double kNavigationBarBottom = 64;
constexpr int64_t kDateFolderFileExt = 15;

// Results that raise no alert. kResultDeviceRefused is not among them, so outside
// reloadOnAppearance, which handles it separately, it brings up the general failure alert.
bool isQuietResult(int64_t result) {
    return result == kResultSuccess || result == kResultCancelled || result == kResultNotFound ||
           result == kResultCalendarOff;
}

// 1 outside Japanese, 0 in Japanese. The number selects the title formats and the weekday
// pictures, and curTRegion_ keeps the last one so that a switch can be noticed.
int32_t localeKind() { return isNonJapaneseLocale() ? 1 : 0; }

// Columns run from Monday, 0, to Sunday, 6, and the caller must stay in that range because the
// array is indexed directly. Column 6 with kind 1 gives "cal_sun_en", with kind 0 "cal_sun".
std::string weekdayPictureName(int64_t column, int32_t kind) {
    static constexpr const char* kNames[] = {"cal_mon", "cal_tue", "cal_wed", "cal_thu", "cal_fri", "cal_sat", "cal_sun"};
    return std::string(kNames[column]) + (kind == 1 ? "_en" : "");
}

// The month shown's title: "May 2026" outside Japanese, "2026.5" in Japanese.
std::string monthTitle(int64_t year, int64_t month) {
    if (localeKind() == 1) return pf::format("%@ %ld", monthAbbreviation(month), year);
    return pf::format("%ld.%ld", year, month);
}

bool isTallLayout() { return QVCommon::isIphoneXOverScreenSize(); }

}  // namespace

CalendarViewController::CalendarViewController() = default;

CalendarViewController::~CalendarViewController() {
    // The overlay lies in the window, not in this screen's views.
    if (datePickerBack_) datePickerBack_->removeFromSuperview();
}

// Needs a shared_ptr that already owns the screen, so neither the constructor nor the destructor
// may call it.
std::shared_ptr<CalendarViewController> CalendarViewController::self() {
    return std::static_pointer_cast<CalendarViewController>(shared_from_this());
}

std::shared_ptr<CalendarDataManager> CalendarViewController::hub() { return commonAppDelegate::calDataManger(); }

void CalendarViewController::initialize() {
    // Observers are added below, so a second run would make each notification call its handler
    // twice.
    if (initialized_) return;
    initialized_ = true;
    commonAppDelegate::setCalendarController(weak_from_this());
    viewID_ = pf::localized("word_calendar");
    auto& center = pf::NotificationCenter::defaultCenter();
    const std::weak_ptr<CalendarViewController> weak = self();
    // The block given to the center holds the screen weakly; a strong pointer there would let the
    // registration keep the screen alive. A notification that arrives after the screen is gone
    // does nothing.
    const auto observe = [&](std::string_view name, void (CalendarViewController::*handler)()) {
        observers_.emplace_back(center, center.addObserver(std::string(name), [weak, handler](const pf::Notification&) {
            if (auto alive = weak.lock()) ((*alive).*handler)();
        }));
    };
    // Midnight may have passed while the application was inactive or may be the time change
    // itself, and the grid would go on showing the day it was last drawn for.
    const auto redraw = &CalendarViewController::redrawGrid;
    observe(AutoSignOutTimer::kApplicationDidBecomeActive, redraw);
    observe(pf::kApplicationSignificantTimeChangeNotification, redraw);
    observe(pf::kCurrentLocaleDidChangeNotification, &CalendarViewController::refreshImageFromRegion);
}

// The screen does not draw the days itself: it hands its map of cells, keyed by grid index as
// text, to the hub. Code that reads a cell's day, month or dayFlag therefore depends on an earlier
// redraw.
void CalendarViewController::redrawGrid() {
    if (auto model = hub()) model->redrawCalendar(dicdailyBtn_);
}

// ---- views

void CalendarViewController::loadView() {
    QVViewController::loadView();
    // Runs here and not in the constructor because it takes weak and shared pointers to the
    // screen. The builders below come after it.
    initialize();
    view()->setAccessibilityLabel("CalendarViewController");
    view()->setBackgroundColor(QVCommon::createiOS13UIColorlightR(240, 240, 240, 1, 49, 49, 49, 1));
    if (const auto config = commonAppDelegate::config()) setTitle(config->calendarFuncName.get());
    // Must be set before buildWeekdayHeader, which picks its pictures by it.
    curTRegion_ = localeKind();

    const double side = CalendarDayButton::side();
    buildMonthHeader();
    // On the tall layout the weekday pictures start at 9 and the cells at 6; otherwise both start
    // at 6.
    buildWeekdayHeader(side, 6 + (isTallLayout() ? 3 : 0));
    buildDayCells(side, 6);
    buildEventViews();
    buildPicker();
}

void CalendarViewController::buildMonthHeader() {
    // Segments 0 and 2 are the arrows and segment 1 is the month's title. Only the arrows get a
    // fixed width, which leaves kHeaderTitleWidth of the frame for the title. changeYearMonth
    // relies on this order.
    segmentedControl_ = std::make_shared<pf::SegmentedControl>(std::vector<std::string>{"", "", ""});
    segmentedControl_->setFrame(pf::Rect(0, 0, kHeaderArrowWidth * 2 + kHeaderTitleWidth, 30));
    segmentedControl_->setImage(pf::Image::named("arrow_left"), 0);
    segmentedControl_->setImage(pf::Image::named("arrow_right"), 2);
    segmentedControl_->setWidth(kHeaderArrowWidth, 0);
    segmentedControl_->setWidth(kHeaderArrowWidth, 2);
    segmentedControl_->setAccessibilityLabel("arrow_left", 0);
    segmentedControl_->setAccessibilityLabel("arrow_right", 2);
    // A momentary control keeps no selection, so tapping the same arrow twice in a row counts as
    // two changes of value.
    segmentedControl_->setMomentary(true);
    segmentedControl_->setSelectedSegmentIndex(pf::SegmentedControl::kNoSegment);
    const std::weak_ptr<CalendarViewController> weak = self();
    segmentedControl_->addTarget(pf::ControlEventValueChanged, [weak](pf::Control& sender) {
        if (auto alive = weak.lock()) {
            alive->changeYearMonth(static_cast<pf::SegmentedControl&>(sender).selectedSegmentIndex());
        }
    });
    navigationItem().setTitleView(segmentedControl_);
    // Fills segment 1, and so has to follow the creation of the control: without one it returns at
    // once.
    refreshYearMonth();

    auto menu = std::make_shared<pf::BarButtonItem>(pf::localized("word_menu"), pf::BarButtonItemStyle::Plain,
                                                    [weak](pf::BarButtonItem&) {
                                                        if (auto alive = weak.lock()) alive->menuAction();
                                                    });
    menu->setTintColor(themeBlueColor());
    navigationItem().setRightBarButtonItem(menu);
}

void CalendarViewController::buildWeekdayHeader(double side, double left) {
    dayTitleBack_ = std::make_shared<pf::View>(pf::Rect(0, 0, view()->bounds().size.width, 20));
    dayTitleBack_->setBackgroundColor(pf::Color::fromRgb255(203, 203, 203));
    view()->addSubview(dayTitleBack_);
    for (int64_t column = 0; column < CalendarMonthModel::kDaysPerWeek; ++column) {
        auto weekday = std::make_shared<pf::ImageView>(pf::Rect(left + static_cast<double>(column) * side, 0, side, 20));
        weekday->setImage(pf::Image::named(weekdayPictureName(column, curTRegion_)));
        // The picture can be found in two ways, by this tag and by the map below.
        // refreshImageFromRegion uses the tag, so no other view here may take a number in the same
        // range.
        weekday->setTag(kWeekdayTagFirst + column);
        view()->addSubview(weekday);
        dicdayTitle_[pf::format("%ld", column)] = weekday;
    }
}

void CalendarViewController::buildDayCells(double side, double left) {
    const std::weak_ptr<CalendarViewController> weak = self();
    for (int64_t index = 0; index < CalendarMonthModel::kGridCells; ++index) {
        // Index 16 is row 2, column 2, so its frame starts at 6 + 2 × side from the left and 22 +
        // 2 × side from the top.
        const int64_t row = index / CalendarMonthModel::kDaysPerWeek;
        const int64_t column = index % CalendarMonthModel::kDaysPerWeek;
        auto cell = CalendarDayButton::initCalendarButtonWithFrame(
            pf::Rect(left + static_cast<double>(column) * side, 22 + static_cast<double>(row) * side, side, side),
            [weak](CalendarDayButton& tapped) {
                if (auto alive = weak.lock()) alive->toggleCalendarButton(tapped);
            });
        // Has to equal the key in dicdailyBtn_: a tap passes btnid to moveCursorTo, which looks
        // the cell up by it.
        cell->btnid = index;
        cell->setAccessibilityLabel(pf::format("calendar-cell-%ld", index));
        view()->addSubview(cell);
        dicdailyBtn_[pf::format("%ld", index)] = cell;
    }
}

void CalendarViewController::buildEventViews() {
    const bool tall = isTallLayout();
    eventTitle_ = std::make_shared<pf::Label>(pf::Rect(10, tall ? 337 : 295, 250, 15));
    eventTitle_->setFont(pf::Font::systemFont(12));
    eventTitle_->setBackgroundColor(pf::Color::clear());
    view()->addSubview(eventTitle_);

    // The list begins where the title, 15 points high, ends: 295 + 15 = 310, or 337 + 15 = 352 on
    // the tall layout. The 64 points come off its height because top is measured below the
    // navigation bar, while the screen height includes the bar.
    const double top = tall ? 352 : 310;
    eventList_ = std::make_shared<pf::TableView>(
        pf::Rect(10, top, CommonAppConfig::getScreenWidth() - 20, CommonAppConfig::getScreenHeight() - top - kNavigationBarBottom),
        pf::TableViewStyle::Plain);
    eventList_->setBackgroundColor(pf::Color::clear());
    eventList_->setBackgroundView(nullptr);
    eventList_->setRowHeight(kRowHeight);
    eventList_->setScrollEnabled(true);
    eventList_->setDataSource(self());
    eventList_->setDelegate(self());
    view()->addSubview(eventList_);
}

// Null when the map has no such index or holds another class, so callers test the result before
// using it.
std::shared_ptr<CalendarDayButton> CalendarViewController::cellAt(int64_t index) const {
    return std::dynamic_pointer_cast<CalendarDayButton>(CalendarMonthModel::getCalendarDayButton(dicdailyBtn_, index));
}

std::shared_ptr<pf::ImageView> CalendarViewController::weekdayView(int64_t column) const {
    const auto found = dicdayTitle_.find(pf::format("%ld", column));
    return found == dicdayTitle_.end() ? nullptr : found->second;
}

// ---- appearance

void CalendarViewController::viewWillAppear(bool animated) {
    // Draws what the hub already holds, so that the grid is current while the screen slides in.
    // Loading waits for viewDidAppear.
    redrawGrid();
    QVViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void CalendarViewController::viewDidAppear(bool animated) {
    const auto model = hub();
    // saveSucceed overrides noNeedRefresh. addCurrentDayEvent sets noNeedRefresh before it opens
    // the editor, so leaving the editor without a save loads nothing, while saveSucceed brings the
    // reload.
    if (model && (!model->noNeedRefresh || model->saveSucceed)) reloadOnAppearance();
    QVViewController::viewDidAppear(animated);
}

void CalendarViewController::reloadOnAppearance() {
    const auto model = hub();
    // Both flags are used up before the loads start; the next appearance stays without a reload
    // until another action clears noNeedRefresh or sets saveSucceed. The caller has checked that
    // the hub exists.
    model->noNeedRefresh = true;
    model->saveSucceed = false;
    commonAppDelegate::showActivitor();
    const int64_t events = model->listCaches ? model->listCaches->refreshEventList() : 2;
    // The marks are loaded even if the events failed, and the two results are then judged together
    // so that at most one alert appears.
    const int64_t marks = model->refreshEventSummary();
    // True if at least one of the two results passes the test. The order of the branches is
    // therefore a ranking: with events 3 and marks 16 the network alert is shown and nobody is
    // logged out.
    const auto either = [&](auto test) { return test(events) || test(marks); };
    bool loggedOut = false;
    if (events == kResultSuccess && marks == kResultSuccess) {
        // nothing to say
    } else if (either([](int64_t r) { return r == kResultNetworkDown; })) {
        showResultAlert(kResultNetworkDown);
    } else if (either([](int64_t r) { return r == kResultCancelled || r == kResultNotFound || r == kResultCalendarOff; })) {
        // quiet
    } else if (either([](int64_t r) { return r == kResultDeviceRefused; })) {
        AlertView::alertWithMessage(pf::localized("message_device_failed"));
        if (const auto record = model->configDefine) {
            // Cleared and saved before forceLogout, so the stored record is up to date by the time
            // the session ends.
            record->savePasswordClient = false;
            (void)record->save();
        }
        commonAppDelegate::forceLogout();
        loggedOut = true;
    } else {
        // At least one result is a failure here. If the events gave 1, the failure must be that of
        // the marks; otherwise the events' result is reported, even when both failed.
        showResultAlert(events == kResultSuccess ? marks : events);
    }
    // Redrawn after a failure as well, so the screen matches whatever the hub holds now.
    redrawGrid();
    refreshYearMonth();
    if (eventList_) eventList_->reloadData();
    refreshEventTitle();
    // Nothing on this screen shows the log; it is loaded for the log page, whose rows are taken
    // from the hub. A failure stays silent.
    if (model->listCaches) (void)model->listCaches->refreshLogList();
    commonAppDelegate::hideActivitor();
    // Held back until the redraws are done and the overlay is hidden, so no step above works on a
    // screen already popped.
    if (loggedOut) {
        if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(true);
    }
}

void CalendarViewController::showResultAlert(int64_t result) {
    // Callers pass every result straight in, success included, and rely on this test to drop those
    // that need no words.
    if (isQuietResult(result)) return;
    if (result == kResultNetworkDown) {
        AlertView::alertWithTitle(pf::localized("Network Error"), pf::localized("Can't connect to network."));
        return;
    }
    AlertView::alertWithTitle(pf::localized("warning"), pf::localized("get_event_failed"));
}

// ---- loads and redraws

void CalendarViewController::afterMonthChange() {
    // The caller has checked the hub and already moved it to the new month. The marks are loaded
    // before the grid is drawn, so that the drawing can include them, and the events come last
    // because their title is read from a redrawn cell.
    const auto model = hub();
    showResultAlert(model->refreshEventSummary());
    redrawGrid();
    refreshYearMonth();
    refreshEventView();
}

void CalendarViewController::refreshEventView() {
    const auto model = hub();
    if (!model) return;
    // Callers that change the month already show the overlay, but goToday moves the cursor within
    // the month without one, so the pair is needed here too.
    commonAppDelegate::showActivitor();
    // Without list caches 2 stands in for the result, which showResultAlert reports as a failed
    // load.
    showResultAlert(model->listCaches ? model->listCaches->refreshEventList() : 2);
    if (eventList_) eventList_->reloadData();
    if (model->listCaches) (void)model->listCaches->refreshLogList();
    refreshEventTitle();
    commonAppDelegate::hideActivitor();
}

void CalendarViewController::refreshYearMonth() {
    const auto model = hub();
    if (!model || !segmentedControl_) return;
    segmentedControl_->setTitle(monthTitle(model->currentYear, model->currentMonth), 1);
    // The accessibility label is set to the title just given, so both change together with the
    // month.
    segmentedControl_->setAccessibilityLabel(segmentedControl_->titleForSegmentAtIndex(1), 1);
}

void CalendarViewController::refreshEventTitle() {
    const auto model = hub();
    const auto cell = model ? cellAt(model->selectedIndex) : nullptr;
    if (!cell || !eventTitle_) return;
    // Month and day come from the selected cell, not from the hub's current date, so the grid must
    // be redrawn before this runs. May 7 reads "May 7" outside Japanese; in Japanese the localized
    // pattern receives 5 and 7. Without a cell the old text stays.
    eventTitle_->setText(localeKind() == 1 ? pf::format("%@ %ld", monthAbbreviation(cell->month), cell->day)
                                           : pf::format(pf::localized("custom_month_day"), cell->month, cell->day));
}

void CalendarViewController::refreshImageFromRegion() {
    // The titles are rewritten on every change of locale, the pictures only when the kind flips.
    // Going from one non-Japanese locale to another keeps kind 1 and returns early.
    refreshEventTitle();
    refreshYearMonth();
    const int32_t kind = localeKind();
    if (kind == curTRegion_) return;
    curTRegion_ = kind;
    for (int64_t column = 0; column < CalendarMonthModel::kDaysPerWeek; ++column) {
        const auto weekday = std::dynamic_pointer_cast<pf::ImageView>(view()->viewWithTag(kWeekdayTagFirst + column));
        if (weekday) weekday->setImage(pf::Image::named(weekdayPictureName(column, kind)));
    }
}

// ---- the person's actions

void CalendarViewController::moveCursorTo(int64_t index) {
    const auto model = hub();
    // The old cell is unmarked before selectedIndex is overwritten, since that index is the only
    // record of where the cursor was. Otherwise two cells would stay marked.
    if (auto previous = cellAt(model->selectedIndex)) previous->isSelectedView = false;
    model->selectedIndex = index;
    if (auto chosen = cellAt(index)) {
        chosen->isSelectedView = true;
        // currentDay has to follow the cursor: goDateFolder builds its path from it and goToday
        // compares it with today. If the index has no cell, the day is left as it was.
        model->currentDay = chosen->day;
    }
    redrawGrid();
    refreshEventView();
}

void CalendarViewController::toggleCalendarButton(CalendarDayButton& cell) {
    const auto model = hub();
    if (!model) return;
    commonAppDelegate::showActivitor();
    // A greyed cell belongs to the month before or after, so a tap there changes the month and
    // passes that cell's day on. The day is read before afterMonthChange redraws the grid, in
    // which the same cell may stand for another date.
    if (cell.dayFlag == CalendarDayCell::kPreviousMonth) {
        model->goLastMonth(cell.day);
        afterMonthChange();
    } else if (cell.dayFlag == CalendarDayCell::kNextMonth) {
        model->goNextMonth(cell.day);
        afterMonthChange();
    } else {
        moveCursorTo(cell.btnid);
    }
    commonAppDelegate::hideActivitor();
}

void CalendarViewController::changeYearMonth(int64_t segment) {
    if (segment == 0 || segment == 2) {
        // A day 1 of the month before or after, as if its greyed cell were tapped.
        CalendarDayButton transient;
        // btnid is left alone because only the branch for a day within the month reads it.
        transient.dayFlag = segment == 0 ? CalendarDayCell::kPreviousMonth : CalendarDayCell::kNextMonth;
        transient.day = 1;
        toggleCalendarButton(transient);
    } else if (segment == 1) {
        openPicker();
    }
    if (segmentedControl_) segmentedControl_->setSelectedSegmentIndex(pf::SegmentedControl::kNoSegment);
}

void CalendarViewController::goToday() {
    const auto model = hub();
    if (!model) return;
    // Today is determined anew first, as the date may have changed since the hub last looked.
    // After that there are three cases: another month is loaded, another day of this month gets
    // the cursor, and if today is already selected nothing happens.
    model->refreshTodayInfo();
    const TodayInfo today = model->todayInfo;
    if (model->currentYear != today.year || model->currentMonth != today.month) {
        commonAppDelegate::showActivitor();
        model->goYearMonth(today.year, today.month);
        // Shows the new month before the marks are loaded; afterMonthChange draws it again with
        // them.
        redrawGrid();
        afterMonthChange();
        commonAppDelegate::hideActivitor();
    } else if (model->currentDay != today.mday) {
        moveCursorTo(model->currentDayBtnIndex);
    }
}

void CalendarViewController::menuAction() {
    const std::weak_ptr<CalendarViewController> weak = self();
    // Makes the block for one menu entry. The index is captured by value and the screen weakly, so
    // a menu still open when the screen is gone does nothing.
    const auto entry = [weak](int64_t index) {
        return [weak, index] {
            if (auto alive = weak.lock()) alive->actionSheetTag(kMenuSheetTag, index);
        };
    };
    // Titles and blocks belong together by position, so each title added needs its block added at
    // the same place.
    std::vector<std::string> titles = {pf::localized("button_create_new_one"), pf::localized("button_today")};
    std::vector<SheetView::Block> blocks = {entry(kMenuNewEvent), entry(kMenuToday)};
    const auto record = commonAppDelegate::configDefine();
    const auto config = commonAppDelegate::config();
    if (record && config && record->omeFlag.load() == 1 && config->enableNewCalendar) {
        titles.push_back(pf::localized("button_week"));
        // The entry carries its own number instead of its position: it stands third but is 7, so
        // the entries after it keep 2 to 6 whether it is present or not.
        blocks.push_back(entry(7));
    }
    const std::pair<const char*, int64_t> rest[] = {{"button_event_list", 2}, {"button_loglist", 3},
                                                    {"button_album", 4},      {"button_recorder", 5},
                                                    {"word_memo_book", 6}};
    for (const auto& [title, index] : rest) {
        titles.push_back(pf::localized(title));
        blocks.push_back(entry(index));
    }
    (void)SheetView::sheetWithTitle(pf::localized("word_menu"), "", titles, blocks,
                                    pf::localized("button_cancel_japanese"), {});
}

void CalendarViewController::actionSheetTag(int64_t tag, int64_t buttonIndex) {
    (void)tag;  // one menu: the tag is not read
    switch (buttonIndex) {
        case kMenuNewEvent: addCurrentDayEvent(); break;
        case kMenuToday: goToday(); break;
        case kMenuAlbum: goAlbum(); break;
        case kMenuRecorder: goRecorder(); break;
        case kMenuMemo: goMemo(); break;
        case kMenuWeek: goWeekEventList(); break;
        case kMenuEventList: goEventList(); break;
        case kMenuLogList: goLogList(); break;
        default: break;
    }
}

// More than a query: it may also raise an alert. It returns true with or without the alert, so in
// an edition that shows none the action is dropped silently. Without a configuration record the
// calendar counts as enabled.
bool CalendarViewController::checkDisabled() const {
    const auto record = commonAppDelegate::configDefine();
    if (!record || record->disableCalendar.load() == 0) return false;
    const auto config = commonAppDelegate::config();
    if (config && config->showAlertIfFunctionDisabled) {
        AlertView::alertWithMessage(pf::localized("message_capability_not_provided"));
    }
    return true;
}

void CalendarViewController::addCurrentDayEvent() {
    if (checkDisabled()) return;
    const auto model = hub();
    if (!model) return;
    model->noNeedRefresh = true;
    const auto editor = CalendarEventView::initWithIndex("-1");
    const auto navigation = navigationController();
    if (!editor || !navigation) return;
    // Set before the push, so the editor has its delegate by the time it appears. It is handed
    // over as a weak pointer, which does not keep this screen alive.
    editor->setDelegateCalendarEventView(std::weak_ptr<CalendarEventViewDelegate>(self()));
    navigation->pushViewController(editor, true);
}

void CalendarViewController::goAlbum() { goDateFolder(DateFolderKind::album, kPhotosRoot); }
void CalendarViewController::goMemo() { goDateFolder(DateFolderKind::memoFolder, kMemoRoot); }
void CalendarViewController::goRecorder() { goDateFolder(DateFolderKind::recorder, kRecorderRoot); }

void CalendarViewController::goDateFolder(DateFolderKind kind, std::string_view root) {
    const auto model = hub();
    const auto navigation = navigationController();
    if (!model || !navigation) return;
    // Zero-padded parts: 7 May 2026 gives "2026/05/07", appended to the root after a slash, while
    // the name displayed is just "07".
    const std::string datePath = pf::format("%04ld/%02ld/%02ld", model->currentYear, model->currentMonth, model->currentDay);
    auto folder = std::make_shared<fileInformation>();
    folder->fileExt = kDateFolderFileExt;
    folder->fileType = 1;
    folder->displayName = pf::format("%02ld", model->currentDay);
    folder->uk = std::string(root) + "/" + datePath;
    folder->addOptionValue("1", std::string(kJumpFromCalendarKey));
    const DateFolderJump jump = ScreenRegistry::makeDateFolder(kind, folder);
    // With no screen to go to, the method leaves before the previous view's ID is changed, so a
    // failed jump has no effect on navigation.
    if (jump.empty()) return;
    commonAppDelegate::changePrevViewIDBeforeGotoFileList(viewID_);
    navigation->pushViewController(jump.screen, true);
    // Optional, and run after the push, when the screen is already on the navigation stack.
    if (jump.open) jump.open();
}

void CalendarViewController::goWeekEventList() {
    const auto model = hub();
    const auto navigation = navigationController();
    const auto cell = model ? cellAt(model->selectedIndex) : nullptr;
    if (!cell || !navigation) return;
    auto week = std::make_shared<EventListViewController>();
    const pf::Calendar calendar;
    // Built from the selected cell's own year, month and day. If they form no valid date, the
    // result is empty and no screen is pushed.
    const auto day = calendar.date(pf::DateComponents{static_cast<int>(cell->year), static_cast<int>(cell->month),
                                                      static_cast<int>(cell->day)});
    if (!day) return;
    week->setOriginalDate(calendar.startOfDay(*day));
    // Counts weekdays from 1, starting on Monday like the grid: index 16 gives 16 % 7 + 1 = 3,
    // Wednesday.
    week->setWeekDay(model->selectedIndex % CalendarMonthModel::kDaysPerWeek + 1);
    // Unlike the event and log pages, the week list makes this screen load again when it is next
    // shown.
    model->noNeedRefresh = false;
    navigation->pushViewController(week, true);
}

void CalendarViewController::goEventLogList(size_t page) {
    const auto model = hub();
    const auto navigation = navigationController();
    if (!model || !navigation) return;
    // Coming back does not reload by default. The log page's goBack may overwrite the flag
    // afterwards.
    model->noNeedRefresh = true;
    const auto pages = EventLogTabBarController::initWithCurrentMonth(model->currentMonth, model->currentDay);
    // Chosen before the push, so the pages open on the requested tab.
    pages->setSelectedIndex(page);
    navigation->pushViewController(pages, true);
}

void CalendarViewController::goLogList() {
    if (!checkDisabled()) goEventLogList(EventLogTabBarController::kLogTab);
}

void CalendarViewController::goEventList() {
    if (!checkDisabled()) goEventLogList(EventLogTabBarController::kEventsTab);
}

// ---- the event list

void CalendarViewController::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
    // Needs no checkDisabled: while the calendar is disabled the table has no rows to tap.
    goEventLogList(EventLogTabBarController::kEventsTab);
}

int64_t CalendarViewController::numberOfSectionsInTableView(pf::TableView& /*table*/) { return 1; }

// Returns a copy, so the caller's list cannot change while it is being read. Each table callback
// takes its own copy, however, and two of them may see different lengths.
std::vector<std::shared_ptr<CalendarEventInfo>> CalendarViewController::events() const {
    const auto model = hub();
    return model && model->listCaches ? model->listCaches->eventListArray.copy()
                                      : std::vector<std::shared_ptr<CalendarEventInfo>>{};
}

int64_t CalendarViewController::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    const auto record = commonAppDelegate::configDefine();
    if (record && record->disableCalendar.load() != 0) return 0;
    // An empty day still has one row, which carries the text for no events: 0 events give 1 row
    // and 3 give 3. A disabled calendar gives none at all.
    return std::max<int64_t>(1, static_cast<int64_t>(events().size()));
}

std::shared_ptr<pf::TableViewCell> CalendarViewController::cellForRowAtIndexPath(pf::TableView& /*table*/,
                                                                                pf::IndexPath indexPath) {
    // A new cell for each call, never a reused one, so no text or colour from another row has to
    // be cleared.
    auto cell = std::make_shared<pf::TableViewCell>(pf::TableViewCellStyle::Default, "EventListCellIdentifier");
    cell->setBackgroundColor(pf::Color::clear());
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    const auto label = cell->textLabel();
    label->setFont(pf::Font::systemFont(12));
    label->setNumberOfLines(1);
    const auto list = events();
    if (list.empty()) {
        label->setText(pf::localized("label_none_event"));
        label->setTextColor(QVCommon::dynamicBlackColor());
        return cell;
    }
    // The hub's list may have become shorter since the rows were counted; a row past its end stays
    // blank.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(list.size())) return cell;
    label->setText(CalendarEventRowText::of(*list[static_cast<size_t>(indexPath.row)], isNonJapaneseLanguage()).text());
    return cell;
}

// ---- the year and month picker

void CalendarViewController::buildPicker() {
    const double screenWidth = CommonAppConfig::getScreenWidth();
    const double screenHeight = CommonAppConfig::getScreenHeight();
    const double viewWidth = view()->bounds().size.width;
    // Lies in the window, not in this screen's view, so that it covers the navigation bar too. It
    // is built once, hidden, and used for each opening.
    datePickerBack_ = std::make_shared<pf::View>(pf::Rect(0, 0, screenWidth, screenHeight));
    datePickerBack_->setBackgroundColor(pf::Color::clear());
    datePickerBack_->setHidden(true);
    dateTransit_ = std::make_shared<pf::View>(pf::Rect(0, 0, screenWidth, screenHeight));
    dateTransit_->setBackgroundColor(pf::Color(0, 0, 0, 0.5));
    // Added first and so at the bottom: the band, title, close button and month strip must lie
    // above the dimming layer.
    datePickerBack_->addSubview(dateTransit_);

    dateTitleBack_ = std::make_shared<pf::View>(pf::Rect(0, kPickerBandTop, viewWidth, 96));
    dateTitleBack_->setBackgroundColor(QVCommon::createiOS13UIColorlightR(230, 230, 230, 1, 43, 43, 43, 1));
    datePickerBack_->addSubview(dateTitleBack_);
    dateTitleText_ = std::make_shared<pf::Label>(pf::Rect(2, kPickerBandTop + 2, 200, 22));
    dateTitleText_->setText(pf::localized("message_please_select_date"));
    dateTitleText_->setFont(pf::Font::systemFont(14));
    dateTitleText_->setTextColor(QVCommon::dynamicBlackColor());
    dateTitleText_->setBackgroundColor(pf::Color::clear());
    datePickerBack_->addSubview(dateTitleText_);

    const std::weak_ptr<CalendarViewController> weak = self();
    dateClose_ = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(screenWidth - 24, kPickerBandTop, 24, 24));
    dateClose_->setBackgroundImage(pf::Image::named("exit"));
    dateClose_->setAccessibilityLabel("exit");
    dateClose_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto alive = weak.lock()) alive->closeChangeYearMonth();
    });
    datePickerBack_->addSubview(dateClose_);

    datePickView_ = std::make_shared<TqScrollView>(pf::Rect((viewWidth - TqScrollView::kPageWidth) / 2, kPickerStripTop,
                                                            TqScrollView::kPageWidth, TqScrollView::kPageHeight));
    datePickView_->setBackgroundColor(pf::Color::clear());
    datePickView_->setPagingEnabled(true);
    datePickView_->setShowsHorizontalScrollIndicator(false);
    datePickView_->setShowsVerticalScrollIndicator(false);
    // The strip is just one page wide, so that paging stops at every month. With clipping off, the
    // neighbouring months remain visible to its left and right.
    datePickView_->setClipsToBounds(false);
    datePickView_->setUserInteractionEnabled(true);
    datePickView_->setAccessibilityLabel("calendar-picker");
    datePickView_->setDelegateTq(self());
    datePickerBack_->addSubview(datePickView_);

    if (const auto window = commonAppDelegate::window()) window->addSubview(datePickerBack_);
}

void CalendarViewController::fadePicker(double from, double to) {
    // The starting value is set outside the animation and takes effect at once; only the change to
    // the second value is animated.
    datePickerBack_->setAlpha(from);
    pf::Animation::beginAnimations(kPickerAnimation);
    pf::Animation::setAnimationDuration(kPickerFadeSeconds);
    pf::Animation::setAnimationCurve(pf::AnimationCurve::Linear);
    datePickerBack_->setAlpha(to);
    pf::Animation::commitAnimations();
}

void CalendarViewController::openPicker() {
    const auto model = hub();
    if (!model || !datePickerBack_) return;
    datePickerBack_->setHidden(false);
    // Opened again, the overlay lies over what the window got since.
    if (auto window = commonAppDelegate::window(); window && datePickerBack_->superviewPointer() == window.get()) {
        window->bringSubviewToFront(datePickerBack_.get());
    }
    // Removing a page alters the subview list, so the loop goes over a copy. The cast limits the
    // removal to month pages and spares any other subview of the strip.
    for (const auto& page : std::vector(datePickView_->subviews())) {
        if (std::dynamic_pointer_cast<DatePick>(page)) page->removeFromSuperview();
    }
    double shownX = 0;
    int64_t page = 0;
    // Three years make 36 pages, the current year in the middle. May of the current year is page
    // 12 + 4 = 16 and lies at 16 × kPageWidth. The pages are rebuilt on each opening because the
    // current year may have changed.
    for (int64_t year = model->currentYear - 1; year <= model->currentYear + 1; ++year) {
        for (int64_t month = 1; month <= 12; ++month, ++page) {
            const double x = TqScrollView::kPageWidth * static_cast<double>(page);
            datePickView_->addSubview(std::make_shared<DatePick>(pf::Rect(x, 0, 0, 0), year, month));
            if (year == model->currentYear && month == model->currentMonth) shownX = x;
        }
    }
    // The width comes from kPageCount, not from the loop, so the constant has to agree with the
    // number of pages added above.
    datePickView_->setContentSize(
        pf::Size{TqScrollView::kPageWidth * static_cast<double>(TqScrollView::kPageCount), TqScrollView::kPageHeight});
    // Set before the fade begins, so the strip appears with the current month already in place.
    datePickView_->setContentOffset(pf::Point{shownX, 0});
    fadePicker(0, 1);
}

void CalendarViewController::closeChangeYearMonth() {
    // Only takes the alpha to 0: the overlay stays in the window and is not marked hidden.
    // openPicker starts its fade from 0 again.
    if (datePickerBack_) fadePicker(1, 0);
}

void CalendarViewController::changeYearMonthOver(int64_t pageIndex) {
    closeChangeYearMonth();
    const auto model = hub();
    if (!model) return;
    commonAppDelegate::showActivitor();
    // Reverses the numbering of openPicker and so needs the same currentYear as when the strip was
    // built. With 2026 current, page 16 is 2025 + 1 and month 5, May 2026, and page 24 is January
    // 2027.
    const int64_t year = model->currentYear - 1 + pageIndex / 12;
    const int64_t month = pageIndex % 12 + 1;
    // Choosing the month already shown just closes the picker, without a load, and leaves the
    // cursor where it is.
    if (year != model->currentYear || month != model->currentMonth) {
        model->goYearMonth(year, month);
        afterMonthChange();
    }
    commonAppDelegate::hideActivitor();
}

}  // namespace qv
