// The day pages: the swipe view, the container and its titles, the events page (rows, menu,
// delete, reloads) and the activity-log page (rows, taps, call back, Back), against the
// emulator on the virtual clock in Tokyo (2026-01-01 09:00, 00:00 UTC).

#include "tests/calendar/CalendarTestSupport.h"

#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "calendar/CalendarEventView.h"
#include "calendar/CalendarEventViewController.h"
#include "calendar/CalendarLogRowText.h"
#include "calendar/CalendarLogViewController.h"
#include "calendar/EventLogTabBarController.h"
#include "calendar/QVCalendarEventListCell.h"
#include "calendar/QVCalendarLogListCell.h"
#include "calendar/SwipeToolView.h"
#include "config/ConfigInfo.h"
#include "memo/MemoEditViewController.h"
#include "server/ActivityLog.h"
#include "storage/schedule/CalendarLogDirectoryInfo.h"
#include "storage/phonebook/PhoneBookItem.h"
#include "storage/phonebook/PhoneGroupItem.h"
#include "storage/phonebook/PhoneOutItem.h"
#include "storage/schedule/ScheduleOperations.h"
#include "support/HeldAnswers.h"

#include "platform/time/RunLoop.h"
#include "platform/ui/AlertAction.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Touch.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// ---- the swipe view

class TouchCountingView : public pf::View {
public:
    using pf::View::View;
    // Counts the finished touches that reach the parent and stops them here, since the base method
    // is not called. The count shows whether the swipe view kept a touch or passed it on.
    void touchesEnded(const pf::Touches& /*touches*/) override { ++ends; }
    int ends = 0;
};

// Keeps the reported page changes in order, true for left, so a test can check both how many there
// were and which way they went.
class SwipeRecorder : public SwipeToolDelegate {
public:
    void pageChanged(bool toLeft) override { calls.push_back(toLeft); }
    std::vector<bool> calls;
};

// The swipe view sits inside a counting parent and reports to a recorder, so the end of a touch
// can be traced to one or the other.
class SwipeToolViewTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the window used below belongs to it.
        ScreenTest::SetUp();
        parent = std::make_shared<TouchCountingView>(pf::Rect(0, 0, 400, 400));
        swipe = std::make_shared<SwipeToolView>();
        // Parent and swipe view both start at 0,0 with the same size, so the points in the tests
        // can be read as window or as view coordinates.
        swipe->setFrame(pf::Rect(0, 0, 400, 400));
        swipe->setDelegate(recorder);
        parent->addSubview(swipe);
        window->addSubview(parent);
    }
    // One finger from `start` through the points, then lifted.
    void touch(pf::Point start, const std::vector<pf::Point>& moves) {
        // One touch object is changed through the whole gesture, so the swipe view meets the same
        // finger in began, moved and ended.
        auto finger = std::make_shared<pf::Touch>();
        finger->windowLocation = start;
        finger->view = swipe;
        swipe->touchesBegan({finger});
        for (const pf::Point point : moves) {
            // The previous location has to be taken before the new one is written; the other way
            // round each move would have a length of zero.
            finger->previousWindowLocation = finger->windowLocation;
            finger->windowLocation = point;
            finger->phase = pf::TouchPhase::Moved;
            swipe->touchesMoved({finger});
        }
        // The end adds no point of its own: the finger is lifted where the last move left it.
        finger->phase = pf::TouchPhase::Ended;
        swipe->touchesEnded({finger});
    }

    std::shared_ptr<TouchCountingView> parent;
    std::shared_ptr<SwipeToolView> swipe;
    std::shared_ptr<SwipeRecorder> recorder = std::make_shared<SwipeRecorder>();
};

// The flags run opposite to the finger. From x = 200, ending at x = 100 sets toRight, and ending
// at 300.2 sets toLeft. The limit differs by side: exactly 100 to the left is enough, exactly 100
// to the right is not. A steep drag does not count either: 150 across with 200 down goes to the
// parent, while 150 across with 100 down turns the page.
TEST_F(SwipeToolViewTest, TheThresholdTable) {
    struct Case {
        const char* what;
        pf::Point end;
        bool toLeft, toRight, passedOn;
    };
    const pf::Point start{200, 200};
    for (const Case& c : {Case{"level 100 left", {100, 200}, false, true, false},
                          Case{"level 100 right", {300, 200}, false, false, true},
                          Case{"level 100.2 right", {300.2, 200}, true, false, false},
                          Case{"150 right, 200 down", {350, 400}, false, false, true},
                          Case{"150 right, 100 down", {350, 300}, true, false, false}}) {
        // Recorder, parent and swipe view are shared by the cases, so both counts start again from
        // zero for each one.
        recorder->calls.clear();
        parent->ends = 0;
        touch(start, {c.end});
        EXPECT_EQ(swipe->toLeft(), c.toLeft) << c.what;
        EXPECT_EQ(swipe->toRight(), c.toRight) << c.what;
        // A touch has one outcome: either the parent gets its end and the delegate hears nothing,
        // or the delegate is called once and the parent gets nothing.
        EXPECT_EQ(parent->ends, c.passedOn ? 1 : 0) << c.what;
        EXPECT_EQ(recorder->calls.size(), c.passedOn ? 0u : 1u) << c.what;
        if (!recorder->calls.empty()) {
            // The delegate's argument must agree with the flag, so a right turn is reported as
            // false.
            EXPECT_EQ(recorder->calls.front(), c.toLeft) << c.what;
        }
    }
}

