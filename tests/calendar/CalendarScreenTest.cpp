/*
 * Drives the month screen with taps, swipes, clock and locale changes, then checks its cells,
 * titles, requests and alerts. A typical test stores events, calls open() to push the screen and
 * let it load, clears the request recorder, acts, and reads targets() or shown(). The clearing
 * matters because request lists are compared exactly or counted, so leftovers from loading would
 * fail the check. The hub shares the year, month, day and selected index with the screen, and some
 * tests move it directly. Expected grid positions rest on the fixture's clock, which makes
 * Thursday 2026-01-01 today.
 */
#include "tests/calendar/CalendarTestSupport.h"

#include "calendar/DatePick.h"
#include "config/ConfigInfo.h"

#include "platform/net/Reachability.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

TEST_F(CalendarScreenTest, AppearanceLoadsInOrderAndFillsTheGrid) {
    addEvent(2026, 1, 1, true, "Morning sync");
    addEvent(2026, 1, 3, false, "Review");
    server->recorder().clear();
    open();
    // The comparison is exact, so an added, dropped or reordered request fails here: the share
    // folders and the selected day come first, then the month shown, the month after, the month
    // before, and the day's log last.
    const std::vector<std::string> expected = {
        "GET /SHAREFOLDER",       "GET /SCHEDULE/2026/01/01", "GET /SCHEDULE/2026/01", "GET /SCHEDULE/2026/02",
        "GET /SCHEDULE/2025/12", logTarget("2026/01/01")};
    EXPECT_EQ(targets(), expected);
    EXPECT_EQ(alertText(), "(none)");

    // January 2026 begins on a Thursday: three days of December first, then the 1st (today).
    struct Expected {
        int64_t index, month, day, flag;
    };
    // Weeks start on Monday, so in this month the index is the day plus 2: the 3rd is cell 5 and
    // the 31st is cell 33. Flags 0 and 5 mark days of the months before and after, 1 a Sunday, 2 a
    // Saturday and 3 today. February 1 is a Sunday but carries 5, so lying outside the month wins
    // over the weekday.
    for (const auto& e : {Expected{0, 12, 29, 0}, Expected{2, 12, 31, 0}, Expected{3, 1, 1, 3}, Expected{5, 1, 3, 2},
                          Expected{6, 1, 4, 1}, Expected{20, 1, 18, 1}, Expected{33, 1, 31, 2}, Expected{34, 2, 1, 5},
                          Expected{41, 2, 8, 5}}) {
        EXPECT_EQ(cell(e.index)->month, e.month) << e.index;
        EXPECT_EQ(cell(e.index)->day, e.day) << e.index;
        EXPECT_EQ(cell(e.index)->dayFlag, e.flag) << e.index;
        EXPECT_EQ(cell(e.index)->btnid, e.index);
    }
    EXPECT_TRUE(cell(3)->morning);
    EXPECT_FALSE(cell(3)->afternoon);
    EXPECT_TRUE(cell(5)->afternoon);
    EXPECT_TRUE(cell(3)->isSelectedView);
    EXPECT_EQ(hub->selectedIndex, 3);
    EXPECT_EQ(screen->segmentedControl()->titleForSegmentAtIndex(1), "2026.1");
    EXPECT_EQ(screen->eventTitle()->text(), "1/1");
    EXPECT_EQ(screen->weekdayView(0)->tag(), CalendarViewController::kWeekdayTagFirst);
    // The fixture's string table defines only custom_month_day, so a row shows the key of its
    // format and not the event's text. What this proves is that the day has exactly one event row.
    EXPECT_EQ(rowTexts(), std::vector<std::string>{"custom_date_format3"});
    snapshot("month");
}

