// The weekly list against the emulator: the shown week's reads and then the week before on
// "Thread-1", the spread and carried rows, the arrows while the pass runs, the week steps
// (also across the end of daylight saving), long presses, deleting and the display range;
// and the calendar menu's jumps to the date folders and to the weekly list.
#include "tests/calendar/CalendarTestSupport.h"

#include "calendar/EventListCell.h"
#include "calendar/EventListViewController.h"
#include "calendar/EventLogTabBarController.h"
#include "calendar/WeekEventLists.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "app/QuorvaneAppDelegate.h"
#include "browser/DirectoryBaseViewController.h"
#include "config/ConfigInfo.h"
#include "screens/ScreenRegistry.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

namespace qv::test {
namespace {

// Drives the weekly list screen against the emulator and checks both what it shows and what it
// asked the server for. A test stores events, opens the screen with openWeek, waits in passEnded
// for the background pass to deliver, and then compares rows with the expected labels and dayReads
// with the expected days. Events have to be stored before the load that should find them, and the
// recorder is cleared just before the step being measured, so that earlier requests do not count.
// The shown screen is shared through week, which the helpers use without checking it, so it must
// be set before they are called.
class WeeklyListTest : public CalendarScreenTest {
protected:
    // Text keys missing from this table appear as themselves, which is why the tests expect and
    // tap names such as word_all_day or alert_yes, while the back button is tapped as "Back".
    void SetUp() override {
        CalendarScreenTest::SetUp();
        // A back button as short as a person sees it, so that the week's arrows fit beside it.
        pf::Localization::setTable({{"custom_month_day", "%ld/%ld"}, {"button_back", "Back"}});
    }
    void TearDown() override {
        // The fixture's own reference goes first, so that it does not keep the screen alive while
        // the base class takes down what the screen works with.
        week.reset();
        CalendarScreenTest::TearDown();
    }

    // A stored event of ann's from `start` to `end` ({y, M, d, hour}), under its start day.
    void store(const std::string& text, std::array<int64_t, 4> start,
                                             std::array<int64_t, 4> end, bool allDay = false) {
        CalendarEventInfo event;
        event.startyear = start[0];
        event.startmonth = start[1];
        event.startday = start[2];
        event.beginHour = start[3];
        event.endyear = end[0];
        event.endmonth = end[1];
        event.endday = end[2];
        event.endHour = end[3];
        event.isAllday = allDay;
        event.eventDetail = text;
        // The fifth argument is true for a start before noon: hour 9 passes true, hour 13 false. A
        // failed upload is reported by the expectation, but the test runs on.
        EXPECT_EQ(StorageServiceLogic::uploadCalendarEvent(event, start[0], start[1], start[2], start[3] < 12, true), 1);
    }

    // The date must exist in the calendar, because the result is dereferenced without a test for
    // an empty one.
    static pf::Date day(int64_t year, int64_t month, int64_t dayOfMonth) {
        return *WeekEventLists::dateWithYear(year, month, dayOfMonth);
    }

    // Pushed as the menu pushes it; it appears and loads.
    void openWeek(pf::Date selected, int64_t weekDay) {
        // Date and weekday are set before the push, since appearing starts the load. Weekdays
        // count from Monday as 1 to Sunday as 7 and must match the date: the week starts weekDay
        // minus 1 days earlier, so 2026-01-01 with 4 starts on 2025-12-29.
        week = std::make_shared<EventListViewController>();
        week->setOriginalDate(selected);
        week->setWeekDay(weekDay);
        navigation->pushViewController(week, false);
        driver.settle();
    }
    // The pass hands its lists over in a task on the main queue, so the main loop has to keep
    // running while the test waits; a plain sleep would never see the end. False means that the
    // pass was still pending at the time limit.
    [[nodiscard]] bool passEnded() {
        return driver.runUntil([this] { return !week->passPending(); }, 60);
    }