TEST_F(SwipeToolViewTest, AFlagStaysForTheTouchAndTheNextTouchStartsClear) {
    // The first move goes 150 to the left and sets toRight. The finger then runs back to x = 390,
    // which is 190 to the right of the start, yet toLeft stays false and no second report is made.
    touch({200, 200}, {{50, 200}, {390, 200}, {390, 210}});
    EXPECT_TRUE(swipe->toRight());
    EXPECT_FALSE(swipe->toLeft());
    EXPECT_EQ(recorder->calls, std::vector<bool>{false});
    // Ten points are under the limit, so this touch must leave no flag from the one before. The
    // report count stays at 1, and the parent's single end is this touch's, which also shows that
    // the first touch was not passed on.
    touch({200, 200}, {{210, 200}});
    EXPECT_FALSE(swipe->toRight());
    EXPECT_EQ(recorder->calls.size(), 1u);
    EXPECT_EQ(parent->ends, 1);
}

// ---- the pages against the emulator

class DayPagesTest : public CalendarScreenTest {
protected:
    void SetUp() override {
        CalendarScreenTest::SetUp();
        // A fatal failure in the base set-up only leaves that function, so it is checked here
        // before the server and the clock are used.
        if (HasFatalFailure()) return;
        // The virtual clock counts seconds and the log wants milliseconds. With the server on the
        // same clock, its own entries fall on the virtual day that the pages ask for.
        server->activityLog().setClock([clock = clock_] { return static_cast<int64_t>(clock->now() * 1000); });
        // Only the formats with arguments and a few words are given. A key without an entry comes
        // out as the key itself, which is why the tests expect titles such as word_mylist or
        // button_event_list.
        pf::Localization::setTable({{"custom_month_day", "%ld/%ld"},
                                    {"custom_date_format3", "%ld:%02ld-%ld:%02ld %@"},
                                    {"custom_owner", "%@ %@"},
                                    {"word_over_date", "all day"},
                                    {"timestamp_calendar_log", "%02ld:%02ld:%02ld"},
                                    {"custom_time_plan", "%ld/%ld(%@)"},
                                    {"custom_person_infomation", "%@ %@"},
                                    {"custom_phone_group", "[%@]"},
                                    {"log_upload_sharefile", "up to %@"}});
    }
    void TearDown() override {
        // The container is let go before the base class takes down what it was built on.
        pages.reset();
        CalendarScreenTest::TearDown();
    }

    // The calendar, then its day pages on that tab, as the menu opens them.
    void openPages(size_t tab) {
        open();
        screen->goEventLogList(tab);
        // The push has to be finished before the top controller is read, otherwise the calendar
        // would still be on top and the cast would give null.
        driver.settle();
        pages = std::dynamic_pointer_cast<EventLogTabBarController>(navigation->topViewController());
        ASSERT_TRUE(pages);
    }
    // This and log() go through pages, so openPages must have succeeded before either is called.
    std::shared_ptr<CalendarEventViewController> events() const { return pages->eventPage(); }
    std::shared_ptr<CalendarLogViewController> log() const { return pages->logPage(); }
    // Waits up to 10 seconds for the events page to stop reloading, and returns false if it is
    // still busy then. It is also true when no reload was started, so a test that needs one must
    // check the requests as well.
    [[nodiscard]] bool reloaded() {
        const bool done = pf::RunLoop::main()->runUntil([this] { return !events()->isReloading(); }, 10,
                                                        pf::RunLoop::VirtualTime::hold);
        driver.settle();
        return done;
    }
    // Asks the page for its cells directly instead of reading the screen, so the result doesn't
    // depend on which rows are scrolled into view.
    std::vector<std::string> eventRows() {
        std::vector<std::string> rows;
        auto& table = *events()->tableView();
        for (int64_t row = 0; row < events()->numberOfRowsInSection(table, 0); ++row) {
            auto cell = std::dynamic_pointer_cast<QVCalendarEventListCell>(
                events()->cellForRowAtIndexPath(table, pf::IndexPath{0, row}));
            // The time text ends with the place. Without a place its format still leaves a space,
            // so a row reads "9:00-10:00  | Standup" with two spaces before the bar. A cell of
            // another kind gives "(plain)".
            rows.push_back(cell ? cell->labTimeSize()->text() + " | " + cell->labName()->text() : "(plain)");
        }
        return rows;
    }
    // Settles first so that an alert still on its way is seen. Without an alert the list is empty.
    std::vector<std::string> alertButtons() {
        driver.settle();
        std::vector<std::string> titles;
        if (const auto alert = driver.visibleAlert()) {
            for (const auto& action : alert->actions()) titles.push_back(action->title());
        }
        return titles;
    }
    // An entry of ann's log of the virtual day.
    void addLogEntry(const std::string& type, const std::string& act, qvserver::XmlFields fields) {
        qvserver::ActivityLog::Entry entry;
        // This time puts the entry on the virtual day, while acttime is the text in the record:
        // 00:30 GMT, which is 09:30 in Tokyo.
        entry.atMs = static_cast<int64_t>(clock_->now() * 1000);
        entry.fields = {{"Type", type}, {"act", act}, {"acttime", "Thu, 01 Jan 2026 00:30:00 GMT"}};
        // The caller's fields follow the three common ones, so each kind of record adds just what
        // is its own.
        entry.fields.insert(entry.fields.end(), fields.begin(), fields.end());
        server->activityLog().add("K100", "ann", std::move(entry));
    }

