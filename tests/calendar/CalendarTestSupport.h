#pragma once
// The month screen against the in-process emulator: Tokyo time, the virtual clock on
// 2026-01-01 09:00 (a Thursday), the hub showing that month with nothing loaded yet, the
// string table showing keys but for the formats the screen fills, and "ann" signed in.

#include "calendar/CalendarDayButton.h"
#include "calendar/CalendarViewController.h"
#include "storage/schedule/CalendarEventInfo.h"
#include "storage/facade/HubListCaches.h"
#include "support/NavigationEmulatorTest.h"

#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/FileUtil.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

namespace qv::test {

class CalendarScreenTest : public NavigationEmulatorTest {
protected:
    void SetUp() override {
        pf::TimeZone::setDefault("Asia/Tokyo");
        pf::Locale::setCurrentIdentifier("ja_JP");
        NavigationEmulatorTest::SetUp();
        if (HasFatalFailure()) return;
        pf::Localization::setTable({{"custom_month_day", "%ld/%ld"}});
        hub->refreshTodayInfo();
        hub->goYearMonth(hub->todayInfo.year, hub->todayInfo.month);
        hub->noNeedRefresh = false;
        hub->saveSucceed = false;
        pf::Application::shared().becomeActive();
    }
    void TearDown() override {
        screen.reset();
        NavigationEmulatorTest::TearDown();
        pf::Locale::setCurrentIdentifier("");
        pf::TimeZone::resetDefault();
    }

    // A stored event of ann's on that day (morning or afternoon).
    void addEvent(int64_t year, int64_t month, int64_t day, bool morning, const std::string& text) {
        CalendarEventInfo event;
        event.startyear = event.endyear = year;
        event.startmonth = event.endmonth = month;
        event.startday = event.endday = day;
        event.beginHour = morning ? 9 : 14;
        event.endHour = event.beginHour + 1;
        event.eventDetail = text;
        ASSERT_EQ(StorageServiceLogic::uploadCalendarEvent(event, year, month, day, morning, true), 1);
    }

    // Pushes the calendar as the menu does and lets it appear (and load).
    void open() {
        screen = std::make_shared<CalendarViewController>();
        navigation->pushViewController(screen, false);
        driver.settle();
    }
    std::shared_ptr<CalendarDayButton> cell(int64_t index) const { return screen->cellAt(index); }
    // The grid index of day `day` of the month shown.
    int64_t indexOfDay(int64_t day) const {
        for (int64_t index = 0; index < CalendarMonthModel::kGridCells; ++index) {
            const auto c = cell(index);
            if (c->day == day && c->dayFlag != CalendarDayCell::kPreviousMonth &&
                c->dayFlag != CalendarDayCell::kNextMonth) {
                return index;
            }
        }
        return -1;
    }
    bool tapCell(int64_t index) {
        const bool done = driver.tap(cell(index));
        driver.settle();
        return done;
    }
    bool tapHeader(size_t segment) {
        const bool done = driver.tapSegment(screen->segmentedControl(), segment);
        driver.settle();
        return done;
    }
    std::vector<std::string> rowTexts() {
        std::vector<std::string> rows;
        auto& table = *screen->eventList();
        const int64_t count = screen->numberOfRowsInSection(table, 0);
        for (int64_t row = 0; row < count; ++row) {
            rows.push_back(screen->cellForRowAtIndexPath(table, pf::IndexPath{0, row})->textLabel()->text());
        }
        return rows;
    }
    std::string shown() const {
        return std::to_string(hub->currentYear) + "-" + std::to_string(hub->currentMonth) + "-" +
               std::to_string(hub->currentDay);
    }
    static std::string logTarget(const std::string& day) {
        return "GET /LOG/" + day + "?except=get%7Clocal%7Cbinder%7Cchat&max=50";
    }

    // The window drawn into the test output folder, to be looked at.
    void snapshot(const std::string& name) {
        driver.settle();
        const std::string folder(QV_SCREENSHOT_DIR);
        ASSERT_TRUE(pf::FileUtil::createDirectories(folder));
        pf::Error error;
        ASSERT_TRUE(pf::Renderer::writePNG(*window, folder + "/" + name + ".png", 2, &error)) << error.message;
    }

    std::shared_ptr<CalendarViewController> screen;
};

}  // namespace qv::test