// Coming back to the screen costs no request unless the hub says something was saved. The flag is
// used up by the reload, so one save leads to one reload of the usual six requests.
TEST_F(CalendarScreenTest, ASecondAppearanceLoadsOnlyAfterASave) {
    open();
    navigation->pushViewController(std::make_shared<pf::ViewController>(), false);
    driver.settle();
    server->recorder().clear();
    navigation->popViewControllerAnimated(false);
    driver.settle();
    EXPECT_TRUE(targets().empty());

    navigation->pushViewController(std::make_shared<pf::ViewController>(), false);
    driver.settle();
    hub->saveSucceed = true;
    navigation->popViewControllerAnimated(false);
    driver.settle();
    EXPECT_EQ(targets().size(), 6u);
    EXPECT_FALSE(hub->saveSucceed);
}

TEST_F(CalendarScreenTest, ArrowsCrossTheYearWithDayOneSelected) {
    open();
    // Starting from the 20th shows that the arrow resets the day to 1 instead of carrying the old
    // day over.
    ASSERT_TRUE(tapCell(indexOfDay(20)));
    server->recorder().clear();
    ASSERT_TRUE(tapHeader(0));
    EXPECT_EQ(shown(), "2025-12-1");
    EXPECT_EQ(screen->segmentedControl()->selectedSegmentIndex(), pf::SegmentedControl::kNoSegment);
    // A month change loads in another order than an appearance: the new month, its next and
    // previous neighbours, and only then the share folders, the day and its log. The neighbours of
    // December 2025 are 2026/01 and 2025/11, so both directions of the year change are covered.
    EXPECT_EQ(targets(), (std::vector<std::string>{"GET /SCHEDULE/2025/12", "GET /SCHEDULE/2026/01",
                                                   "GET /SCHEDULE/2025/11", "GET /SHAREFOLDER",
                                                   "GET /SCHEDULE/2025/12/01", logTarget("2025/12/01")}));
    ASSERT_TRUE(tapHeader(2));
    ASSERT_TRUE(tapHeader(2));
    EXPECT_EQ(shown(), "2026-2-1");
    EXPECT_TRUE(cell(hub->selectedIndex)->isSelectedView);
    EXPECT_EQ(cell(hub->selectedIndex)->day, 1);

    // The arrow steps from the hub's month, so setting December there is enough to test the step
    // into the next year.
    hub->goYearMonth(2026, 12);
    ASSERT_TRUE(tapHeader(2));
    EXPECT_EQ(shown(), "2027-1-1");
}

TEST_F(CalendarScreenTest, AGreyedDayMovesToItsMonthAndSelectsIt) {
    hub->goYearMonth(2026, 7);  // July 2026 begins on a Wednesday: June 29 and 30 lead
    open();
    ASSERT_EQ(cell(1)->day, 30);
    ASSERT_EQ(cell(1)->dayFlag, CalendarDayCell::kPreviousMonth);
    // Cell 1 holds June 30, a day of the month before. The tap has to change the month and also
    // keep the tapped day, where an arrow would select day 1.
    ASSERT_TRUE(tapCell(1));
    EXPECT_EQ(shown(), "2026-6-30");
    EXPECT_EQ(cell(hub->selectedIndex)->day, 30);
    EXPECT_EQ(screen->segmentedControl()->titleForSegmentAtIndex(1), "2026.6");
}

TEST_F(CalendarScreenTest, ADayTapMovesTheCursorAndLoadsThatDay) {
    addEvent(2026, 1, 3, false, "Review");
    open();
    server->recorder().clear();
    ASSERT_TRUE(tapCell(indexOfDay(3)));
    // A tap within the month shown asks for no month again, only for the share folders, the day
    // and its log.
    EXPECT_EQ(targets(), (std::vector<std::string>{"GET /SHAREFOLDER", "GET /SCHEDULE/2026/01/03",
                                                   logTarget("2026/01/03")}));
    EXPECT_FALSE(cell(3)->isSelectedView);
    // Selection and the today mark are separate: the 1st loses the first and keeps the second.
    EXPECT_EQ(cell(3)->dayFlag, CalendarDayCell::kToday);
    EXPECT_TRUE(cell(5)->isSelectedView);
    EXPECT_EQ(rowTexts(), std::vector<std::string>{"custom_date_format3"});
    ASSERT_TRUE(tapCell(indexOfDay(4)));
    // A day without events still has one row, which carries the "none" label. Compare the
    // switched-off calendar, which has no rows at all.
    EXPECT_EQ(rowTexts(), std::vector<std::string>{"label_none_event"});
    EXPECT_EQ(screen->eventTitle()->text(), "1/4");
}