    std::shared_ptr<EventLogTabBarController> pages;
};

TEST_F(DayPagesTest, TheContainerHoldsLogThenEventsTitledWithTheDayByLocale) {
    // The arguments 1 and 5 are month and day. The Japanese title comes from custom_month_day in
    // the table; the English one, "Jan. 5", does not.
    for (const auto& [locale, title] : {std::pair{"en_US", "Jan. 5"}, std::pair{"ja_JP", "1/5"}}) {
        pf::Locale::setCurrentIdentifier(locale);
        auto container = EventLogTabBarController::initWithCurrentMonth(1, 5);
        // The tab is chosen before the push, so the container appears with the events page already
        // selected.
        container->setSelectedIndex(EventLogTabBarController::kEventsTab);
        navigation->pushViewController(container, false);
        driver.settle();
        EXPECT_EQ(container->title(), title) << locale;
        ASSERT_EQ(container->viewControllers().size(), 2u);
        EXPECT_EQ(container->viewControllers()[0]->title(), "word_mylist");
        EXPECT_EQ(container->viewControllers()[1]->title(), "button_event_list");
        EXPECT_EQ(container->logPage()->pageIndex(), 1);
        // The two pages name each other as neighbours in the order of the tabs: the events lie to
        // the right of the log, the log to the left of the events.
        EXPECT_EQ(container->logPage()->rightPageUrl(), "Quorvane://EventList");
        EXPECT_EQ(container->eventPage()->leftPageUrl(), "Quorvane://LogList");
        const auto create = container->navigationItem().rightBarButtonItem();
        ASSERT_TRUE(create);
        EXPECT_EQ(create->title(), "button_create_new_one");
        // Leaving through Back also brings the home screen to the top again, so the second locale
        // starts from the same place as the first.
        ASSERT_TRUE(driver.tapBarButton("button_back")) << driver.lastError();
        driver.settle();
        EXPECT_EQ(navigation->topViewController(), home) << "the page's Back pops the container";
    }
}

TEST_F(DayPagesTest, TheMenuAndAnyEventRowOpenTheirTab) {
    open();
    // With no events the list still has one row, the notice that there are none. The third case
    // below taps that row and must reach the events tab too.
    ASSERT_EQ(rowTexts(), std::vector<std::string>{"label_none_event"});
    struct Case {
        std::function<void()> open;
        size_t tab;
    };
    // Menu item 3 leads to the log, tab 0, and item 2 to the events, tab 1.
    for (const Case& c : {Case{[&] { screen->actionSheetTag(CalendarViewController::kMenuSheetTag, 3); }, 0},
                          Case{[&] { screen->actionSheetTag(CalendarViewController::kMenuSheetTag, 2); }, 1},
                          Case{[&] { ASSERT_TRUE(driver.tapRow(screen->eventList(), pf::IndexPath{0, 0})); }, 1}}) {
        // Cleared so that the true found afterwards can only come from opening the pages.
        hub->noNeedRefresh = false;
        c.open();
        driver.settle();
        const auto shown = std::dynamic_pointer_cast<EventLogTabBarController>(navigation->topViewController());
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->selectedIndex(), c.tab);
        EXPECT_TRUE(hub->noNeedRefresh);
        // Back to the calendar, since each case acts on it as the top screen.
        navigation->popViewControllerAnimated(false);
        driver.settle();
    }
}

// The stored path holds the day, then AM or PM, then the key, and it must name the same place the
// event was saved under for a delete to hit it.
TEST_F(DayPagesTest, DeletePathsAsATable) {
    struct Case {
        const char* what;
        bool allDay;
        int64_t beginHour;
        std::optional<std::string> key;
        std::optional<std::string> path;
    };
    // The hour of the start alone picks the half: 11:00-13:00 is AM, and 12:00 is already PM. An
    // all-day event is AM even with a start hour of 13. A slash in the key is escaped so that it
    // stays one path segment. An empty or missing key would name no event, and "." or ".." would
    // name a folder, so these give no path at all.
    for (const Case& c : {Case{"all day from 13", true, 13, "E1", "/SCHEDULE/2026/01/09/AM/E1"},
                          Case{"13:30-14:00", false, 13, "E2", "/SCHEDULE/2026/01/09/PM/E2"},
                          Case{"11:00-13:00", false, 11, "E3", "/SCHEDULE/2026/01/09/AM/E3"},
                          Case{"12:00", false, 12, "E4", "/SCHEDULE/2026/01/09/PM/E4"},
                          Case{"a key with a slash", false, 9, "a/b", "/SCHEDULE/2026/01/09/AM/a%2Fb"},
                          Case{"empty key", false, 9, "", std::nullopt},
                          Case{"dot", false, 9, ".", std::nullopt},
                          Case{"dot dot", false, 9, "..", std::nullopt},
                          Case{"no key", false, 9, std::nullopt, std::nullopt}}) {
        CalendarEventInfo event;
        event.startyear = 2026;
        event.startmonth = 1;
        event.startday = 9;
        event.isAllday = c.allDay;
        event.beginHour = c.beginHour;
        event.keyid = c.key;
        // Two optionals are compared, so a case without a path fails if an empty string comes back
        // in its place.
        EXPECT_EQ(ScheduleOperations::storedEventPath(event), c.path) << c.what;
    }
}

