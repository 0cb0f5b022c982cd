/*
 * Shows one week of events as a table with a section per day, and lets the user step between
 * weeks, choose whose events are listed, and open, create or delete them. refreshList loads the
 * week on the main thread and shows it at once; startCarryOverPass then merges in events from the
 * week before on a background thread, and addRefresh puts that result on screen. The load_ counter
 * ties each pass to its load, so an outdated result is dropped. Shown lists and dates are touched
 * by the main thread only; a pass works on copies.
 */
#include "calendar/EventListViewController.h"

#include "calendar/CalendarEventView.h"
#include "calendar/CalendarViewController.h"
#include "calendar/EventListCell.h"
#include "calendar/StoredEventDeletion.h"
#include "common/AlertView.h"
#include "common/LanguageHelpers.h"
#include "common/SheetView.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"
#include "config/ConfigInfo.h"
#include "storage/schedule/CalendarEventInfo.h"
#include "storage/phonebook/DepartmentUsers.h"
#include "storage/facade/HubListCaches.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/Thread.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"

#include <algorithm>

namespace qv {

namespace {

constexpr int kWeekLength = 7;
// Sections count from 0 at Monday, while weekDay_ counts from 1, so Saturday is section 5 but
// weekDay_ 6.
constexpr int64_t kSaturday = 5;
constexpr int64_t kSunday = 6;
constexpr pf::Color kHeaderLineGrey = pf::Color::fromRgb255(170, 170, 170);
constexpr pf::Color kTodayRow = pf::Color::fromRgb255(213, 170, 116);
constexpr pf::Color kOtherRow = pf::Color::fromRgb255(255, 250, 194);

// Null when there is no hub. refreshList then shows an empty week, and a pass skips its read.
std::shared_ptr<HubListCaches> weekLists() {
    const auto hub = commonAppDelegate::calDataManger();
    return hub ? hub->listCaches : nullptr;
}

// The flag lives on the shared hub, so it outlasts this screen; without a hub the call does
// nothing.
void setNoNeedRefresh(bool value) {
    if (const auto hub = commonAppDelegate::calDataManger()) hub->noNeedRefresh = value;
}

bool isToday(pf::Date day) { return WeekEventLists::isSameDay(day, pf::Date::now()); }

struct HeaderColours {
    pf::Color background;
    pf::Color text;
};

// Today is tested first, so a Saturday or Sunday that is today gets the today colours and not the
// weekend ones.
HeaderColours headerColours(int64_t section, pf::Date day) {
    if (isToday(day)) return {pf::Color::fromRgb255(253, 141, 103), pf::Color::white()};
    if (section == kSaturday) return {pf::Color::fromRgb255(158, 207, 224), pf::Color(0, 0, 1)};
    if (section == kSunday) return {pf::Color::fromRgb255(253, 176, 192), pf::Color(1, 0, 0)};
    return {pf::Color::fromRgb255(129, 238, 126), pf::Color::black()};
}

// Month and day come from the date but the weekday from the section index, so section 0 must hold
// a Monday for the two to agree.
std::string headerText(int64_t section, pf::Date day) {
    const pf::DateComponents parts = pf::Calendar().components(day);
    if (isNonJapaneseLanguage()) {
        return pf::format("%@ %ld (%@)", monthAbbreviation(parts.month), parts.day, weekdayAbbreviation(section));
    }
    return pf::format("%ld月%ld日（%@）", parts.month, parts.day, weekdayKanji(section));
}

std::shared_ptr<pf::Button> arrowButton(pf::Rect frame, const std::string& image) {
    auto arrow = std::make_shared<pf::Button>(pf::ButtonType::Custom, frame);
    arrow->setImage(pf::Image::named(image));
    // Leaves a 20 point picture inside the 34 point touch area.
    arrow->setImageEdgeInsets(pf::EdgeInsets{7, 7, 7, 7});
    arrow->setAccessibilityLabel(image);
    return arrow;
}

}  // namespace

// What a carry-over pass hands back to the main thread.
struct EventListViewController::PassResult {
    // Starts as a copy of the shown lists; carryOver then works on it, away from the table.
    WeekEventLists lists;
    // Travels back with the result so that addRefresh can store it together with its dates.
    std::vector<Events> lastWeek;
    std::vector<pf::Date> lastWeekDates;
};

EventListViewController::EventListViewController() : pf::TableViewController(pf::TableViewStyle::Plain) {}

// Can block until a running read returns, because a pass looks at its stop request only after
// reading.
EventListViewController::~EventListViewController() {
    // Every pass winds down at once, then each is joined; none waits for this thread.
    for (const auto& retired : retiredPasses_) retired->requestStop();
    if (pass_) pass_->requestStop();
    for (const auto& retired : retiredPasses_) retired->join();
    if (pass_) pass_->join();
}

// Needs a shared_ptr owner already in place, so it can't be called from the constructor or the
// destructor.
std::shared_ptr<EventListViewController> EventListViewController::self() {
    return std::static_pointer_cast<EventListViewController>(shared_from_this());
}

std::weak_ptr<EventListViewController> EventListViewController::weakSelf() { return self(); }

// Empty when there is no configuration record.
std::string EventListViewController::userName() {
    const auto record = commonAppDelegate::configDefine();
    return record ? record->userName.get() : std::string();
}

// ---- set-up

void EventListViewController::viewDidLoad() {
    pf::TableViewController::viewDidLoad();
    view()->setAccessibilityLabel("EventListViewController");
    // Makes the first viewDidAppear load the week. The next flag makes that load's pass read the
    // week before, since none has been kept yet.
    isNeedRefresh_ = true;
    needRefreshLastWeek_ = true;
    // originalDate_ must be set before the view loads, and this copy must come before
    // addHeaderView, which writes the date into the title.
    selectedDate_ = originalDate_;
    // The handlers below are held by objects this screen owns. A strong pointer in them would form
    // a cycle and keep the screen alive for good.
    const auto weak = weakSelf();
    navigationItem().setLeftBarButtonItem(std::make_shared<pf::BarButtonItem>(
        pf::localized("button_back"), pf::BarButtonItemStyle::Plain, [weak](pf::BarButtonItem&) {
            if (auto alive = weak.lock()) alive->backToCalendar();
        }));
    const auto table = tableView();
    table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    addHeaderView();

    auto group = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(0, 0, 40, 40));
    group->setImage(pf::Image::named("ic_menu_group"));
    group->setImageEdgeInsets(pf::EdgeInsets{10, 10, 10, 0});
    group->setAccessibilityLabel("ic_menu_group");
    group->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto alive = weak.lock()) alive->displayRangeSelect();
    });
    navigationItem().setRightBarButtonItem(std::make_shared<pf::BarButtonItem>(group));

    // The choice saved by backToCalendar. Changing the range on this screen is not written until
    // the back button is used.
    displayRange_ = static_cast<int32_t>(pf::UserDefaults::standard().integerForKey(std::string(kDisplayRangeKey)));

    auto press = std::make_shared<pf::LongPressGestureRecognizer>([weak](pf::GestureRecognizer& recognizer) {
        if (auto alive = weak.lock()) alive->handleLongPress(recognizer);
    });
    press->setMinimumPressDuration(kLongPressSeconds);
    press->setDelegate(std::weak_ptr<pf::GestureRecognizerDelegate>(self()));
    table->addGestureRecognizer(press);
}