TEST_F(CalendarScreenTest, GoTodayCoversItsThreeCases) {
    open();
    hub->goYearMonth(2026, 3);
    ASSERT_TRUE(tapCell(indexOfDay(1)));  // redraws March
    server->recorder().clear();
    screen->goToday();
    driver.settle();
    EXPECT_EQ(shown(), "2026-1-1");
    EXPECT_EQ(targets().size(), 6u) << "three months, the share folders, the day and its log";

    // Second case: the month is already right, so only the selection and the day's data change. In
    // the third case below today is already selected, and nothing is requested.
    ASSERT_TRUE(tapCell(indexOfDay(9)));
    server->recorder().clear();
    screen->goToday();
    EXPECT_EQ(shown(), "2026-1-1");
    EXPECT_TRUE(cell(3)->isSelectedView);
    EXPECT_FALSE(cell(indexOfDay(9))->isSelectedView);
    EXPECT_EQ(targets().size(), 3u) << "the day only";

    server->recorder().clear();
    screen->goToday();
    EXPECT_TRUE(targets().empty());

    // The menu's "button_today" runs it.
    hub->goYearMonth(2026, 5);
    ASSERT_TRUE(driver.tapBarButton("word_menu")) << driver.lastError();
    ASSERT_TRUE(driver.tapAlertAction("button_today")) << driver.lastError();
    driver.settle();
    EXPECT_EQ(shown(), "2026-1-1");
}

TEST_F(CalendarScreenTest, MidnightMovesTheTodayPictureWithoutARequest) {
    open();
    server->recorder().clear();
    // The clock starts at 09:00, so 15 hours lead exactly to the next midnight.
    clock_->advance(15 * 3600);  // 2026-01-02 00:00 in Tokyo
    driver.settle();
    // Once it is no longer today, the cell falls back to the flag of an ordinary weekday, 4, in
    // place of 3.
    EXPECT_EQ(cell(3)->dayFlag, 4) << "the 1st, a Thursday";
    EXPECT_EQ(cell(4)->dayFlag, CalendarDayCell::kToday);
    EXPECT_EQ(hub->todayInfo.mday, 2);
    // And again a day later: the watch waits for the next midnight.
    clock_->advance(24 * 3600);
    driver.settle();
    EXPECT_EQ(cell(5)->dayFlag, CalendarDayCell::kToday);
    // The recorder was cleared before the first midnight, so this covers both of them.
    EXPECT_TRUE(targets().empty());
}

TEST_F(CalendarScreenTest, ALocaleSwitchSwapsTheWeekdaysAndBothTitles) {
    open();
    EXPECT_EQ(screen->curTRegion(), 0);
    const auto japaneseMonday = screen->weekdayView(0)->image();
    pf::Locale::setCurrentIdentifier("en_US");
    driver.settle();
    EXPECT_EQ(screen->curTRegion(), 1);
    EXPECT_EQ(screen->segmentedControl()->titleForSegmentAtIndex(1), "Jan. 2026");
    EXPECT_EQ(screen->eventTitle()->text(), "Jan. 1");
    EXPECT_NE(screen->weekdayView(0)->image().pngData(), japaneseMonday.pngData());
    // No settle() follows this switch, so the screen must have updated its titles by the time the
    // call returns.
    pf::Locale::setCurrentIdentifier("ja_JP");
    EXPECT_EQ(screen->segmentedControl()->titleForSegmentAtIndex(1), "2026.1");
    EXPECT_EQ(screen->curTRegion(), 0);
}