TEST_F(DayPagesTest, DeletingFromTheRowMenuSendsTheDeleteThenReloadsTheDay) {
    // The flag picks the half of the day: false gives 14:00-15:00 and true gives 9:00-10:00. The
    // later event is added first, so the expected order shows that the rows go by time.
    addEvent(2026, 1, 1, false, "Planning");
    addEvent(2026, 1, 1, true, "Standup");
    openPages(EventLogTabBarController::kEventsTab);
    EXPECT_EQ(eventRows(), (std::vector<std::string>{"9:00-10:00  | Standup", "14:00-15:00  | Planning"}));
    snapshot("daypage-events");
    // Opening the pages has already sent requests. Clearing here leaves just the delete and the
    // reload to be counted.
    server->recorder().clear();
    // The name of the option image and the event's text together pick the button of this one row,
    // as the other row has the same image.
    ASSERT_TRUE(driver.tap(std::string(QVCalendarEventListCell::kOptionImage) + " Planning")) << driver.lastError();
    EXPECT_EQ(alertButtons(), (std::vector<std::string>{"menu_file_edit", "menu_file_delete", "button_cancel_japanese"}));
    // While the menu is open the flag is set. After the delete it must be false again, because the
    // calendar behind now shows an event that is gone.
    EXPECT_TRUE(hub->noNeedRefresh);
    ASSERT_TRUE(driver.tapAlertAction("menu_file_delete"));
    driver.settle();
    EXPECT_EQ(qvtest::visibleAlertTitle(driver), "message_question_event_delete");
    snapshot("daypage-delete-confirm");
    ASSERT_TRUE(driver.tapAlertAction("alert_yes"));
    ASSERT_TRUE(reloaded());
    const auto sent = targets();
    // The order matters: the delete goes first, so that the day read at the end no longer holds
    // the event. The departments are read in between.
    ASSERT_EQ(sent.size(), 3u);
    // Searching from position 0 makes this a test of the beginning. The key after PM/ is left
    // open, and PM follows from the 14:00 start.
    EXPECT_EQ(sent[0].rfind("DELETE /SCHEDULE/2026/01/01/PM/", 0), 0u) << sent[0];
    EXPECT_EQ(sent[1], "GET /SHAREFOLDER");
    EXPECT_EQ(sent[2], "GET /SCHEDULE/2026/01/01");
    EXPECT_FALSE(hub->noNeedRefresh);
    EXPECT_EQ(eventRows(), std::vector<std::string>{"9:00-10:00  | Standup"});
    EXPECT_EQ(alertText(), "(none)");
}

TEST_F(DayPagesTest, ARowOpensItsEventInTheEditorAndTheBarButtonANewOne) {
    addEvent(2026, 1, 1, true, "Standup");
    addEvent(2026, 1, 1, false, "Planning");
    openPages(EventLogTabBarController::kEventsTab);
    hub->noNeedRefresh = false;
    // Row 1 is the 14:00 event. The editor's text is compared below, so a mix-up of row and event
    // would show.
    ASSERT_TRUE(driver.tapRow(events()->tableView(), pf::IndexPath{0, 1})) << driver.lastError();
    driver.settle();
    auto editor = std::dynamic_pointer_cast<CalendarEventView>(navigation->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->eventInfo()->eventDetail, "Planning");
    EXPECT_TRUE(hub->noNeedRefresh);
    // The bar button belongs to the day pages, so the editor has to be gone before it can be
    // tapped.
    navigation->popViewControllerAnimated(false);
    driver.settle();
    ASSERT_TRUE(driver.tapBarButton("button_create_new_one")) << driver.lastError();
    driver.settle();
    editor = std::dynamic_pointer_cast<CalendarEventView>(navigation->topViewController());
    ASSERT_TRUE(editor);
    // An absent key and an empty one both count as new.
    EXPECT_EQ(editor->eventInfo()->keyid.value_or(""), "") << "a new event";
}

TEST_F(DayPagesTest, AKeyThatNamesNoEventSendsNoDeleteButStillReloads) {
    addEvent(2026, 1, 1, true, "Standup");
    openPages(EventLogTabBarController::kEventsTab);
    // The copied list holds shared pointers, so the key is changed in the very event that the page
    // will use, not in a private copy.
    hub->listCaches->eventListArray.copy().front()->keyid = "..";
    server->recorder().clear();
    events()->optionClick(0);
    ASSERT_TRUE(driver.tapAlertAction("menu_file_delete"));
    ASSERT_TRUE(driver.tapAlertAction("alert_yes"));
    // A key of ".." gives no stored path, so the page warns instead of sending a request. The
    // reload follows all the same, which is why the targets below hold the two reads and no
    // DELETE.
    EXPECT_EQ(alertText(), "warning / get_event_failed");
    ASSERT_TRUE(reloaded());
    EXPECT_EQ(targets(), (std::vector<std::string>{"GET /SHAREFOLDER", "GET /SCHEDULE/2026/01/01"}));
    EXPECT_FALSE(hub->noNeedRefresh);
}