void EventListViewController::addHeaderView() {
    // The parts fill the width exactly: 34 for an arrow, 152 for the title, 34 for the other
    // arrow.
    headerView_ = std::make_shared<pf::View>(pf::Rect(0, 0, 220, 44));
    const auto weak = weakSelf();
    leftButton_ = arrowButton(pf::Rect(0, 5, 34, 34), "arrow_left");
    leftButton_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto alive = weak.lock()) alive->lastWeekEvent();
    });
    titleLabel_ = std::make_shared<pf::Label>(pf::Rect(34, 0, 152, 44));
    titleLabel_->setTextAlignment(pf::TextAlignment::Center);
    titleLabel_->setFont(pf::Font::systemFont(14));
    rightButton_ = arrowButton(pf::Rect(186, 5, 34, 34), "arrow_right");
    rightButton_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto alive = weak.lock()) alive->nextWeekEvent();
    });
    headerView_->addSubview(leftButton_);
    headerView_->addSubview(titleLabel_);
    headerView_->addSubview(rightButton_);
    navigationItem().setTitleView(headerView_);
    refreshEventListTitle(selectedDate_);
}

void EventListViewController::refreshEventListTitle(pf::Date date) {
    if (!titleLabel_) return;
    const pf::DateComponents parts = pf::Calendar().components(date);
    const std::string format = pf::localized("nc_event_list_title");
    // The localized format must take its arguments in this order: month name, day, year for other
    // languages, and three numbers, year first, for Japanese. The first argument is text in one
    // case and a number in the other.
    titleLabel_->setText(isNonJapaneseLanguage()
                             ? pf::format(format, monthAbbreviation(parts.month), parts.day, parts.year)
                             : pf::format(format, parts.year, parts.month, parts.day));
}