    // The long-press menu of a shown row, on screen.
    [[nodiscard]] bool openRowMenu(int64_t section, int64_t row) {
        const auto table = week->tableView();
        // The row is scrolled into view first, because the press needs a cell that is on screen.
        // The result is false when there is no cell, when the press fails or when no menu came up.
        table->scrollToRowAtIndexPath(pf::IndexPath{section, row}, pf::TableViewScrollPosition::Middle, false);
        driver.settle();
        const auto cell = table->cellForRowAtIndexPath(pf::IndexPath{section, row});
        if (!cell || !driver.longPress(cell, 1.0)) return false;
        driver.settle();
        return driver.visibleAlert() != nullptr;
    }
    // "time|text" of each row of a day as shown.
    std::vector<std::string> rows(int64_t section) {
        std::vector<std::string> out;
        // The controller is asked directly as the table's data source, so rows scrolled out of
        // view are included and the table need not have drawn itself.
        auto& table = *week->tableView();
        for (int64_t row = 0; row < week->numberOfRowsInSection(table, section); ++row) {
            const auto cell = std::dynamic_pointer_cast<EventListCell>(
                week->cellForRowAtIndexPath(table, pf::IndexPath{section, row}));
            out.push_back(cell->timeLabel()->text() + "|" + cell->eventContentLabel()->text());
        }
        return out;
    }
    // The days read ("yyyy/MM/dd"), in order.
    std::vector<std::string> dayReads() const {
        std::vector<std::string> out;
        for (const auto& line : targets()) {
            // The prefix "GET /SCHEDULE/" is 14 characters long, so the next 10 are the date: "GET
            // /SCHEDULE/2025/12/29" gives "2025/12/29". Uploads and deletes start with another
            // method and are left out.
            if (line.rfind("GET /SCHEDULE/", 0) == 0) out.push_back(line.substr(14, 10));
        }
        return out;
    }
    static std::vector<std::string> daysFrom(int64_t year, int64_t month, int64_t first, int64_t count = 7) {
        std::vector<std::string> out;
        const pf::Calendar calendar;
        for (int64_t i = 0; i < count; ++i) {
            // Steps by calendar days, so month, year and clock changes come out right: seven days
            // from 2025-12-29 run to "2026/01/04".
            const auto parts = calendar.components(calendar.addingDays(day(year, month, first), static_cast<int>(i)));
            out.push_back(pf::format("%04ld/%02ld/%02ld", parts.year, parts.month, parts.day));
        }
        return out;
    }
    static std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // Holds the next `count` reads of that day in the emulator for `delay` of real time.
    void holdDay(const std::string& dayPath, std::chrono::milliseconds delay) {
        qvserver::FaultRule rule;
        rule.method = "GET";
        rule.pathPattern = "/SCHEDULE/" + dayPath;
        rule.delay = delay;
        // The rule is used up by one read. A second pass that reads the same day while the first
        // is held therefore goes through without delay, and the test of two passes depends on
        // that.
        rule.remaining = 1;
        server->faults().add(rule);
    }

    // The names of this process's threads, as the system shows them.
    static std::vector<std::string> threadNames() {
        std::vector<std::string> names;
        // Linux lists each thread of the process as a directory here, with its name in the file
        // comm. A thread can end between the listing and the read, in which case getline fails and
        // the entry is skipped.
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::ifstream comm(task.path() / "comm");
            std::string name;
            if (std::getline(comm, name)) names.push_back(name);
        }
        return names;
    }