// These are only the items that depend on the event. The cancel button seen in the row menu is not
// among them.
TEST_F(DayPagesTest, MenuItemsByAccessAndOwnership) {
    struct Case {
        int64_t accessType, canedit;
        std::vector<std::string> items;
    };
    for (const Case& c : {Case{1, 1, {"menu_file_edit", "menu_file_delete"}}, Case{2, 0, {"menu_file_edit"}},
                          Case{3, 0, {"menu_file_show"}}}) {
        EXPECT_EQ(CalendarEventViewController::menuItems(c.accessType, c.canedit), c.items) << c.accessType;
    }
}

TEST_F(DayPagesTest, RowLinesByLanguage) {
    // Replaces the fixture's table with formats that can be told apart in the result: the first
    // for an end in another year, the second for an end on another day of the same year, the third
    // for an end on the same day.
    pf::Localization::setTable({{"custom_date_format", "%ld:%02ld-%@ %ld %ld %ld:%02ld %@"},
                                {"custom_date_format2", "%ld:%02ld-%@/%ld %ld:%02ld %@"},
                                {"custom_date_format3", "%ld:%02ld-%ld:%02ld %@"},
                                {"custom_owner", "%@ by %@"},
                                {"word_over_date", "all day"},
                                {"word_myself", "me"},
                                {"word_department", "dept"},
                                {"word_company", "all"}});
    // Each event starts on 2025-12-31 at 23:00 and ends at 1:00. Only the end date and the share
    // range vary, so a difference between the lines comes from these two or from the language.
    const auto event = [](int64_t endYear, int64_t endMonth, int64_t endDay, int64_t shareRange) {
        auto e = std::make_shared<CalendarEventInfo>();
        e->startyear = 2025;
        e->startmonth = 12;
        e->startday = 31;
        e->endyear = endYear;
        e->endmonth = endMonth;
        e->endday = endDay;
        e->beginHour = 23;
        e->endHour = 1;
        e->position = "Hall";
        e->eventDetail = "Party";
        e->ownername = "Ann";
        e->shareRange = shareRange;
        return e;
    };
    struct Case {
        std::shared_ptr<CalendarEventInfo> e;
        bool english;
        std::string top, middle;
    };
    const auto allDay = event(2025, 12, 31, 1);
    // The hours stay set, yet "all day" must take their place in the line.
    allDay->isAllday = true;
    // English puts the month's name first, "Jan 1 2026", the other order is "2026 1 1". In the
    // English lines with an end on another day the last part is the event's text, in the others
    // the place. Share range 0 reads "me", 1 "dept", and both 2 and 5 "all". An end before the
    // start, 12/30, is written as it stands.
    for (const Case& c : {Case{event(2026, 1, 1, 0), true, "23:00-Jan 1 2026 1:00 Party", "me by Ann"},
                          Case{event(2026, 1, 1, 2), false, "23:00-2026 1 1 1:00 Hall", "all by Ann"},
                          Case{event(2025, 12, 31, 5), true, "23:00-1:00 Hall", "all by Ann"},
                          Case{event(2025, 12, 30, 1), true, "23:00-Dec/30 1:00 Party", "dept by Ann"},
                          Case{allDay, false, "all day  Hall", "dept by Ann"}}) {
        const auto lines = CalendarEventViewController::rowLines(*c.e, c.english);
        EXPECT_EQ(lines.top, c.top);
        EXPECT_EQ(lines.middle, c.middle);
        EXPECT_EQ(lines.bottom, "Party");
    }
}

TEST_F(DayPagesTest, TheDayReloadsOnceAfterASaveAndNotOnAPlainReturn) {
    openPages(EventLogTabBarController::kEventsTab);
    // Leaves the pages for a blank screen and comes back. The requests are cleared between the two
    // steps, so only what the return itself sends is counted.
    const auto returnToPages = [&] {
        navigation->pushViewController(std::make_shared<pf::ViewController>(), false);
        driver.settle();
        server->recorder().clear();
        navigation->popViewControllerAnimated(false);
        driver.settle();
        return reloaded();
    };
    // The mark is used up by the first return, which reads the departments and the day. The second
    // return finds no mark and must send nothing.
    events()->needRefreshWhenExitCalendarEventView();
    ASSERT_TRUE(returnToPages());
    EXPECT_EQ(targets(), (std::vector<std::string>{"GET /SHAREFOLDER", "GET /SCHEDULE/2026/01/01"}));
    ASSERT_TRUE(returnToPages());
    EXPECT_TRUE(targets().empty());
}