void EventListViewController::viewDidAppear(bool animated) {
    pf::TableViewController::viewDidAppear(animated);
    // Returning from a pushed editor keeps the lists as they are unless isNeedRefresh_ has been
    // set again in the meantime.
    if (!isNeedRefresh_) return;
    refreshList(selectedDate_);
    isNeedRefresh_ = false;
}

// refreshList switches the arrows off and addRefresh switches them on again, so a week step can't
// start while a pass is pending.
void EventListViewController::setArrowsEnabled(bool enabled) {
    if (leftButton_) leftButton_->setEnabled(enabled);
    if (rightButton_) rightButton_->setEnabled(enabled);
}

// ---- loads

void EventListViewController::refreshList(pf::Date date) {
    // Makes every earlier pass outdated. If a deletion starts load 5 while pass 4 is still
    // running, the result tagged 4 no longer matches and is dropped.
    ++load_;
    passPending_ = true;
    setArrowsEnabled(false);
    // Dates and lists are cleared together because one section index is used for both.
    dateArray_.clear();
    lists_ = WeekEventLists{};
    commonAppDelegate::showActivitor();
    // Steps back to Monday: for Wednesday the 17th weekDay_ is 3, so 1 - 3 = -2 days gives the
    // 15th. weekDay_ must be the weekday of the given date.
    const pf::Date weekStart = pf::Calendar().addingDays(date, static_cast<int>(1 - weekDay_));
    const auto lists = weekLists();
    // A missing hub takes the same alert path as a failed load, with result 2.
    const int64_t result = lists ? lists->refreshWeekEventList(weekStart) : int64_t{2};
    // Quiet while the server has switched the calendar off, unlike the day pages.
    CalendarViewController::showResultAlert(result);
    if (lists) {
        // Copies, so that a later load of the shared lists can't change the row counts behind the
        // table's back. They are taken whatever the result was.
        dateArray_ = lists->weekDayArray.copy();
        lists_ = WeekEventLists::spread(lists->weekEventListArray.copy(), dateArray_, userName());
    }
    commonAppDelegate::hideActivitor();
    tableView()->reloadData();
    refreshEventListTitle(selectedDate_);
    // Must follow reloadData, because scrolling asks the table for its current sections and rows.
    if (needScroll_) scrollToSelectedDay();
    // Comes last: the pass copies the lists and dates filled in above.
    startCarryOverPass();
}

void EventListViewController::scrollToSelectedDay() {
    const auto table = tableView();
    const int64_t section = weekDay_ - 1;
    // Covers a week that failed to load and so has no sections.
    if (section < 0 || section >= table->numberOfSections()) return;
    if (table->numberOfRowsInSection(section) > 0) {
        table->scrollToRowAtIndexPath(pf::IndexPath{section, 0}, pf::TableViewScrollPosition::Middle, false);
    } else {
        // A day without events has no row 0 to scroll to, so its header is brought into view
        // instead.
        table->scrollRectToVisible(table->rectForHeaderInSection(section), false);
    }
}

// Counts retired passes too, since one that was told to stop may still be reading.
size_t EventListViewController::runningPasses() const {
    const auto running = std::count_if(retiredPasses_.begin(), retiredPasses_.end(),
                                       [](const std::unique_ptr<pf::Thread>& retired) { return retired->isRunning(); });
    return static_cast<size_t>(running) + (pass_ && pass_->isRunning() ? 1 : 0);
}