// ---- what the person is told

struct ResultCase {
    // Becomes the suffix of the test's name, so it must be unique within the suite and hold only
    // letters, digits or underscores, as GoogleTest requires.
    const char* name;
    int status;           // 0: the network is down; -1: the calendar is switched off
    const char* body;
    const char* onAppearance;
    // Not compared when the status is 401, because that case returns before the day is changed.
    const char* onDayChange;
};

class CalendarResultTest : public CalendarScreenTest, public ::testing::WithParamInterface<ResultCase> {
protected:
    // The day's events answer with the case's status from now on.
    void breakTheDay() {
        const ResultCase& c = GetParam();
        if (c.status == 0) {
            pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
        } else if (c.status == -1) {
            record->disableCalendar = 1;
        } else if (c.status != 200 || *c.body != 0) {
            // The pattern covers the days 01 to 09 but not the month request /SCHEDULE/2026/01, so
            // only the day's read fails. A 200 with no body installs no answer and leaves the
            // emulator to serve the stored event.
            answerWith("GET", "/SCHEDULE/2026/01/0*", c.status, c.body, 100);
        }
    }
};

TEST_P(CalendarResultTest, OnAppearanceAndOnADayChange) {
    const ResultCase& c = GetParam();
    addEvent(2026, 1, 1, true, "Morning sync");
    breakTheDay();
    open();
    EXPECT_EQ(alertText(), c.onAppearance);
    if (c.status == 401) {
        EXPECT_EQ(navigation->topViewController(), home) << "back at the root";
        // Loading into a separate copy checks the stored setting, not just the value held in
        // memory.
        auto stored = std::make_shared<ConfigInfo>(*config);
        stored->load();
        EXPECT_FALSE(stored->savePasswordClient.load());
        return;
    }
    if (c.status == -1) {
        EXPECT_TRUE(rowTexts().empty());
    }
    ASSERT_TRUE(tapCell(indexOfDay(2)));
    EXPECT_EQ(alertText(), c.onDayChange);
}

// A 404 means a day without events and raises no alert, while a 200 whose body can't be parsed
// counts as a failed read, just like a 500.
INSTANTIATE_TEST_SUITE_P(
    Loads, CalendarResultTest,
    ::testing::Values(ResultCase{"ok", 200, "", "(none)", "(none)"},
                      ResultCase{"notFound", 404, "<Error><Code>NoSuchKey</Code></Error>", "(none)", "(none)"},
                      ResultCase{"serverError", 500, "<Error><Code>InternalError</Code></Error>",
                                 "warning / get_event_failed", "warning / get_event_failed"},
                      ResultCase{"unreadable", 200, "not xml at all", "warning / get_event_failed",
                                 "warning / get_event_failed"},
                      ResultCase{"networkDown", 0, "", "Network Error / Can't connect to network.",
                                 "Network Error / Can't connect to network."},
                      // The day change of this case: ARefusedDeviceOnADayChangeIsOnlyAFailedRead.
                      ResultCase{"deviceRefused", 401, "<Error><Code>Device not authorized</Code></Error>",
                                 " / message_device_failed", ""},
                      ResultCase{"calendarOff", -1, "", "(none)", "(none)"}),
    [](const ::testing::TestParamInfo<ResultCase>& p) { return std::string(p.param.name); });

// Only the appearance ends the session on a refused device; after a day change it is a failed read.
TEST_F(CalendarScreenTest, ARefusedDeviceOnADayChangeIsOnlyAFailedRead) {
    // Set beforehand so that the last check can show the day change left it alone.
    record->savePasswordClient = true;
    open();
    answerWith("GET", "/SCHEDULE/2026/01/0*", 401, "<Error><Code>Device not authorized</Code></Error>", 100);
    ASSERT_TRUE(tapCell(indexOfDay(2)));
    EXPECT_EQ(alertText(), "warning / get_event_failed");
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(application->forceLogoutCalls(), 0);
    EXPECT_TRUE(record->savePasswordClient.load());
}