TEST_F(DayPagesTest, ReloadAlerts) {
    // The first pair spells out its type, which the bare pairs after it take over. Results 1, 4
    // and 9 stay silent, 3 has its own network text, and 2 and 17 share the general warning.
    for (const auto& [result, alert] : {std::pair<int64_t, const char*>{1, "(none)"}, {4, "(none)"}, {9, "(none)"},
                                        {3, "Network Error / Can't connect to network."},
                                        {2, "warning / get_event_failed"}, {17, "warning / get_event_failed"}}) {
        CalendarEventViewController::showReloadAlert(result);
        EXPECT_EQ(alertText(), alert) << result;
    }
    openPages(EventLogTabBarController::kEventsTab);
    // A day that the server answers with 404 is no reason for an alert.
    answerWith("GET", "/SCHEDULE/2026/01/01", 404, "", 1);
    events()->refreshEventListBackGroud();
    ASSERT_TRUE(reloaded());
    EXPECT_EQ(alertText(), "(none)");
    // With the calendar switched off in the user's record the same reload does end in the warning.
    record->disableCalendar.store(1);
    events()->refreshEventListBackGroud();
    ASSERT_TRUE(reloaded());
    EXPECT_EQ(alertText(), "warning / get_event_failed");
}

// The cancel while the departments' answer is held: the day's events are not asked for,
// nothing is said and the rows stay as they were.
TEST_F(DayPagesTest, ACancelledReloadAsksNoMoreAndSaysNothing) {
    addEvent(2026, 1, 1, true, "Standup");
    openPages(EventLogTabBarController::kEventsTab);
    const auto before = eventRows();
    qvtest::HeldAnswers answers(*server);
    // The departments are the first thing a reload asks for, so holding this answer stops the
    // reload half way.
    answers.hold("GET", "/SHAREFOLDER");
    server->recorder().clear();
    events()->refreshEventListBackGroud();
    ASSERT_TRUE(answers.held());
    // Set only once the request is known to be held, so the cancel falls inside the running reload
    // and not before it.
    RequestWait::setCancelPressed(true);
    ASSERT_TRUE(reloaded());
    // The reload must take the cancel back, or the flag would still stand when the next request
    // starts.
    EXPECT_FALSE(RequestWait::cancelPressed());
    EXPECT_TRUE(targets().empty()) << "the departments' answer is still held, the day not asked for";
    EXPECT_EQ(alertText(), "(none)");
    EXPECT_EQ(eventRows(), before);
}

TEST_F(DayPagesTest, ARowOutsideTheListDoesNothing) {
    addEvent(2026, 1, 1, true, "Standup");
    openPages(EventLogTabBarController::kEventsTab);
    // With one event, row 1 is the first index past the end. The menu, the selection and the cell
    // are each asked for it, as a row number can outlive a list that has become shorter.
    events()->optionClick(1);
    events()->didSelectRowAtIndexPath(*events()->tableView(), pf::IndexPath{0, 1});
    driver.settle();
    EXPECT_EQ(driver.visibleAlert(), nullptr);
    EXPECT_EQ(navigation->topViewController(), pages);
    EXPECT_FALSE(std::dynamic_pointer_cast<QVCalendarEventListCell>(
        events()->cellForRowAtIndexPath(*events()->tableView(), pf::IndexPath{0, 1})));
    // The log has no entries here, so even row 0 lies outside its list.
    EXPECT_FALSE(std::dynamic_pointer_cast<QVCalendarLogListCell>(
        log()->cellForRowAtIndexPath(*events()->tableView(), pf::IndexPath{0, 0})));
}

// ---- the activity log

