#include "app/road/CalendarWalkSteps.h"

#include "app/QuorvaneAppDelegate.h"
#include "calendar/CalendarDayButton.h"
#include "calendar/CalendarEventViewController.h"
#include "calendar/CalendarViewController.h"
#include "screens/ActivityOverlay.h"
#include "config/CalendarMonthModel.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NumberText.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/Driver.h"

#include <memory>
#include <string>

namespace qv {

namespace {

bool tapCalendarDay(pf::Driver& driver, const std::string& argument, std::string& detail) {
    const auto calendar = std::dynamic_pointer_cast<CalendarViewController>(driver.topViewController());
    if (!calendar) {
        detail = "the calendar is not on top";
        return false;
    }
    const bool nextMonth = argument.ends_with(" next");
    const int64_t day = pf::integerValue(argument);
    for (int64_t index = 0; index < CalendarMonthModel::kGridCells; ++index) {
        const auto cell = calendar->cellAt(index);
        if (!cell || cell->day != day) continue;
        const bool after = cell->dayFlag == CalendarDayCell::kNextMonth;
        if (after != nextMonth || cell->dayFlag == CalendarDayCell::kPreviousMonth) continue;
        const bool done = driver.tap(cell);
        if (!done) detail = driver.lastError();
        return done;
    }
    detail = "no cell of day " + argument;
    return false;
}

// The day page on top has its rows: its reload (a global queue's requests, which time out on the
// clock: it is held) is over and the overlay is down.
bool waitForDayPage(pf::Driver& driver, const std::string& argument, std::string& detail) {
    const auto page = std::dynamic_pointer_cast<CommonPageViewController>(driver.topViewController());
    if (!page) {
        detail = "no day page on top";
        return false;
    }
    const auto events = std::dynamic_pointer_cast<CalendarEventViewController>(page);
    const double seconds = argument.empty() ? 10 : pf::doubleValue(argument);
    const bool done = pf::RunLoop::main()->runUntil(
        [&events] {
            return (!events || !events->isReloading()) && QuorvaneAppDelegate::shared().overlay().activityCount() == 0;
        },
        seconds, pf::RunLoop::VirtualTime::hold);
    driver.settle();
    detail = std::to_string(page->dataArray().size()) + " rows";
    return done;
}

// "N" or "N next": the day two after today, as the demo server's "Review" lies.
std::string reviewDay() {
    const pf::Calendar calendar;
    const pf::Date now = pf::Date::now();
    const pf::DateComponents today = calendar.components(now);
    const pf::DateComponents review = calendar.components(calendar.addingDays(now, 2));
    return std::to_string(review.day) + (review.month != today.month ? " next" : "");
}

}  // namespace

void CalendarWalkSteps::add(pf::DriverScriptRunner::Options& options, pf::Driver& driver) {
    options.hostSteps["calendar-day"] = [&driver](const std::string& argument, std::string& detail) {
        return tapCalendarDay(driver, argument, detail);
    };
    options.hostSteps["daypage-loaded"] = [&driver](const std::string& argument, std::string& detail) {
        return waitForDayPage(driver, argument, detail);
    };
    options.variables["reviewDay"] = reviewDay();
}

}  // namespace qv