// Drops only threads that have ended; one still running stays in the list for a later call, or for
// the destructor to join.
void EventListViewController::reapFinishedPasses() {
    std::erase_if(retiredPasses_, [](const std::unique_ptr<pf::Thread>& retired) { return !retired->isRunning(); });
}

void EventListViewController::startCarryOverPass() {
    reapFinishedPasses();
    if (pass_) {
        // The old pass is asked to stop and set aside, not joined, so the main thread doesn't wait
        // for its read.
        pass_->requestStop();
        retiredPasses_.push_back(std::move(pass_));
    }
    // The pass's own copies: the shown lists, the dates, the week kept by a step forward.
    PassResult start{lists_, {}, {}};
    // True only straight after a step forward, when the week just left is the week before the new
    // one and needn't be read again.
    const bool keptLastWeek = !needRefreshLastWeek_;
    if (keptLastWeek) {
        start.lastWeek = lastWeekEventList_;
        start.lastWeekDates = lastWeekDateArray_;
    }
    // The kept week serves a single load. Any later load reads its own unless nextWeekEvent clears
    // the flag again.
    needRefreshLastWeek_ = true;
    // Monday of the week before: Wednesday the 17th has weekDay_ 3, so -(3 + 6) = -9 days gives
    // the 8th.
    const pf::Date lastWeekStart = pf::Calendar().addingDays(selectedDate_, static_cast<int>(-(weekDay_ + 6)));
    const std::vector<pf::Date> dates = dateArray_;
    // Read here on the main thread, so the pass never has to touch the app delegate or this
    // screen.
    const std::string user = userName();
    const auto lists = weekLists();
    const uint64_t load = load_;
    const std::weak_ptr<EventListViewController> weak = weakSelf();
    pass_ = std::make_unique<pf::Thread>(std::string(kPassThreadName));
    (void)pass_->start([start, keptLastWeek, lastWeekStart, dates, user, lists, load, weak](std::stop_token stop) {
        // The captured start is const inside the handler, so the pass works on its own copy.
        PassResult result = start;
        // With no hub and no kept week, lastWeek stays empty.
        if (!keptLastWeek && lists) (void)lists->readWeekEventList(lastWeekStart, result.lastWeekDates, result.lastWeek);
        // The one place a stop takes effect. A request that arrives later still lets the result be
        // posted, and the load number then rejects it in addRefresh.
        if (stop.stop_requested()) return;
        result.lists.carryOver(result.lastWeek, result.lastWeekDates, dates, user);
        // Only the main thread ever holds the screen: this thread keeps the weak pointer.
        pf::DispatchQueue::main()->async([weak, load, result] {
            if (auto alive = weak.lock()) alive->addRefresh(load, result);
        });
    });
}

void EventListViewController::addRefresh(uint64_t load, PassResult result) {
    // Returning here leaves the arrows disabled on purpose: the newer load's own result enables
    // them.
    if (load != load_) return;  // a later load has started its own pass
    lists_ = std::move(result.lists);
    lastWeekEventList_ = std::move(result.lastWeek);
    lastWeekDateArray_ = std::move(result.lastWeekDates);
    tableView()->reloadData();
    // Carried-over events can add rows above the selected day and move it, so the position is set
    // again.
    if (needScroll_) scrollToSelectedDay();
    passPending_ = false;
    setArrowsEnabled(true);
}

// ---- week steps and the display range

void EventListViewController::lastWeekEvent() {
    // Whole weeks keep the weekday, so weekDay_ stays valid without being changed. Going back
    // leaves needRefreshLastWeek_ set, and the pass reads the week before.
    selectedDate_ = pf::Calendar().addingDays(selectedDate_, -kWeekLength);
    needScroll_ = true;
    refreshList(selectedDate_);
}

