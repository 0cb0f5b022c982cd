/*
 * Works out the days of a month grid and keeps the date being looked at. A move to another month
 * changes currentYear, currentMonth and currentDay, then rebuilds the records of the shown month
 * and its two neighbours, from which redrawCalendar fills the cells. The mark arrays are filled
 * only by readEventSummary, through the reader it is given, so it has to run after a month change
 * and before the redraw that should show the new marks.
 */
#include "config/CalendarMonthModel.h"

#include "config/CalendarDayCell.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Format.h"

namespace qv {

namespace {

// Entry 0 is padding, so that a month number is its own index. February stands at 28; daysInMonth
// and weekdayOfDate each add the leap day themselves.
constexpr std::array<int64_t, 13> kDaysOfMonth = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int64_t kLastJulianYear = 1752;
// Day number (counted the Julian way from 1 January of year 1) of the first Gregorian day.
constexpr int64_t kFirstGregorianDayNumber = 639787;

bool isMonth(int64_t month) { return month >= 1 && month <= 12; }

// The % operator keeps the sign of the dividend: -3 % 7 is -3, which this turns into 4.
int64_t positiveModulo(int64_t value, int64_t divisor) { return ((value % divisor) + divisor) % divisor; }

std::string monthSuffix(int64_t year, int64_t month) { return pf::format("/%ld/%02ld", year, month); }

}  // namespace

CalendarMonthModel::CalendarMonthModel() {
    refreshTodayInfo();
    currentYear = todayInfo.year;
    currentMonth = todayInfo.month;
    currentDay = todayInfo.mday;
    selectedIndex = -1;
    rebuildMonthInfos();
}

bool CalendarMonthModel::isLeapYear(int64_t year) {
    // 1700 is a leap year by this rule, 1800 and 1900 are not. 1752 is one under both rules, so
    // the calendar change within that year makes no difference here.
    if (year <= kLastJulianYear) return year % 4 == 0;
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int64_t CalendarMonthModel::daysInMonth(int64_t year, int64_t month) {
    if (!isMonth(month)) return 0;
    if (month == 2 && isLeapYear(year)) return 29;
    return kDaysOfMonth[static_cast<size_t>(month)];
}

int64_t CalendarMonthModel::weekdayOfDate(int64_t year, int64_t month) {
    int64_t dayOfYear = 1;
    for (int64_t m = 1; m < month && m <= 12; ++m) dayOfYear += kDaysOfMonth[static_cast<size_t>(m)];
    if (month >= 3 && isLeapYear(year)) ++dayOfYear;

    // For March 2024: day 61 of the year, 365 * 2023 and 505 leap days make 738961. The century
    // term takes off 3 and the 400-year term adds 1, giving 738959; less 6, modulo 7, that is 5, a
    // Friday.
    int64_t dayNumber = dayOfYear + 365 * (year - 1) + (year - 1) / 4;
    if (year >= 1702) dayNumber -= (year - 1) / 100 - 17;
    if (year >= 1602) dayNumber += (year - 1601) / 400;
    // The two offsets differ by 11, the days between the two calendars at the change. 1 August
    // 1752 has number 639766 and gives 6, a Saturday; 1 September has 639797 and gives 5, a
    // Friday.
    if (dayNumber < kFirstGregorianDayNumber) return positiveModulo(dayNumber + 5, kDaysPerWeek);
    return positiveModulo(dayNumber - 6, kDaysPerWeek);
}

void CalendarMonthModel::refreshTodayInfo() {
    const pf::DateComponents today = pf::Calendar().components(pf::Date::now());
    todayInfo.year = today.year;
    todayInfo.month = today.month;
    todayInfo.mday = today.day;
    todayInfo.wday = today.weekday - 1;
}

void CalendarMonthModel::updateMonthInfoWithYearMonth(MonthInfo& info, int64_t year, int64_t month) {
    // Rolls over by a single month, so callers pass a month at most one step outside 1 to 12.
    if (month < 1) {
        month = 12;
        --year;
    } else if (month > 12) {
        month = 1;
        ++year;
    }
    info.year = year;
    info.month = month;
    info.maxMonthDay = daysInMonth(year, month);
    info.firstDayInWeek = weekdayOfDate(year, month);
}

void CalendarMonthModel::rebuildMonthInfos() {
    updateMonthInfoWithYearMonth(curMonthInfo, currentYear, currentMonth);
    updateMonthInfoWithYearMonth(lastMonthInfo, currentYear, currentMonth - 1);
    updateMonthInfoWithYearMonth(nextMonthInfo, currentYear, currentMonth + 1);
}

void CalendarMonthModel::goYearMonth(int64_t year, int64_t month) {
    // Stored as given, without the rollover of goLastMonth and goNextMonth, so the month must be 1
    // to 12.
    currentMonth = month;
    currentYear = year;
    const bool isTodaysMonth = year == todayInfo.year && month == todayInfo.month;
    currentDay = isTodaysMonth ? todayInfo.mday : 1;
    rebuildMonthInfos();
}

void CalendarMonthModel::goLastMonth(int64_t day) {
    if (--currentMonth < 1) {
        currentMonth = 12;
        --currentYear;
    }
    currentDay = day;
    rebuildMonthInfos();
}

void CalendarMonthModel::goNextMonth(int64_t day) {
    if (++currentMonth > 12) {
        currentMonth = 1;
        ++currentYear;
    }
    currentDay = day;
    rebuildMonthInfos();
}

std::shared_ptr<CalendarDayCell> CalendarMonthModel::getCalendarDayButton(const DayButtons& buttons, int64_t index) {
    const auto found = buttons.find(pf::format("%ld", index));
    return found == buttons.end() ? nullptr : found->second;
}

void CalendarMonthModel::redrawCalendar(const DayButtons& buttons) {
    refreshTodayInfo();
    if (selectedIndex != -1) {
        // Cleared before the cells are filled, because fillCell sets isSelectedView but never
        // resets it.
        if (auto selected = getCalendarDayButton(buttons, selectedIndex)) selected->isSelectedView = false;
    }
    // Monday is column 0: a month that starts on a Sunday (0) has six cells before it, one that
    // starts on a Friday (5) has four.
    const int64_t leadingCells = curMonthInfo.firstDayInWeek == 0 ? 6 : curMonthInfo.firstDayInWeek - 1;
    for (int64_t index = 0; index < kGridCells; ++index) {
        if (auto cell = getCalendarDayButton(buttons, index)) fillCell(*cell, index, leadingCells);
    }
}

void CalendarMonthModel::fillCell(CalendarDayCell& cell, int64_t index, int64_t leadingCells) {
    const auto markAt = [](const DayMarks& marks, int64_t day) {
        return day >= 1 && day <= static_cast<int64_t>(marks.size()) && marks[static_cast<size_t>(day - 1)];
    };
    const auto place = [&](const MonthInfo& month, int64_t day, const DayMarks& morning, const DayMarks& afternoon) {
        cell.year = month.year;
        cell.month = month.month;
        cell.day = day;
        cell.morning = markAt(morning, day);
        cell.afternoon = markAt(afternoon, day);
    };

    const int64_t dayIndex = index - leadingCells;
    // In March 2024, with four leading cells, cell 0 shows 29 - 4 + 0 + 1 = 26 February, cell 4
    // shows 1 March and cell 35 (dayIndex 31) shows 1 April.
    if (index < leadingCells) {
        place(lastMonthInfo, lastMonthInfo.maxMonthDay - leadingCells + index + 1, isHavePrevMorningEvent,
              isHavePrevAfternoonEvent);
        cell.dayFlag = CalendarDayCell::kPreviousMonth;
    } else if (dayIndex >= curMonthInfo.maxMonthDay) {
        place(nextMonthInfo, dayIndex - curMonthInfo.maxMonthDay + 1, isHaveNextMorningEvent, isHaveNextAfternoonEvent);
        cell.dayFlag = CalendarDayCell::kNextMonth;
    } else {
        place(curMonthInfo, dayIndex + 1, isHaveMorningEvent, isHaveAfternoonEvent);
        const int64_t column = index % kDaysPerWeek;
        cell.dayFlag = column == 6 ? CalendarDayCell::kSunday
                       : column == 5 ? CalendarDayCell::kSaturday
                                     : CalendarDayCell::kOtherDay;
        // Comes after the column test, so that today wins over Saturday and Sunday. Today is
        // marked only while its own month is the one shown.
        if (cell.year == todayInfo.year && cell.month == todayInfo.month && cell.day == todayInfo.mday) {
            cell.dayFlag = CalendarDayCell::kToday;
            currentDayBtnIndex = index;
        }
        if (cell.day == currentDay) {
            cell.isSelectedView = true;
            selectedIndex = index;
        }
    }
    cell.updateButtonWithDayState();
}

int64_t CalendarMonthModel::readEventSummary(const EventSummaryReader& read) {
    MonthInfo next;
    MonthInfo previous;
    updateMonthInfoWithYearMonth(next, currentYear, currentMonth + 1);
    updateMonthInfoWithYearMonth(previous, currentYear, currentMonth - 1);

    // 4 (cancelled), 9 (not found) and 17 (calendar off) say nothing: a month the server has
    // no answer for must not hide a failure of another month.
    const auto isQuiet = [](int64_t result) { return result == 1 || result == 4 || result == 9 || result == 17; };
    int64_t answer = 1;
    const auto note = [&](int64_t result) {
        // Results 9, 2, 17 give 9, then 2, and stay at 2; results 1, 9, 4 give 9. A later 1 never
        // replaces an earlier code.
        if (answer == 1 || (isQuiet(answer) && !isQuiet(result))) answer = result;
    };
    // Each month is read whatever the one before it answered, so one failure does not keep the
    // others from loading.
    note(read(monthSuffix(currentYear, currentMonth), isHaveMorningEvent, isHaveAfternoonEvent));
    note(read(monthSuffix(next.year, next.month), isHaveNextMorningEvent, isHaveNextAfternoonEvent));
    note(read(monthSuffix(previous.year, previous.month), isHavePrevMorningEvent, isHavePrevAfternoonEvent));
    return answer;
}

}  // namespace qv