TEST_F(DayPagesTest, LogRowTextsAsATable) {
    record->userName.set("ann");
    // The folder part of the path is what a shared file's row shows: "/Sales/2020/a.doc" gives "up
    // to Sales". The access time 00:30 GMT comes out as 09:30:00 in Tokyo.
    const auto file = [](const std::string& name, int64_t act, const std::string& resource, const std::string& author) {
        auto r = std::make_shared<CalendarLogInfo>();
        r->fileName = name;
        r->actType = act;
        r->resourcename = resource;
        r->fullpath = "/Sales/2020/a.doc";
        r->author = author;
        r->authorname = "Ben";
        r->accessTime = "Thu, 01 Jan 2026 00:30:00 GMT";
        return r;
    };
    const auto schedule = [](int64_t year, int64_t month, int64_t day) {
        auto r = std::make_shared<CalendarEventInfo>();
        r->startyear = year;
        r->startmonth = month;
        r->startday = day;
        // A time that can't be read as a date is shown unchanged instead of being dropped.
        r->accessTime = "no time";
        return r;
    };
    auto folder = std::make_shared<CalendarLogDirectoryInfo>();
    folder->logType = CalendarLogInfo::kLogTypeFolder;
    folder->dirName = ".Favorite.";
    auto contact = std::make_shared<PhoneBookItem>();
    contact->logType = CalendarLogInfo::kLogTypeContact;
    contact->name_sei = "Yamada";
    contact->name_mei = "Taro";
    auto group = std::make_shared<PhoneGroupItem>();
    group->logType = CalendarLogInfo::kLogTypeContactGroup;
    group->groupName = "Sales";
    const auto call = [](int64_t logType) {
        auto r = std::make_shared<PhoneOutItem>();
        r->logType = logType;
        r->phoneName = "Tanaka";
        r->phoneNumber = "03-2222-3333";
        return r;
    };
    const auto callIn = call(CalendarLogInfo::kLogTypeIncomingCall);
    const auto callOut = call(CalendarLogInfo::kLogTypeOutgoingCall);
    // A memo has no row of its own, even though this one carries a complete set of file fields.
    auto memo = file("m.txt", 1, "/FILE/x", "ann");
    memo->logType = CalendarLogInfo::kLogTypeMemo;
    struct Case {
        std::shared_ptr<CalendarLogInfo> record;
        bool shortcuts;
        std::optional<std::vector<std::string>> row;  // icon, name, action, time
    };
    const auto row = [](std::vector<std::string> texts) { return std::optional(std::move(texts)); };
    // 2024-06-02 is a Sunday, word_week0, and 2024-06-08 a Saturday, word_week6. February 30 and
    // 0/0 are no dates, so their brackets stay empty. A shared file's time line also names who
    // uploaded it, with a special word for the user. With shortcuts on, "Plans.doc.fvrt" loses
    // both endings and the favourites folder gets its display name; with shortcuts off both appear
    // raw.
    for (const Case& c : {
             Case{file("a.doc", 1, "/FILE/1/a.doc", "ann"), true,
                  row({"icon_log2_file", "a.doc", "log_upload", "09:30:00"})},
             Case{file("a.doc", 1, "/SHAREFILE/1/a.doc", "ann"), true,
                  row({"icon_log2_file", "a.doc", "up to Sales", "09:30:00 upload_sharefile_me"})},
             Case{file("a.doc", 1, "/SHAREFILE/1/a.doc", "ben"), true,
                  row({"icon_log2_file", "a.doc", "up to Sales", "09:30:00 Ben"})},
             Case{file("Plans.doc.fvrt", 2, "/FILE/1/Plans.doc.fvrt", "ann"), true,
                  row({"icon_log2_file", "Plans", "log_download", "09:30:00"})},
             Case{file("Plans.doc.fvrt", 2, "/FILE/1/Plans.doc.fvrt", "ann"), false,
                  row({"icon_log2_file", "Plans.doc.fvrt", "log_download", "09:30:00"})},
             Case{schedule(2024, 6, 2), true, row({"icon_log2_event", "6/2(word_week0)", "log_upload", "no time"})},
             Case{schedule(2024, 6, 8), true, row({"icon_log2_event", "6/8(word_week6)", "log_upload", "no time"})},
             Case{schedule(2024, 2, 30), true, row({"icon_log2_event", "2/30()", "log_upload", "no time"})},
             Case{schedule(0, 0, 0), true, row({"icon_log2_event", "0/0()", "log_upload", "no time"})},
             Case{folder, true, row({"icon_log2_folder", "folder_name_favoritefolder2", "log_upload", ""})},
             Case{folder, false, row({"icon_log2_folder", ".Favorite.", "log_upload", ""})},
             Case{contact, true, row({"icon_log2_phonebook", "Yamada Taro", "log_upload", ""})},
             Case{group, true, row({"icon_log2_phonebookgroup", "[Sales]", "log_upload", ""})},
             Case{callIn, true, row({"icon_log2_incoming", "Tanaka 03-2222-3333", "log_upload", ""})},
             Case{callOut, true, row({"icon_log2_outgoing", "Tanaka 03-2222-3333", "log_upload", ""})},
             Case{memo, true, std::nullopt}}) {
        // Records built without an action get 1, the upload, so that each has an action text to
        // show. The files keep the 1 or 2 they were made with.
        if (c.record->logType == CalendarLogInfo::kLogTypeSchedule || c.record->actType == 0) c.record->actType = 1;
        // The setting and the argument are given the same value, so the result can't depend on
        // which of the two is read.
        config->hasShortCut = c.shortcuts;
        const auto built = CalendarLogRowText::of(*c.record, "ann", c.shortcuts);
        // The four texts go into one list, so a failure prints the whole row and not just the
        // first part that differs.
        const auto texts = built ? std::optional(std::vector<std::string>{built->icon, built->name, built->actionLine,
                                                                          built->timeLine})
                                 : std::nullopt;
        EXPECT_EQ(texts, c.row) << c.record->fileName.value_or(c.record->accessTime.value_or("?"));
    }
}

TEST_F(DayPagesTest, ATapOpensALoggedFileReadOnlyAndNothingElse) {
    const auto notes = file("", "Notes.txt", "hello");
    // The first three entries are a folder, a shortcut to a folder and a contact group, none of
    // which opens. Only the last names a file that exists on the server, through its real id.
    addLogEntry("file", "upload", {{"Name", "Docs"}, {"resourcename", "/FOLDER/Docs"}});
    addLogEntry("file", "upload", {{"Name", "Docs.folder.fvrt"}, {"resourcename", "/FILE/9/Docs.folder.fvrt"}});
    addLogEntry("phonebookgroup", "add", {{"groupName", "Sales"}});
    addLogEntry("file", "upload", {{"Name", "Notes.txt"}, {"resourcename", "/FILE/" + notes.id + "/Notes.txt"}});
    openPages(EventLogTabBarController::kLogTab);
    ASSERT_EQ(log()->dataArray().size(), 4u);
    snapshot("daypage-log");
    // The container must still be on top after each of these taps, which also leaves the log in
    // place for the next one.
    for (int64_t row = 0; row < 3; ++row) {
        ASSERT_TRUE(driver.tapRow(log()->tableView(), pf::IndexPath{0, row})) << driver.lastError();
        driver.settle();
        EXPECT_EQ(navigation->topViewController(), pages) << row;
    }
    ASSERT_TRUE(driver.tapRow(log()->tableView(), pf::IndexPath{0, 3})) << driver.lastError();
    // The viewer is waited for, up to 10 seconds, because one settle need not be enough for the
    // file to be opened.
    ASSERT_TRUE(pf::RunLoop::main()->runUntil(
        [&] { return std::dynamic_pointer_cast<MemoEditViewController>(navigation->topViewController()) != nullptr; },
        10, pf::RunLoop::VirtualTime::hold))
        << "the read-only text viewer";
}

