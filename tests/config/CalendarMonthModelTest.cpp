/*
 * Compares the model's static date functions with two independent references, the platform's
 * Gregorian calendar from 1753 and a Julian day number formula up to August 1752, and adds a table
 * of single months for the edges. The MonthModel fixture then pins clock and time zone and fills a
 * map of day buttons. Its tests build a model, move it to a month and, where cells matter, redraw
 * into those buttons. Rows run Monday to Sunday, so an expected cell index follows from the
 * weekday of the 1st.
 */
#include "config/CalendarMonthModel.h"

#include "config/CalendarDayCell.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"
#include "platform/time/Clock.h"
#include "platform/time/VirtualClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using qv::CalendarDayCell;
using qv::CalendarMonthModel;

// A day cell that keeps the day number it last showed.
struct PlainDayCell : CalendarDayCell {
    std::string shown;
    void updateButtonWithDayState() override { shown = std::to_string(day); }
};

// Weekday (0 = Sunday) of a Julian calendar date, from its Julian day number.
int64_t julianWeekday(int64_t year, int64_t month, int64_t day) {
    // January and February count as months 10 and 11 of the year before, which puts the leap day
    // at the end of the counted year. For 1 January of year 1: a = 1, y = 4800, m = 10, and the
    // day number is 1 + 306 + 1752000 + 1200 - 32083 = 1721424.
    const int64_t a = (14 - month) / 12;
    const int64_t y = year + 4800 - a;
    const int64_t m = month + 12 * a - 3;
    const int64_t julianDayNumber = day + (153 * m + 2) / 5 + 365 * y + y / 4 - 32083;
    // Day number 0 is a Monday, hence the + 1 to make Sunday 0. Continuing the example, 1721425 %
    // 7 = 6, a Saturday.
    return (julianDayNumber + 1) % 7;
}

TEST(CalendarDates, GregorianMonthsAgreeWithIcuFrom1753To2200) {
    const pf::Calendar gregorian("GMT");
    for (int year = 1753; year <= 2200; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const auto first = gregorian.date({.year = year, .month = month, .day = 1});
            ASSERT_TRUE(first);
            const pf::DateComponents parts = gregorian.components(*first);
            const pf::DateComponents nextFirst = gregorian.components(gregorian.addingMonths(*first, 1));
            // A month forward and a day back lets the calendar supply the month length: 1 February
            // 2024 becomes 1 March, then 29 February.
            const pf::DateComponents last = gregorian.components(gregorian.addingDays(gregorian.addingMonths(*first, 1), -1));
            ASSERT_EQ(nextFirst.day, 1);
            // The calendar counts weekdays from 1 for Sunday, the model from 0.
            ASSERT_EQ(CalendarMonthModel::weekdayOfDate(year, month), parts.weekday - 1) << year << "-" << month;
            ASSERT_EQ(CalendarMonthModel::daysInMonth(year, month), last.day) << year << "-" << month;
        }
    }
}

TEST(CalendarDates, JulianRuleUpToAugust1752) {
    for (int64_t year = 1; year <= 1752; ++year) {
        // Stops at August 1752, because the model already gives September of that year its
        // Gregorian weekday, as NamedCases shows.
        for (int64_t month = 1; month <= (year == 1752 ? 8 : 12); ++month) {
            ASSERT_EQ(CalendarMonthModel::weekdayOfDate(year, month), julianWeekday(year, month, 1))
                << year << "-" << month;
        }
        // Centuries are no exception under this rule: February 1700 has 29 days, where the
        // Gregorian rule gives 28.
        ASSERT_EQ(CalendarMonthModel::daysInMonth(year, 2), year % 4 == 0 ? 29 : 28) << year;
    }
}