void EventListViewController::nextWeekEvent() {
    // Must be saved before refreshList clears both members. The arrows work only after addRefresh,
    // so these are the lists the pass has finished, and the complete set is kept whatever range is
    // displayed.
    lastWeekEventList_ = lists_.all;
    lastWeekDateArray_ = dateArray_;
    needRefreshLastWeek_ = false;
    selectedDate_ = pf::Calendar().addingDays(selectedDate_, kWeekLength);
    needScroll_ = true;
    refreshList(selectedDate_);
}

void EventListViewController::displayRangeSelect() {
    const auto weak = weakSelf();
    // Binds a button's index to the shared handler; 0 and 1 must follow the order of the titles
    // below.
    const auto choose = [weak](int64_t index) {
        return [weak, index] {
            if (auto alive = weak.lock()) alive->actionSheetTag(kRangeSheetTag, index);
        };
    };
    (void)SheetView::sheetWithTitle(pf::localized("button_display"), "",
                                    {pf::localized("event_of_me"), pf::localized("event_of_all")}, {choose(0), choose(1)},
                                    pf::localized("alert_cancel"), {});
}

void EventListViewController::actionSheetTag(int64_t /*tag*/, int64_t buttonIndex) {
    if (buttonIndex != 0 && buttonIndex != 1) return;
    displayRange_ = buttonIndex == 0 ? kDisplayOwn : kDisplayAll;
    // Only the table is reloaded; changing the range starts no load and no pass.
    tableView()->reloadData();
}

void EventListViewController::backToCalendar() {
    // The one point in this screen where the chosen range is saved for the next visit.
    pf::UserDefaults::standard().setInteger(displayRange_, std::string(kDisplayRangeKey));
    setNoNeedRefresh(true);
    if (const auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// ---- the table

std::shared_ptr<CalendarEventInfo> EventListViewController::eventAt(int64_t section, int64_t row) const {
    const auto& shown = shownData();
    // The sign is checked before the cast, as -1 would turn into a huge index. Callers get null
    // for any position outside the shown lists.
    if (section < 0 || section >= static_cast<int64_t>(shown.size())) return nullptr;
    const auto& day = shown[static_cast<size_t>(section)];
    if (row < 0 || row >= static_cast<int64_t>(day.size())) return nullptr;
    return day[static_cast<size_t>(row)];
}

int64_t EventListViewController::numberOfSectionsInTableView(pf::TableView& /*table*/) {
    return static_cast<int64_t>(shownData().size());
}

int64_t EventListViewController::numberOfRowsInSection(pf::TableView& /*table*/, int64_t section) {
    const auto& shown = shownData();
    return section >= 0 && section < static_cast<int64_t>(shown.size())
               ? static_cast<int64_t>(shown[static_cast<size_t>(section)].size())
               : 0;
}

double EventListViewController::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
    return kRowHeight;
}

double EventListViewController::heightForHeaderInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    return kHeaderHeight;
}

double EventListViewController::heightForFooterInSection(pf::TableView& /*table*/, int64_t /*section*/) { return 0; }

std::shared_ptr<pf::View> EventListViewController::viewForHeaderInSection(pf::TableView& table, int64_t section) {
    // The section count comes from the shown lists but the header from the dates, so a section
    // without a date gets no header.
    if (section < 0 || section >= static_cast<int64_t>(dateArray_.size())) return nullptr;
    const pf::Date day = dateArray_[static_cast<size_t>(section)];
    const HeaderColours colours = headerColours(section, day);
    const double width = table.bounds().size.width;
    auto header = std::make_shared<pf::Control>(pf::Rect(0, 0, width, kHeaderHeight));
    // The tag carries the section to the touch handler, which reads it back from the sender.
    header->setTag(section);
    header->setBackgroundColor(colours.background);
    const auto weak = weakSelf();
    header->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control& sender) {
        if (auto alive = weak.lock()) alive->didClickSection(sender.tag());
    });
    auto text = std::make_shared<pf::Label>(pf::Rect(10, 1, 310, 30));
    text->setText(headerText(section, day));
    text->setFont(pf::Font::boldSystemFont(14));
    text->setTextColor(colours.text);
    text->setBackgroundColor(pf::Color::clear());
    header->addSubview(text);
    auto line = std::make_shared<pf::View>(pf::Rect(0, 31.5, CommonAppConfig::getScreenWidth(), 0.5));
    line->setBackgroundColor(kHeaderLineGrey);
    header->addSubview(line);
    return header;
}