TEST_F(DayPagesTest, APictureFromTheLogOpensAlone) {
    // The second picture lies in the same folder but not in the log. If the viewer gathered the
    // neighbours as well, the array would hold two.
    const auto photo = file("", "Beach.jpg", "not really a picture");
    (void)file("", "Hill.jpg", "nor this");
    addLogEntry("file", "upload", {{"Name", "Beach.jpg"}, {"resourcename", "/FILE/" + photo.id + "/Beach.jpg"}});
    openPages(EventLogTabBarController::kLogTab);
    ASSERT_TRUE(driver.tapRow(log()->tableView(), pf::IndexPath{0, 0})) << driver.lastError();
    driver.settle();
    ASSERT_EQ(hub->picArray.size(), 1u) << "the viewer shows this picture only";
    // The viewer's item is built from the log entry: its key is the logged resource path with the
    // file's id, its name the logged file name.
    EXPECT_EQ(fileInformation::textOf(hub->picArray.front()->uk), "/FILE/" + photo.id + "/Beach.jpg");
    EXPECT_EQ(fileInformation::textOf(hub->picArray.front()->displayName), "Beach.jpg");
}

TEST_F(DayPagesTest, ACallBackRecordsTheUrlAndShowsTheReloadedLog) {
    addLogEntry("callout", "callout", {{"element2", "Tanaka"}, {"element3", "03-2222-3333"}});
    // The platform must report tel as openable, otherwise there would be no ordinary call to
    // choose.
    pf::Application::shared().setOpenableSchemes({"tel"});
    openPages(EventLogTabBarController::kLogTab);
    ASSERT_EQ(log()->dataArray().size(), 1u);
    server->recorder().clear();
    ASSERT_TRUE(driver.tapRow(log()->tableView(), pf::IndexPath{0, 0})) << driver.lastError();
    driver.settle();
    // The choice of how to call is answered only if it is put; the test holds with or without that
    // question.
    if (driver.visibleAlert()) {
        ASSERT_TRUE(driver.tapAlertAction("word_call_with_sandard")) << alertButtons().size();
    }
    // The log grows from one entry to two only if the call was recorded on the server and the list
    // was read again afterwards.
    ASSERT_TRUE(pf::RunLoop::main()->runUntil([&] { return log()->dataArray().size() == 2; }, 10,
                                              pf::RunLoop::VirtualTime::hold));
    driver.settle();
    ASSERT_FALSE(pf::Application::shared().openedURLs().empty());
    // The hyphens of 03-2222-3333 are dropped, so the URL carries digits alone.
    EXPECT_EQ(pf::Application::shared().openedURLs().back(), "tel://0322223333");
    ASSERT_TRUE(log()->currentItem());
    EXPECT_EQ(log()->currentItem()->logType, CalendarLogInfo::kLogTypeOutgoingCall);
    const auto sent = targets();
    // The log's read is searched for from the POST onwards, so a read made before the call can't
    // satisfy the check.
    const auto callout = std::find(sent.begin(), sent.end(), "POST /CALLOUT");
    ASSERT_NE(callout, sent.end());
    EXPECT_NE(std::find(callout, sent.end(), logTarget("2026/01/01")), sent.end()) << "the log read after the call";
    snapshot("daypage-after-call");
}

TEST_F(DayPagesTest, BackSkipsTheCalendarsReloadExactlyWhenTheLogIsEmpty) {
    // The empty log has to come first, since the entry added for the second round stays on the
    // server.
    for (const bool empty : {true, false}) {
        if (!empty) addLogEntry("phonebookgroup", "add", {{"groupName", "Sales"}});
        hub->noNeedRefresh = false;
        openPages(EventLogTabBarController::kLogTab);
        ASSERT_EQ(log()->dataArray().empty(), empty);
        // Set to the opposite of what is expected, so the check passes only if goBack itself
        // writes the flag in both rounds.
        hub->noNeedRefresh = !empty;
        log()->goBack();
        driver.settle();
        EXPECT_EQ(hub->noNeedRefresh, empty);
        EXPECT_EQ(navigation->topViewController(), screen);
        // Removes the calendar too, because openPages opens a new one in the next round.
        navigation->popViewControllerAnimated(false);
        driver.settle();
    }
}

}  // namespace
}  // namespace qv::test