    // Held together with the navigation stack: the screen is destroyed only when both have let go.
    // The menu test fills it from the stack instead of calling openWeek.
    std::shared_ptr<EventListViewController> week;
};

// Today is Thursday 2026-01-01: its week runs from Monday 2025-12-29 to Sunday 2026-01-04.
TEST_F(WeeklyListTest, TheWeekIsReadThenTheWeekBeforeOnItsThreadAndEventsSpreadAndCarry) {
    // Trip starts and ends inside the shown week. Fair starts on Saturday the 27th, so only the
    // read of the week before can find it, and its last two days have to be carried over.
    store("Trip", {2025, 12, 31, 10}, {2026, 1, 2, 15});
    store("Fair", {2025, 12, 27, 9}, {2025, 12, 30, 17});
    store("Holiday", {2026, 1, 2, 0}, {2026, 1, 2, 0}, true);
    store("Call", {2026, 1, 1, 13}, {2026, 1, 1, 14});
    // Drops the requests made while storing, so that the list of day reads starts with the opening
    // of the screen.
    server->recorder().clear();
    openWeek(day(2026, 1, 1), 4);
    ASSERT_TRUE(passEnded());
    // The order matters as well as the set: seven days of the shown week first, then the seven
    // days before it.
    EXPECT_EQ(dayReads(), joined(daysFrom(2025, 12, 29), daysFrom(2025, 12, 22)));
    EXPECT_EQ(week->numberOfSectionsInTableView(*week->tableView()), 7);
    // An event over several days is labelled by the place of the day in it. Fair ends on Tuesday
    // the 30th, so Monday is a middle day and reads as all day, while Tuesday shows only the end
    // time. Trip shows its start on Wednesday, all day on Thursday and its end on Friday.
    EXPECT_EQ(rows(0), std::vector<std::string>{"word_all_day|Fair"});
    EXPECT_EQ(rows(1), std::vector<std::string>{"～17:00|Fair"});
    EXPECT_EQ(rows(2), std::vector<std::string>{"10:00～|Trip"});
    // The day's own events come before rows spread from an earlier day: Call stands above Trip
    // here, and Holiday above Trip on Friday.
    EXPECT_EQ(rows(3), (std::vector<std::string>{"13:00-14:00|Call", "word_all_day|Trip"}));
    EXPECT_EQ(rows(4), (std::vector<std::string>{"word_all_day|Holiday", "～15:00|Trip"}));
    EXPECT_TRUE(rows(5).empty());
    EXPECT_TRUE(week->leftButton()->isEnabled());
    EXPECT_TRUE(week->rightButton()->isEnabled());
}

TEST_F(WeeklyListTest, TheArrowsStayOffUntilThePassHasSwappedItsListsIn) {
    store("Fair", {2025, 12, 27, 9}, {2025, 12, 30, 17});
    // The hold is far longer than the test's own waits, so the pass cannot finish by itself and
    // stays pending until the interrupt below.
    holdDay("2025/12/22", std::chrono::minutes(5));
    openWeek(day(2026, 1, 1), 4);
    // Once the emulator reports a waiting request, the shown week has been read and the pass
    // stands at the first day of the week before. The checks that follow look at exactly that
    // state.
    ASSERT_TRUE(driver.runUntil([this] { return server->faults().waiting(); }, 60));
    EXPECT_TRUE(week->passPending());
    const auto names = threadNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "Thread-1"), names.end()) << "the week before is read on its thread";
    EXPECT_FALSE(week->leftButton()->isEnabled());
    EXPECT_FALSE(week->rightButton()->isEnabled());
    EXPECT_TRUE(rows(0).empty()) << "carried rows come with the pass";
    server->faults().interrupt();  // that day's read fails; the rest of the week before is read
    ASSERT_TRUE(passEnded());
    server->faults().resume();
    EXPECT_TRUE(week->leftButton()->isEnabled());
    // Only the read of the 22nd was broken off. Fair is stored under the 27th, which is read
    // afterwards, so it is still carried into Monday.
    EXPECT_EQ(rows(0), std::vector<std::string>{"word_all_day|Fair"});
}

TEST_F(WeeklyListTest, ALoadDuringAPassWinsAndTheOlderPassDropsItsResult) {
    store("Fair", {2025, 12, 27, 9}, {2025, 12, 30, 17});
    // Only the first pass meets this hold. The second one reads the same day freely and overtakes
    // it.
    holdDay("2025/12/22", std::chrono::minutes(5));
    openWeek(day(2026, 1, 1), 4);
    ASSERT_TRUE(driver.runUntil([this] { return server->faults().waiting(); }, 60));
    // A load started another way (as after a save in the editor) while the first pass waits.
    week->refreshList(week->selectedDate());
    ASSERT_TRUE(passEnded());
    EXPECT_EQ(rows(0), std::vector<std::string>{"word_all_day|Fair"});
    // The second pass's thread ends soon after its task; the first still waits.
    ASSERT_TRUE(driver.runUntil([this] { return week->runningPasses() == 1; }, 60));
    // Shows that the one pass left is the held one, so the result already on screen came from the
    // second.
    EXPECT_TRUE(server->faults().waiting());

    // Gone from the server, the event would be missing from what the first pass reads now.
    const auto fair = week->tableViewDataSource()[0][0];
    // The event starts at 9, so it lies in the AM half of its start day. The first pass still
    // stands at the 22nd and has yet to read the 27th, so after this delete its lists can no
    // longer contain Fair. If they replaced the newer ones, Monday would become empty, which the
    // last row check would notice.
    ASSERT_EQ(StorageServiceLogic::deleteFile("/SCHEDULE/2025/12/27/AM/" + fileInformation::textOf(fair->keyid)), 1);
    server->faults().interrupt();
    ASSERT_TRUE(driver.runUntil([this] { return week->runningPasses() == 0; }, 60));
    server->faults().resume();
    driver.settle();  // its main-queue task, posted before its thread ended, has run
    EXPECT_EQ(rows(0), std::vector<std::string>{"word_all_day|Fair"}) << "the older pass's lists were dropped";
    EXPECT_TRUE(week->rightButton()->isEnabled());
}