std::string EventListViewController::timeText(const CalendarEventInfo& event, pf::Date day) {
    if (event.isAllday) return pf::localized("word_all_day");
    const auto start = WeekEventLists::startDate(event);
    const auto end = WeekEventLists::endDate(event);
    // Equal dates give both times; two missing dates also compare equal and land here.
    if (start == end) return pf::format("%02ld:%02ld-%02ld:%02ld", event.beginHour, event.beginMin, event.endHour, event.endMin);
    // For an event from 09:00 on the 3rd to 17:30 on the 5th, the 3rd shows "09:00～", the 5th
    // "～17:30", and the 4th falls through to the all-day text.
    if (start && WeekEventLists::isSameDay(day, *start)) return pf::format("%02ld:%02ld～", event.beginHour, event.beginMin);
    if (end && WeekEventLists::isSameDay(day, *end)) return pf::format("～%02ld:%02ld", event.endHour, event.endMin);
    return pf::localized("word_all_day");
}

std::shared_ptr<pf::TableViewCell> EventListViewController::cellForRowAtIndexPath(pf::TableView& table,
                                                                                 pf::IndexPath indexPath) {
    const auto event = eventAt(indexPath.section, indexPath.row);
    // Both the event and the date of its section are needed; timeText can't tell a first day from
    // a last one without the date.
    const bool known = event && indexPath.section < static_cast<int64_t>(dateArray_.size());
    const pf::Date day = known ? dateArray_[static_cast<size_t>(indexPath.section)] : pf::Date();
    const bool today = known && isToday(day);
    // The identifier also decides the cell's text colours, so today's rows and the others are
    // reused separately.
    const std::string identifier(today ? EventListCell::kTodayIdentifier : EventListCell::kNotTodayIdentifier);
    auto cell = std::dynamic_pointer_cast<EventListCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = std::make_shared<EventListCell>(pf::TableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(today ? kTodayRow : kOtherRow);
    if (!known) return cell;
    // A reused cell still holds its former row's content, so every label is set, with empty text
    // where the event has no value.
    cell->timeLabel()->setText(timeText(*event, day));
    cell->eventContentLabel()->setText(event->eventDetail.value_or(""));
    cell->positionLabel()->setText(event->position.value_or(""));
    cell->cooperatorLabel()->setText(DepartmentUsers::joinCompanionNames(event->companion));
    const auto& substitute = event->substitutionInfo;
    // With a substitute, that person is shown as the owner and the author moves to the label for
    // who entered the event. Otherwise the author is the owner and the second label is emptied.
    const bool substituted = substitute && !substitute->isEmpty();
    cell->ownerLabel()->setText(substituted ? substitute->user_nm.value_or("") : event->authorname.value_or(""));
    cell->inputLabel()->setText(substituted ? event->authorname.value_or("") : "");
    const auto icon = StorageServiceLogic::getAccessImageAccess(event->accessType(), event->shareRange, event->editpermission());
    // An empty image removes the icon left by a former row.
    cell->rightImageView()->setImage(icon ? pf::Image::named(*icon) : pf::Image());
    return cell;
}

// ---- opening, creating and deleting events

void EventListViewController::openEvent(const std::shared_ptr<CalendarEventInfo>& event) {
    const auto navigation = navigationController();
    if (!event || !navigation) return;
    setNoNeedRefresh(true);
    const auto editor = CalendarEventView::initWithEventInfo(event);
    if (!editor) return;
    // The delegate is set before the push and held weakly, so the editor doesn't keep this list
    // alive.
    editor->setDelegateCalendarEventView(std::weak_ptr<CalendarEventViewDelegate>(self()));
    navigation->pushViewController(editor, true);
}

void EventListViewController::openNewEvent(pf::Date day) {
    const auto navigation = navigationController();
    if (!navigation) return;
    setNoNeedRefresh(true);
    // Same path as openEvent, but the editor starts from a day instead of an existing event.
    const auto editor = CalendarEventView::initWithDate(day);
    if (!editor) return;
    editor->setDelegateCalendarEventView(std::weak_ptr<CalendarEventViewDelegate>(self()));
    navigation->pushViewController(editor, true);
}

void EventListViewController::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    const auto event = eventAt(indexPath.section, indexPath.row);
    if (!event) return;
    currentItem_ = event;
    openEvent(event);
}