// Moving to February requests 2026/02, then 2026/03 and 2026/01. The 404 for February alone would
// be silent, so the alert must come from January's 500. The month changes in spite of the failure.
TEST_F(CalendarScreenTest, AFailedMonthBeforeIsNotHiddenByAMissingMonthShown) {
    open();
    answerWith("GET", "/SCHEDULE/2026/02", 404, "<Error><Code>NoSuchKey</Code></Error>", 1);
    answerWith("GET", "/SCHEDULE/2026/01", 500, "<Error><Code>InternalError</Code></Error>", 1);
    ASSERT_TRUE(tapHeader(2));
    EXPECT_EQ(alertText(), "warning / get_event_failed");
    EXPECT_EQ(shown(), "2026-2-1");
}

// ---- the year and month picker

TEST_F(CalendarScreenTest, ThePickerOpensCentredAndATapPicksThePageUnderTheFinger) {
    open();
    ASSERT_TRUE(tapHeader(1));
    const auto strip = screen->datePickView();
    EXPECT_TRUE(pf::Driver::isVisible(*strip));
    // Three years of 12 pages, each 100 wide, make 3600. A month's page is 12 times its distance
    // in years from 2025, plus the month less 1, so March 2026 is page 14 at offset 1400.
    EXPECT_EQ(strip->contentSize(), (pf::Size{3600, 68}));
    EXPECT_EQ(strip->contentOffset(), (pf::Point{1200, 0})) << "January 2026 is page 12 of 2025–2027";
    snapshot("picker");
    EXPECT_EQ(pf::Animation::records().back().name, "SHOW YEAR DATE");

    server->recorder().clear();
    ASSERT_TRUE(driver.tap(strip)) << driver.lastError();  // the month shown
    EXPECT_TRUE(targets().empty());
    EXPECT_FALSE(pf::Driver::isVisible(*strip));

    ASSERT_TRUE(tapHeader(1));
    ASSERT_TRUE(driver.swipe(strip, pf::SwipeDirectionLeft)) << driver.lastError();
    ASSERT_TRUE(driver.swipe(strip, pf::SwipeDirectionLeft)) << driver.lastError();
    EXPECT_EQ(strip->contentOffset(), (pf::Point{1400, 0}));
    EXPECT_TRUE(targets().empty()) << "swiping picks nothing";
    ASSERT_TRUE(driver.tap(strip)) << driver.lastError();
    driver.settle();
    EXPECT_EQ(shown(), "2026-3-1");
    EXPECT_EQ(targets().size(), 6u);

    // Today's month selects today.
    ASSERT_TRUE(tapHeader(1));
    ASSERT_TRUE(driver.swipe(strip, pf::SwipeDirectionRight)) << driver.lastError();
    ASSERT_TRUE(driver.swipe(strip, pf::SwipeDirectionRight)) << driver.lastError();
    ASSERT_TRUE(driver.tap(strip)) << driver.lastError();
    EXPECT_EQ(shown(), "2026-1-1");
}