TEST_F(WeeklyListTest, TheScreenReleasedMidPassStopsAndJoinsIt) {
    // Held briefly: the release waits for that read, then the pass ends without the screen.
    holdDay("2025/12/22", std::chrono::milliseconds(300));
    openWeek(day(2026, 1, 1), 4);
    ASSERT_TRUE(driver.runUntil([this] { return server->faults().waiting(); }, 60));
    // A weak pointer watches the screen without keeping it alive.
    const std::weak_ptr<EventListViewController> gone = week;
    navigation->popViewControllerAnimated(false);
    driver.settle();
    // The pop gave up the navigation's reference and this gives up the fixture's. That the screen
    // is gone right afterwards shows that the running pass does not own it.
    week.reset();
    EXPECT_TRUE(gone.expired());
    driver.settle();  // the pass's task finds no screen
    EXPECT_EQ(navigation->topViewController(), navigation->viewControllers().front());
}

TEST_F(WeeklyListTest, WithTheCalendarOffTheWeekIsEmptyAndQuiet) {
    store("Call", {2026, 1, 1, 13}, {2026, 1, 1, 14});
    // The event is stored before the calendar is switched off, so an empty list comes from the
    // switch and not from a lack of events.
    record->disableCalendar = 1;
    server->recorder().clear();
    openWeek(day(2026, 1, 1), 4);
    ASSERT_TRUE(passEnded());
    EXPECT_EQ(alertText(), "(none)");
    // There are no sections at all, not seven empty days. The arrows must still come back on,
    // although nothing was requested.
    EXPECT_EQ(week->numberOfSectionsInTableView(*week->tableView()), 0);
    EXPECT_TRUE(targets().empty());
    EXPECT_TRUE(week->rightButton()->isEnabled());
}

TEST_F(WeeklyListTest, StepsForwardKeepTheWeekBeforeAndStepsBackReadItAgain) {
    // Fair starts on Saturday the 3rd and ends on Tuesday the 6th, so it crosses from the first
    // week shown into the next one.
    store("Fair", {2026, 1, 3, 9}, {2026, 1, 6, 17});
    openWeek(day(2026, 1, 4), 7);  // a Sunday: the week starts six days earlier
    ASSERT_TRUE(passEnded());
    server->recorder().clear();
    ASSERT_TRUE(driver.tap(week->rightButton())) << driver.lastError();
    ASSERT_TRUE(passEnded());
    // The week just left becomes the week before, and its lists are already in memory. Fair is
    // carried into Monday the 5th and Tuesday the 6th from there.
    EXPECT_EQ(dayReads(), daysFrom(2026, 1, 5)) << "no request for the week before";
    EXPECT_EQ(rows(0), std::vector<std::string>{"word_all_day|Fair"});
    EXPECT_EQ(rows(1), std::vector<std::string>{"～17:00|Fair"});
    EXPECT_EQ(week->titleLabel()->text(), "nc_event_list_title");

    server->recorder().clear();
    ASSERT_TRUE(driver.tap(week->leftButton()));
    ASSERT_TRUE(passEnded());
    // Going back needs the week of the 22nd, which is no longer held, so both weeks are read,
    // fourteen days in all.
    EXPECT_EQ(dayReads(), joined(daysFrom(2025, 12, 29), daysFrom(2025, 12, 22)));
    EXPECT_EQ(rows(5), std::vector<std::string>{"09:00～|Fair"});
    EXPECT_EQ(rows(6), std::vector<std::string>{"word_all_day|Fair"});
}