void EventListViewController::didClickSection(int64_t section) {
    // The section comes from a header's tag, and the dates may have been cleared since that header
    // was made.
    if (section < 0 || section >= static_cast<int64_t>(dateArray_.size())) return;
    openNewEvent(dateArray_[static_cast<size_t>(section)]);
}

void EventListViewController::handleLongPress(pf::GestureRecognizer& recognizer) {
    // A long press reports several states; acting on the first alone opens one menu per press.
    if (recognizer.state() != pf::GestureRecognizerState::Began) return;
    const auto table = tableView();
    // No path when the press lands outside the rows, for instance on a section header.
    const auto path = table->indexPathForRowAtPoint(recognizer.locationInView(table.get()));
    const auto event = path ? eventAt(path->section, path->row) : nullptr;
    if (!event) return;
    // The menu blocks carry only an index, so the event is remembered here. Holding it directly,
    // not by its position, keeps the choice right if the lists are reloaded while the menu is
    // open.
    currentItem_ = event;
    setNoNeedRefresh(true);
    const auto weak = weakSelf();
    // Each block carries a fixed menu constant and not its position, because the entries vary: an
    // event of access type 3 with canedit 0 offers just new and show.
    const auto choose = [weak](int64_t index) {
        return [weak, index] {
            if (auto alive = weak.lock()) alive->alertViewTag(kEventMenuTag, index);
        };
    };
    std::vector<std::string> titles{pf::localized("button_new_schedule")};
    std::vector<AlertView::Block> blocks{choose(kMenuNew)};
    const bool readOnly = event->accessType() == 3;
    titles.push_back(pf::localized(readOnly ? "menu_file_show" : "menu_file_edit"));
    // Show and edit differ only in their label here; alertViewTag opens the same editor for both.
    blocks.push_back(choose(readOnly ? kMenuShow : kMenuEdit));
    if (event->canedit != 0) {
        titles.push_back(pf::localized("menu_file_delete"));
        blocks.push_back(choose(kMenuDelete));
    }
    (void)AlertView::alertWithTitle(event->eventDetail.value_or(""), "", titles, blocks,
                                    pf::localized("button_cancel_japanese"), {});
}

// The new event takes the pressed event's start date, not the pressed section: an event running
// from the 3rd, pressed on the 5th, gives a new one on the 3rd. Without a start date nothing
// opens.
void EventListViewController::addEvent() {
    if (!currentItem_) return;
    const auto day = WeekEventLists::startDate(*currentItem_);
    if (day) openNewEvent(*day);
}

// Only asks. The yes button comes back through alertViewTag with kDeleteTag, and the no button has
// no handler.
void EventListViewController::deleteEvent() {
    const auto weak = weakSelf();
    (void)AlertView::alertWithTitle(
        pf::localized("message_question_event_delete"), "", pf::localized("alert_yes"),
        [weak] {
            if (auto alive = weak.lock()) alive->alertViewTag(kDeleteTag, 0);
        },
        pf::localized("alert_no"), {});
}

void EventListViewController::alertViewTag(int64_t tag, int64_t buttonIndex) {
    if (tag == kEventMenuTag) {
        if (buttonIndex == kMenuShow || buttonIndex == kMenuEdit) openEvent(currentItem_);
        if (buttonIndex == kMenuDelete) deleteEvent();
        if (buttonIndex == kMenuNew) addEvent();
        // Returns so that a menu index is never read as an answer to the delete question.
        return;
    }
    if (tag != kDeleteTag || buttonIndex != 0 || !currentItem_) return;
    setNoNeedRefresh(false);
    // Must come before the reload, which fetches the week afresh and starts a new pass instead of
    // taking single rows out of the shown lists.
    StoredEventDeletion::run(*currentItem_);
    refreshList(selectedDate_);
}

}  // namespace qv
