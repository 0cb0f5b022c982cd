/*
 * Registers the script steps that act on the calendar screens and works out the day the walk uses
 * as ${reviewDay}. Three steps look at the controller on top, fail if it is of another type, and
 * then tap a cell or run the main loop until background work has ended. The fourth needs no
 * screen: it builds an event from its argument and hands it to StorageServiceLogic. In each of
 * them detail carries the reason for a failure or a short result for the script.
 */
#include "app/road/CalendarWalkSteps.h"

#include "app/QuorvaneAppDelegate.h"
#include "calendar/CalendarDayButton.h"
#include "calendar/CalendarEventViewController.h"
#include "calendar/CalendarViewController.h"
#include "screens/ActivityOverlay.h"
#include "calendar/EventListViewController.h"
#include "storage/schedule/CalendarEventInfo.h"
#include "storage/schedule/CompanionInfo.h"
#include "storage/facade/StorageServiceLogic.h"
#include "config/CalendarMonthModel.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NumberText.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/Driver.h"

#include <memory>
#include <sstream>
#include <string>

namespace qv {

namespace {

// Looks through the grid for the cell with the wanted number and month, and taps the first that
// fits. The argument has the form that reviewDay produces, so "12" and "1 next" both work.
bool tapCalendarDay(pf::Driver& driver, const std::string& argument, std::string& detail) {
    const auto calendar = std::dynamic_pointer_cast<CalendarViewController>(driver.topViewController());
    if (!calendar) {
        detail = "the calendar is not on top";
        return false;
    }
    const bool nextMonth = argument.ends_with(" next");
    // Relies on integerValue reading the number in front of " next".
    const int64_t day = pf::integerValue(argument);
    for (int64_t index = 0; index < CalendarMonthModel::kGridCells; ++index) {
        const auto cell = calendar->cellAt(index);
        if (!cell || cell->day != day) continue;
        // A day number can stand in the grid twice, say 30 as the tail of the month before and
        // again in the month shown, so the number alone does not pick a cell. Cells of the month
        // before are passed over with or without "next".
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
    // Null for a day page of another kind; the wait below then looks at the overlay alone.
    const auto events = std::dynamic_pointer_cast<CalendarEventViewController>(page);
    const double seconds = argument.empty() ? 10 : pf::doubleValue(argument);
    // The main loop has to keep running here, as the reload's results and the overlay's end may
    // depend on it. Reload and overlay are tested together, so a page that has loaded under a
    // standing overlay still counts as busy.
    const bool done = pf::RunLoop::main()->runUntil(
        [&events] {
            return (!events || !events->isReloading()) && QuorvaneAppDelegate::shared().overlay().activityCount() == 0;
        },
        seconds, pf::RunLoop::VirtualTime::hold);
    driver.settle();
    // Filled in after a timeout too, so a failed wait still tells how many rows had arrived.
    detail = std::to_string(page->dataArray().size()) + " rows";
    return done;
}

// "N" or "N next": the day two after today, as the demo server's "Review" lies.
std::string reviewDay() {
    const pf::Calendar calendar;
    const pf::Date now = pf::Date::now();
    const pf::DateComponents today = calendar.components(now);
    // The calendar carries the month over. On 10 January this gives "12"; on 30 January it gives 1
    // February, whose month differs from today's, so the result is "1 next".
    const pf::DateComponents review = calendar.components(calendar.addingDays(now, 2));
    return std::to_string(review.day) + (review.month != today.month ? " next" : "");
}

// "FROM TO TEXT": an event over those days, stored under its first day's morning.
bool storeSpanEvent(const std::string& argument, std::string& detail) {
    std::istringstream words(argument);
    int from = 0;
    int to = 0;
    std::string text;
    // Reads two whole numbers, skips the blanks after them and takes the rest of the line as text,
    // blanks included. "-1 2 Trip for anna" gives -1, 2 and "Trip for anna". A missing number, a
    // missing text or a TO before FROM is refused before anything is stored.
    if (!(words >> from >> to) || !std::getline(words >> std::ws, text) || text.empty() || to < from) {
        detail = "calendar-span-event takes FROM TO TEXT (days after today, FROM <= TO)";
        return false;
    }
    const pf::Calendar calendar;
    const pf::Date now = pf::Date::now();
    // Both days are counted from the same now, so a midnight passing in between cannot shift one
    // against the other. Adding days through the calendar keeps month and year right when the span
    // crosses their end.
    const pf::DateComponents first = calendar.components(calendar.addingDays(now, from));
    const pf::DateComponents last = calendar.components(calendar.addingDays(now, to));
    CalendarEventInfo event;
    event.startyear = first.year;
    event.startmonth = first.month;
    event.startday = first.day;
    event.beginHour = 10;
    event.endyear = last.year;
    event.endmonth = last.month;
    event.endday = last.day;
    event.endHour = 15;
    // "TEXT for USER": entered for that substitute owner.
    if (const size_t cut = text.rfind(" for "); cut != std::string::npos) {
        // The last " for " splits the text, and cut + 5 steps over its five characters: "Gift for
        // Bob for anna" becomes "Gift for Bob", entered for anna. A plain text with " for " in it
        // is split the same way. The name is copied out before resize cuts it off.
        auto substitute = std::make_shared<CompanionInfo>();
        substitute->user_id = substitute->user_nm = text.substr(cut + 5);
        substitute->user_key = std::string();
        event.substitutionInfo = std::move(substitute);
        text.resize(cut);
    }
    event.eventDetail = text;
    // The first day's date is passed beside the event, and it is the date the event is filed
    // under.
    const int64_t result = StorageServiceLogic::uploadCalendarEvent(event, first.year, first.month, first.day, true, true);
    detail = pf::format("%@ %ld/%ld to %ld/%ld: %ld", text, first.month, first.day, last.month, last.day, result);
    // Result 1 alone counts as success; detail shows the number in either case.
    return result == 1;
}

// The argument is read as whole seconds. The rows are counted after passPending has turned false,
// so the count is that of the lists after the pass.
bool waitForWeekPass(pf::Driver& driver, const std::string& argument, std::string& detail) {
    const auto week = std::dynamic_pointer_cast<EventListViewController>(driver.topViewController());
    if (!week) {
        detail = "the weekly list is not on top";
        return false;
    }
    if (!driver.runUntil([&week] { return !week->passPending(); }, static_cast<double>(pf::integerValue(argument)))) {
        detail = "the week before was not carried over in " + argument + " s";
        return false;
    }
    size_t rows = 0;
    // The data source holds one list of rows per day; the sum is what the script sees.
    for (const auto& day : week->tableViewDataSource()) rows += day.size();
    detail = pf::format("%ld rows after the pass on %@", static_cast<int64_t>(rows),
                        std::string(EventListViewController::kPassThreadName));
    return true;
}

}  // namespace

// The lambdas keep a reference to the driver, which must outlive the options. storeSpanEvent uses
// no driver and already has the signature of a step, so it goes in as it is.
void CalendarWalkSteps::add(pf::DriverScriptRunner::Options& options, pf::Driver& driver) {
    options.hostSteps["calendar-day"] = [&driver](const std::string& argument, std::string& detail) {
        return tapCalendarDay(driver, argument, detail);
    };
    options.hostSteps["daypage-loaded"] = [&driver](const std::string& argument, std::string& detail) {
        return waitForDayPage(driver, argument, detail);
    };
    options.hostSteps["calendar-span-event"] = storeSpanEvent;
    options.hostSteps["week-pass-done"] = [&driver](const std::string& argument, std::string& detail) {
        return waitForWeekPass(driver, argument, detail);
    };
    // Worked out once, here. A run that goes on past midnight keeps the day it was registered
    // with.
    options.variables["reviewDay"] = reviewDay();
}

}  // namespace qv