TEST_F(WeeklyListTest, AWeekStepAcrossTheEndOfDaylightSavingKeepsMondayToSunday) {
    // Berlin left summer time on Sunday 2024-10-27, so this week lasts 169 hours. A step of seven
    // times 24 hours from Monday midnight would land on Sunday at 23:00 and show the 27th to the
    // 2nd. The zone is set before the screen works out its first dates.
    pf::TimeZone::setDefault("Europe/Berlin");
    openWeek(day(2024, 10, 21), 1);
    ASSERT_TRUE(passEnded());
    server->recorder().clear();
    ASSERT_TRUE(driver.tap(week->rightButton()));
    ASSERT_TRUE(passEnded());
    const pf::Calendar calendar;
    std::vector<std::string> shown;
    for (const pf::Date date : week->dateArray()) {
        const auto parts = calendar.components(date);
        shown.push_back(std::to_string(parts.month) + "/" + std::to_string(parts.day));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"10/28", "10/29", "10/30", "10/31", "11/1", "11/2", "11/3"}));
    // The dates requested are checked as well as those shown, since a shift of an hour could put
    // either on the wrong day.
    EXPECT_EQ(dayReads(), daysFrom(2024, 10, 28));
}

TEST_F(WeeklyListTest, LongPressesDeletingAndTheDisplayRange) {
    store("Call", {2026, 1, 1, 13}, {2026, 1, 1, 14});
    openWeek(day(2026, 1, 1), 4);
    ASSERT_TRUE(passEnded());
    // On a day header, beside the rows: nothing.
    ASSERT_TRUE(driver.longPress(week->tableView()->headerViewForSection(3), 1.0)) << driver.lastError();
    driver.settle();
    EXPECT_FALSE(driver.visibleAlert());

    ASSERT_TRUE(openRowMenu(3, 0));
    std::vector<std::string> titles;
    for (const auto& action : driver.visibleAlert()->actions()) titles.push_back(action->title());
    EXPECT_EQ(titles, (std::vector<std::string>{"button_new_schedule", "menu_file_edit", "menu_file_delete",
                                                "button_cancel_japanese"}));
    EXPECT_TRUE(hub->noNeedRefresh);
    server->recorder().clear();
    ASSERT_TRUE(driver.tapAlertAction("menu_file_delete"));
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("alert_yes")) << driver.lastError();
    ASSERT_TRUE(passEnded());
    const auto sent = targets();
    ASSERT_GE(sent.size(), 2u);
    // The event starts at 13, hence PM. Only the first letter of the key is compared, as the rest
    // differs from one stored event to the next.
    EXPECT_EQ(sent[0].rfind("DELETE /SCHEDULE/2026/01/01/PM/E", 0), 0u) << sent[0];
    // The reload follows the delete at once, and this is its first request, ahead of the day
    // reads.
    EXPECT_EQ(sent[1], "GET /SHAREFOLDER");
    // The flag was true with the menu open and is false after the delete, which makes the calendar
    // load again instead of keeping the removed event.
    EXPECT_FALSE(hub->noNeedRefresh);
    EXPECT_TRUE(rows(3).empty());

    ASSERT_TRUE(driver.tap(week->navigationItem().rightBarButtonItem()->customView()));
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("event_of_me")) << driver.lastError();
    driver.settle();
    EXPECT_EQ(week->displayRange(), EventListViewController::kDisplayOwn);
    ASSERT_TRUE(driver.tapBarButton("Back")) << driver.lastError();
    driver.settle();
    // Read after the screen has been left, because the chosen range must outlast it.
    EXPECT_EQ(pf::UserDefaults::standard().integerForKey("event view for self or all"), 1);
    EXPECT_TRUE(hub->noNeedRefresh);
}