TEST_F(CalendarScreenTest, TapsBesideTheStripAndTheCloseButtonPickNothing) {
    open();
    ASSERT_TRUE(tapHeader(1));
    server->recorder().clear();
    const auto strip = screen->datePickView();
    // The middle of one 100 by 68 page. Neighbouring pages are drawn beyond the strip, so the taps
    // 100 to either side land on a visible page but must not pick it.
    const pf::Point centre = strip->convertPointToView({50, 34}, nullptr);
    ASSERT_TRUE(driver.tapAt({centre.x + 100, centre.y}));  // the next page shows there
    ASSERT_TRUE(driver.tapAt({centre.x - 100, centre.y}));
    ASSERT_TRUE(driver.tapAt({centre.x, centre.y + 200}));  // the dimmed background
    EXPECT_TRUE(pf::Driver::isVisible(*strip));
    EXPECT_EQ(shown(), "2026-1-1");
    // Content x at the strip's edges: outside 0 < x < 3600.
    strip->setContentOffset({-50, 0});
    // This tap is 40 into the strip, so its content x is -50 + 40 = -10, before the first page.
    // The next one gives 3550 + 60 = 3610, past the last page.
    ASSERT_TRUE(driver.tapAt({centre.x - 10, centre.y}));
    strip->setContentOffset({3550, 0});
    ASSERT_TRUE(driver.tapAt({centre.x + 10, centre.y}));
    EXPECT_EQ(shown(), "2026-1-1");
    ASSERT_TRUE(driver.tap(screen->dateClose())) << driver.lastError();
    EXPECT_FALSE(pf::Driver::isVisible(*strip));
    EXPECT_TRUE(targets().empty());
}

TEST_F(CalendarScreenTest, PagesDrawTheYearDigitsByLocale) {
    for (const char* locale : {"ja_JP", "en_US"}) {
        pf::Locale::setCurrentIdentifier(locale);
        const DatePick page(pf::Rect(300, 0, 0, 0), 2025, 3);
        const bool english = std::string(locale) == "en_US";
        std::vector<double> xs;
        for (const auto& digit : page.yearDigits()) xs.push_back(digit->frame().origin.x);
        // Digits are 14 apart in both locales. The Japanese page starts them at 10, which leaves
        // 66 free for the year sign after the last digit; the English page has no sign and starts
        // at 24.
        EXPECT_EQ(xs, english ? (std::vector<double>{24, 38, 52, 66}) : (std::vector<double>{10, 24, 38, 52}));
        EXPECT_EQ(page.yearDigits()[0]->frame().size, (pf::Size{12, 16}));
        EXPECT_EQ(page.yearstr() != nullptr, !english);
        if (!english) {
            EXPECT_EQ(page.yearstr()->frame().origin, (pf::Point{66, 10}));
        }
        EXPECT_EQ(page.frame().origin, (pf::Point{300, 0}));
    }
}

TEST_F(CalendarScreenTest, LeavingAndReopeningLeavesOneOverlay) {
    const auto overlays = [&] {
        return std::count_if(window->subviews().begin(), window->subviews().end(), [](const auto& view) {
            // The overlay is recognised by its shape, five subviews with the strip last, so adding
            // or reordering its subviews means changing this test. The size check comes first and
            // keeps back() off an empty list.
            return view->subviews().size() == 5 && std::dynamic_pointer_cast<TqScrollView>(view->subviews().back());
        });
    };
    // Popping alone isn't enough: the fixture's own pointer would keep the screen alive. The
    // overlay hangs on the window, so it doesn't go away with the screen's view and has to be
    // removed separately.
    const auto leave = [&] {
        navigation->popViewControllerAnimated(false);
        driver.settle();
        screen.reset();
        driver.settle();
    };
    open();
    ASSERT_TRUE(tapHeader(1));
    EXPECT_EQ(overlays(), 1);
    ASSERT_TRUE(driver.tap(screen->dateClose()));
    leave();
    EXPECT_EQ(overlays(), 0);
    open();
    EXPECT_EQ(overlays(), 1);
    // Released with the picker open, its showing animation not yet over.
    ASSERT_TRUE(tapHeader(1));
    leave();
    EXPECT_EQ(overlays(), 0);
    // Gives an unfinished animation time to run out after its screen is gone; it must not bring
    // the overlay back.
    driver.wait(1);
    EXPECT_EQ(overlays(), 0);
}

}  // namespace
}  // namespace qv::test
