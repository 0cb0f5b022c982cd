#pragma once
// The month calendar's state that the calendar screens, the main menu and the day pages
// share through the data hub: today, the date being looked at, records of its month and the
// two neighbours, the morning and afternoon marks of those months, and the 42-cell grid
// (six weeks, Monday first). Also the two date functions of the calendar: days of a month
// and weekday of a month's first day, Julian up to August 1752 and Gregorian from
// September 1752, with no days left out. Main thread only.

#include "config/MonthInfo.h"
#include "config/TodayInfo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace qv {

class CalendarDayCell;

class CalendarMonthModel {
public:
    static constexpr int64_t kGridCells = 42;
    static constexpr int64_t kDaysPerWeek = 7;
    using DayMarks = std::array<bool, 31>;  // index = day − 1
    using DayButtons = std::map<std::string, std::shared_ptr<CalendarDayCell>>;  // key: "%ld" of the index
    // Reads the marks of the month named by the suffix "/<year>/<MM>"; answers a result code.
    using EventSummaryReader = std::function<int64_t(const std::string& suffix, DayMarks& morning, DayMarks& afternoon)>;

    // Today from the local clock; the current month and its neighbours.
    CalendarMonthModel();
    virtual ~CalendarMonthModel() = default;

    // Days of the month (1–12); 0 for any other month.
    static int64_t daysInMonth(int64_t year, int64_t month);
    // Weekday (0 = Sunday) of the first day of the month (1–12).
    static int64_t weekdayOfDate(int64_t year, int64_t month);
    static bool isLeapYear(int64_t year);

    void refreshTodayInfo();
    // A month below 1 is December of the year before, one above 12 January of the year after.
    static void updateMonthInfoWithYearMonth(MonthInfo& info, int64_t year, int64_t month);
    void goYearMonth(int64_t year, int64_t month);
    void goLastMonth(int64_t day);
    void goNextMonth(int64_t day);

    static std::shared_ptr<CalendarDayCell> getCalendarDayButton(const DayButtons& buttons, int64_t index);
    // Fills the 42 cells from the state; cells missing from the dictionary are skipped.
    void redrawCalendar(const DayButtons& buttons);

    // Reads the marks of the current, the next and the previous month, in that order, and
    // answers the first result that is not 1, 4, 9 or 17; without one, the first that is not 1
    // (1 when all succeed).
    int64_t readEventSummary(const EventSummaryReader& read);

    TodayInfo todayInfo;
    int64_t currentYear = 0;
    int64_t currentMonth = 0;
    int64_t currentDay = 0;
    MonthInfo curMonthInfo;
    MonthInfo lastMonthInfo;
    MonthInfo nextMonthInfo;
    int64_t selectedIndex = -1;
    int64_t currentDayBtnIndex = 0;
    DayMarks isHaveMorningEvent{};
    DayMarks isHaveAfternoonEvent{};
    DayMarks isHavePrevMorningEvent{};
    DayMarks isHavePrevAfternoonEvent{};
    DayMarks isHaveNextMorningEvent{};
    DayMarks isHaveNextAfternoonEvent{};

private:
    void rebuildMonthInfos();
    void fillCell(CalendarDayCell& cell, int64_t index, int64_t leadingCells);
};

}  // namespace qv