TEST_F(WeeklyListTest, DeletePathsByHalfDayAndKey) {
    struct Case {
        const char* what;
        std::array<int64_t, 4> start;
        std::array<int64_t, 4> end;
        bool allDay;
        // No value and an empty string are different cases here: the first leaves the stored key
        // alone, the second replaces it with an empty one.
        std::optional<std::string> key;  // nothing: the stored one
        const char* sent;                // the DELETE's start, or "" for none
    };
    // The first three cases fix the half day in the path: an all-day event goes to AM even with
    // hour 13, and otherwise the start hour decides, so 11 to 13 is AM. The last three hold keys
    // that name no event. Put at the end of a path, an empty key or a dot would mean the half-day
    // folder itself, and two dots the folder above it.
    const Case cases[] = {
        {"all day from 13:00", {2026, 1, 2, 13}, {2026, 1, 2, 14}, true, std::nullopt, "DELETE /SCHEDULE/2026/01/02/AM/E"},
        {"13:30 to 14:00", {2026, 1, 2, 13}, {2026, 1, 2, 14}, false, std::nullopt, "DELETE /SCHEDULE/2026/01/02/PM/E"},
        {"11:00 to 13:00", {2026, 1, 2, 11}, {2026, 1, 2, 13}, false, std::nullopt, "DELETE /SCHEDULE/2026/01/02/AM/E"},
        {"an empty key", {2026, 1, 2, 9}, {2026, 1, 2, 10}, false, std::string(), ""},
        {"a dot key", {2026, 1, 2, 9}, {2026, 1, 2, 10}, false, std::string("."), ""},
        {"a dot-dot key", {2026, 1, 2, 9}, {2026, 1, 2, 10}, false, std::string(".."), ""},
    };
    openWeek(day(2026, 1, 1), 4);
    ASSERT_TRUE(passEnded());
    for (const Case& c : cases) {
        store(c.what, c.start, c.end, c.allDay);
        // The event went straight to the server, so the open screen learns of it only through a
        // reload. Section 4 is Friday the 2nd.
        week->refreshList(week->selectedDate());
        ASSERT_TRUE(passEnded());
        ASSERT_EQ(week->tableViewDataSource()[4].size(), 1u) << c.what;
        // Changes the key only in the list on screen; the server keeps the event under its real
        // one.
        if (c.key) week->tableViewDataSource()[4][0]->keyid = c.key;
        ASSERT_TRUE(openRowMenu(4, 0)) << c.what;
        ASSERT_TRUE(driver.tapAlertAction("menu_file_delete"));
        driver.settle();
        // Cleared with the question already open, so the first request recorded is the one the
        // confirmation causes.
        server->recorder().clear();
        ASSERT_TRUE(driver.tapAlertAction("alert_yes"));
        ASSERT_TRUE(passEnded());
        const auto sent = targets();
        ASSERT_FALSE(sent.empty()) << c.what;
        if (*c.sent) {
            EXPECT_EQ(sent[0].rfind(c.sent, 0), 0u) << c.what << ": " << sent[0];
            EXPECT_TRUE(week->tableViewDataSource()[4].empty()) << c.what;
        } else {
            EXPECT_EQ(sent[0], "GET /SHAREFOLDER") << c.what << ": nothing sent before the reload";
            EXPECT_EQ(alertText(), "warning / get_event_failed") << c.what;
            // Left for the next case to find alone: deleted with its real key.
            ASSERT_EQ(week->tableViewDataSource()[4].size(), 1u);
            // The reload after the refused delete fetched the event again with its stored key, so
            // this second delete goes through and the next case starts with an empty Friday.
            ASSERT_TRUE(openRowMenu(4, 0));
            ASSERT_TRUE(driver.tapAlertAction("menu_file_delete"));
            driver.settle();
            ASSERT_TRUE(driver.tapAlertAction("alert_yes"));
            ASSERT_TRUE(passEnded());
        }
    }
}

// ---- the calendar's menu

TEST_F(WeeklyListTest, TheMenuOffersTheWeekOnlyWithTheCompanionFeature) {
    // Opens the menu, collects its titles and cancels it, so that it can be called repeatedly. It
    // uses EXPECT because ASSERT cannot be used in a function that returns a value; without a menu
    // the list comes back empty and the comparison fails.
    const auto menuTitles = [this] {
        std::vector<std::string> titles;
        EXPECT_TRUE(driver.tapBarButton("word_menu"));
        driver.settle();
        if (const auto sheet = driver.visibleAlert()) {
            for (const auto& action : sheet->actions()) titles.push_back(action->title());
        }
        (void)driver.tapAlertAction("button_cancel_japanese");
        driver.settle();
        return titles;
    };
    const std::vector<std::string> rest{"button_event_list", "button_loglist", "button_album", "button_recorder",
                                        "word_memo_book", "button_cancel_japanese"};
    open();
    record->omeFlag = 1;
    config->enableNewCalendar = false;
    // The record's flag is 1 in both comparisons, so the switch in the configuration alone decides
    // whether the week entry appears.
    EXPECT_EQ(menuTitles(), joined({"button_create_new_one", "button_today"}, rest));
    config->enableNewCalendar = true;
    EXPECT_EQ(menuTitles(), joined({"button_create_new_one", "button_today", "button_week"}, rest));
    // Shown third, the week leaves the other entries their indices: the events tab is still 2.
    ASSERT_TRUE(driver.tapBarButton("word_menu"));
    ASSERT_TRUE(driver.tapAlertAction("button_event_list"));
    driver.settle();
    const auto pages = std::dynamic_pointer_cast<EventLogTabBarController>(navigation->topViewController());
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->selectedIndex(), EventLogTabBarController::kEventsTab);
    navigation->popToViewController(screen, false);
    driver.settle();

    // Sunday 2026-01-04 selected: the weekly list gets weekday 7 and the calendar reloads later.
    ASSERT_TRUE(tapCell(indexOfDay(4)));
    server->recorder().clear();
    ASSERT_TRUE(driver.tapBarButton("word_menu"));
    ASSERT_TRUE(driver.tapAlertAction("button_week"));
    driver.settle();
    // Taken from the navigation stack, since the menu created this screen; passEnded needs it in
    // the fixture.
    week = std::dynamic_pointer_cast<EventListViewController>(navigation->topViewController());
    ASSERT_TRUE(week);
    EXPECT_EQ(week->weekDay(), 7);
    EXPECT_EQ(week->selectedDate(), day(2026, 1, 4));
    EXPECT_FALSE(hub->noNeedRefresh);
    ASSERT_TRUE(passEnded());
    // Weekday 7 puts the start six days before 2026-01-04, on Monday the 29th.
    EXPECT_EQ(dayReads().front(), "2025/12/29");
}