TEST(CalendarDates, NamedCases) {
    struct Case {
        int64_t year, month, days, firstWeekday;
    };
    const Case cases[] = {
        {2024, 2, 29, 4},  // Thursday
        {1900, 2, 28, 4},
        {1700, 2, 29, 4},  // Julian: a leap year, and 1 February is a Thursday (a Monday in the Gregorian count)
        {2000, 2, 29, 2},
        {2000, 1, 31, 6},  // Saturday
        {1752, 9, 30, 5},  // the change of calendar leaves no days out: a Friday, 30 days
        {1, 1, 31, 6},
        {2025, 12, 31, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CalendarMonthModel::daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
        EXPECT_EQ(CalendarMonthModel::weekdayOfDate(c.year, c.month), c.firstWeekday) << c.year << "-" << c.month;
    }
    EXPECT_EQ(CalendarMonthModel::daysInMonth(2024, 13), 0);
}

// The month model on a virtual clock in GMT: today is Tuesday 2026-03-10 unless moved.
class MonthModel : public ::testing::Test {
protected:
    // 1773100800 is midnight GMT at the start of 10 March; the added twelve hours make it noon,
    // away from either date boundary.
    static constexpr double kTuesday10March2026 = 1773100800.0 + 12 * 3600;

    void SetUp() override {
        // The default zone outlives a single test, so TearDown has to reset it.
        ASSERT_TRUE(pf::TimeZone::setDefault("GMT"));
        for (int64_t index = 0; index < CalendarMonthModel::kGridCells; ++index) {
            buttons[std::to_string(index)] = std::make_shared<PlainDayCell>();
        }
    }
    void TearDown() override { pf::TimeZone::resetDefault(); }

    const PlainDayCell& cell(int64_t index) const {
        return static_cast<const PlainDayCell&>(*buttons.at(std::to_string(index)));
    }

    // "month/day:flag" of each cell.
    std::vector<std::string> grid() const {
        std::vector<std::string> cells;
        for (int64_t index = 0; index < CalendarMonthModel::kGridCells; ++index) {
            const CalendarDayCell& c = cell(index);
            // In the expectations below, flag 0 is the previous month, 1 a Sunday, 2 a Saturday, 3
            // today, 4 another weekday and 5 the next month.
            cells.push_back(std::to_string(c.month) + "/" + std::to_string(c.day) + ":" + std::to_string(c.dayFlag));
        }
        return cells;
    }

    std::shared_ptr<pf::VirtualClock> clock = std::make_shared<pf::VirtualClock>(kTuesday10March2026);
    // Has to be declared after clock: members are initialised in declaration order, and this one
    // is built from it.
    pf::ScopedClockOverride useClock{clock};
    CalendarMonthModel::DayButtons buttons;
};

TEST_F(MonthModel, StartsAtTodayWithBothNeighbours) {
    CalendarMonthModel model;
    EXPECT_EQ(model.todayInfo.year, 2026);
    EXPECT_EQ(model.todayInfo.month, 3);
    EXPECT_EQ(model.todayInfo.mday, 10);
    EXPECT_EQ(model.todayInfo.wday, 2);
    EXPECT_EQ(model.currentDay, 10);
    // Nothing is selected until a redraw, which sets this to 15 in the next test.
    EXPECT_EQ(model.selectedIndex, -1);
    EXPECT_EQ(model.lastMonthInfo.month, 2);
    EXPECT_EQ(model.lastMonthInfo.maxMonthDay, 28);
    EXPECT_EQ(model.nextMonthInfo.month, 4);
    EXPECT_EQ(model.curMonthInfo.firstDayInWeek, 0);  // 1 March 2026 is a Sunday
}

TEST_F(MonthModel, MonthStartingOnSundayHasSixLeadingCellsAndTodaysCell) {
    CalendarMonthModel model;
    model.isHaveMorningEvent[9] = true;       // 10 March
    model.isHavePrevAfternoonEvent[27] = true;  // 28 February
    model.isHaveNextMorningEvent[0] = true;     // 1 April
    model.redrawCalendar(buttons);

    const std::vector<std::string> cells = grid();
    // A Sunday is the last column, so six February days come first and day d sits in cell 6 + d -
    // 1: the 10th in 15, the 31st in 36.
    EXPECT_EQ(cells[0], "2/23:0");
    EXPECT_EQ(cells[5], "2/28:0");
    EXPECT_EQ(cells[6], "3/1:1");    // Sunday column
    EXPECT_EQ(cells[12], "3/7:2");   // Saturday column
    EXPECT_EQ(cells[14], "3/9:4");
    EXPECT_EQ(cells[15], "3/10:3");  // today
    EXPECT_EQ(cells[36], "3/31:4");  // the longest month starting on a Sunday ends in cell 36
    EXPECT_EQ(cells[37], "4/1:5");
    EXPECT_EQ(cells[41], "4/5:5");

    EXPECT_EQ(model.currentDayBtnIndex, 15);
    EXPECT_EQ(model.selectedIndex, 15);
    EXPECT_TRUE(cell(15).isSelectedView);
    EXPECT_TRUE(cell(15).morning);
    EXPECT_FALSE(cell(15).afternoon);
    EXPECT_TRUE(cell(5).afternoon);
    EXPECT_TRUE(cell(37).morning);
    EXPECT_EQ(cell(15).shown, "10");
}

TEST_F(MonthModel, MonthStartingOnMondayHasNoLeadingCells) {
    CalendarMonthModel model;
    model.goYearMonth(2026, 6);  // 1 June 2026 is a Monday
    model.redrawCalendar(buttons);

    const std::vector<std::string> cells = grid();
    EXPECT_EQ(cells[0], "6/1:4");
    EXPECT_EQ(cells[5], "6/6:2");
    EXPECT_EQ(cells[6], "6/7:1");
    EXPECT_EQ(cells[29], "6/30:4");
    EXPECT_EQ(cells[30], "7/1:5");
    EXPECT_EQ(model.selectedIndex, 0);  // another month selects its 1st
}

TEST_F(MonthModel, TodayOnASaturdayStillShowsTodaysFlag) {
    // The clock moves before the model is built, because the constructor already takes today from
    // it. The 14th falls in cell 6 + 13 = 19, a Saturday column, where today's flag has to win
    // over the Saturday flag.
    clock->set(kTuesday10March2026 + 4 * 86400);  // Saturday 14 March
    CalendarMonthModel model;
    model.redrawCalendar(buttons);
    EXPECT_EQ(cell(19).dayFlag, CalendarDayCell::kToday);
    EXPECT_EQ(model.currentDayBtnIndex, 19);
}

TEST_F(MonthModel, MovingTheSelectionDeselectsTheOldCell) {
    CalendarMonthModel model;
    model.redrawCalendar(buttons);
    ASSERT_TRUE(cell(15).isSelectedView);
    // February 2026 also starts on a Sunday, so cell 15 holds a 10th again; it must lose its
    // selection although its day number stays the same.
    model.goLastMonth(40);  // a day beyond the month selects nothing
    model.redrawCalendar(buttons);
    EXPECT_FALSE(cell(15).isSelectedView);
    EXPECT_EQ(model.selectedIndex, 15);  // keeps its old value
}

TEST_F(MonthModel, NavigationAcrossYearEnds) {
    CalendarMonthModel model;
    model.goYearMonth(2025, 12);
    EXPECT_EQ(model.currentDay, 1);
    model.goNextMonth(5);
    EXPECT_EQ(model.currentYear, 2026);
    EXPECT_EQ(model.currentMonth, 1);
    EXPECT_EQ(model.currentDay, 5);
    EXPECT_EQ(model.lastMonthInfo.year, 2025);
    EXPECT_EQ(model.lastMonthInfo.month, 12);
    EXPECT_EQ(model.nextMonthInfo.year, 2026);
    EXPECT_EQ(model.nextMonthInfo.month, 2);

    model.goLastMonth(31);
    model.goLastMonth(2);
    EXPECT_EQ(model.currentYear, 2025);
    EXPECT_EQ(model.currentMonth, 11);
    EXPECT_EQ(model.curMonthInfo.maxMonthDay, 30);

    model.goYearMonth(2026, 3);
    EXPECT_EQ(model.currentDay, 10);  // today's month selects today
}

TEST_F(MonthModel, EventSummaryReadsCurrentNextPreviousAndAnswersTheFirstFailure) {
    CalendarMonthModel model;
    model.goYearMonth(2026, 1);
    std::vector<std::string> suffixes;
    std::vector<int64_t> answers;
    const auto reader = [&](const std::string& suffix, CalendarMonthModel::DayMarks& morning,
                            CalendarMonthModel::DayMarks&) {
        // The suffix is stored first, so the count picks the answer: the first call takes
        // answers[0]. Without emptying suffixes before another round, the index would run past the
        // three answers.
        suffixes.push_back(suffix);
        morning[0] = true;
        const int64_t answer = answers[suffixes.size() - 1];
        return answer;
    };

    answers = {1, 1, 1};
    EXPECT_EQ(model.readEventSummary(reader), 1);
    EXPECT_EQ(suffixes, (std::vector<std::string>{"/2026/01", "/2026/02", "/2025/12"}));
    EXPECT_TRUE(model.isHaveMorningEvent[0]);
    EXPECT_TRUE(model.isHaveNextMorningEvent[0]);
    EXPECT_TRUE(model.isHavePrevMorningEvent[0]);

    // A quiet answer (4, 9, 17) of one month never hides a failure of another.
    const std::vector<std::vector<int64_t>> failures = {{3, 1, 4}, {1, 5, 2}, {1, 1, 6}, {9, 1, 500},
                                                        {4, 9, 1},  {17, 3, 9}, {9, 9, 9}};
    // A failure wins over a quiet answer wherever it stands, so {17, 3, 9} gives 3. With no
    // failure, the first answer other than 1 is returned, so {4, 9, 1} gives 4.
    const int64_t expected[] = {3, 5, 6, 500, 4, 3, 9};
    for (size_t i = 0; i < failures.size(); ++i) {
        suffixes.clear();
        answers = failures[i];
        EXPECT_EQ(model.readEventSummary(reader), expected[i]);
        EXPECT_EQ(suffixes.size(), 3U);  // all three months are read in every case
    }
}

}  // namespace