TEST_F(WeeklyListTest, TheDateFolderJumpsListTheSelectedDaysFolder) {
    struct Jump {
        const char* entry;
        const char* root;
    };
    open();
    ASSERT_TRUE(tapCell(indexOfDay(9)));
    record->disableCalendar = 1;  // the folder jumps do not ask
    for (const Jump& jump : {Jump{"button_album", "/FOLDER/Photos"}, Jump{"button_recorder", "/FOLDER/Recorder"},
                             Jump{"word_memo_book", "/FOLDER/Memo"}}) {
        server->recorder().clear();
        ASSERT_TRUE(driver.tapBarButton("word_menu"));
        ASSERT_TRUE(driver.tapAlertAction(jump.entry)) << jump.entry;
        driver.settle();
        const auto folder = std::dynamic_pointer_cast<DirectoryBaseViewController>(navigation->topViewController());
        ASSERT_TRUE(folder) << jump.entry;
        const auto& opened = folder->currentDirInfo;
        ASSERT_TRUE(opened);
        // The folder is named by root, year, month and day with leading zeros, so the 9th gives
        // "/2026/01/09" and the title "09".
        EXPECT_EQ(fileInformation::textOf(opened->uk), std::string(jump.root) + "/2026/01/09");
        EXPECT_EQ(fileInformation::textOf(opened->displayName), "09");
        EXPECT_EQ(opened->fileExt, 15);
        EXPECT_EQ(opened->optionText("isJumpFromCalendar"), "1");
        EXPECT_NE(std::find(targets().begin(), targets().end(), "GET " + std::string(jump.root) + "/2026/01/09"),
                  targets().end())
            << jump.entry;
        // The calendar leaves its own id behind as the screen from which the file list was opened.
        EXPECT_EQ(QuorvaneAppDelegate::shared().prevViewIDBeforeGotoFileList(), screen->viewID());
        navigation->popToViewController(screen, false);
        driver.settle();
    }
    // The guarded entries open nothing while the calendar is off, with the alert or without.
    for (const bool alerts : {true, false}) {
        // The calendar is still disabled from above. This setting decides only whether the refusal
        // is announced; in both rounds the calendar has to stay on top.
        config->showAlertIfFunctionDisabled = alerts;
        for (const char* entry : {"button_create_new_one", "button_event_list", "button_loglist"}) {
            ASSERT_TRUE(driver.tapBarButton("word_menu"));
            ASSERT_TRUE(driver.tapAlertAction(entry)) << entry;
            driver.settle();
            EXPECT_EQ(alertText(), alerts ? " / message_capability_not_provided" : "(none)") << entry;
            EXPECT_EQ(navigation->topViewController(), screen) << entry;
        }
    }

    // A kind no room installed: nothing happens.
    ScreenRegistry::installDateFolder(DateFolderKind::memoFolder, nullptr);
    ASSERT_TRUE(driver.tapBarButton("word_menu"));
    ASSERT_TRUE(driver.tapAlertAction("word_memo_book"));
    driver.settle();
    // The entry is still in the menu and can be tapped, but without an installed folder screen the
    // calendar stays where it is.
    EXPECT_EQ(navigation->topViewController(), screen);
}

}  // namespace
}  // namespace qv::test
