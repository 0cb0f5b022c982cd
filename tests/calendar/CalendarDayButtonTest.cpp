/*
 * Checks two pieces of the calendar: the day cell, which shows its state as a stack of picture
 * layers, and the text of an event row. A cell is driven by setting its fields and then calling
 * updateButtonWithDayState(); until that call its subviews do not change. The row tests build an
 * event, let CalendarEventRowText::of() choose a format key and typed arguments for Japanese or
 * English, and compare both as one flat string. Turning key and arguments into the shown text is
 * tested apart, with format tables set by the test. That table is process-wide, so it is cleared
 * at the end.
 */
#include "calendar/CalendarDayButton.h"
#include "calendar/CalendarEventRowText.h"
#include "storage/schedule/CalendarEventInfo.h"
#include "support/UiTest.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/ImageView.h"

#include <memory>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::test {
namespace {

using DayCellTest = qvtest::UiTest;

// The layers a cell shows, bottom to top.
std::vector<std::string> layers(const CalendarDayButton& cell) {
    std::vector<std::string> names;
    for (const auto& view : cell.subviews()) {
        // Views are matched by identity with the cell's accessors. A layer left behind by an
        // earlier draw belongs to no accessor any more and would appear as "stray".
        if (view == cell.dayView()) names.push_back("day");
        else if (view == cell.morningView()) names.push_back("morning");
        else if (view == cell.afternoonView()) names.push_back("afternoon");
        else if (view == cell.selectedView()) names.push_back("cursor");
        else names.push_back("stray");
    }
    return names;
}

TEST_F(DayCellTest, DayPicturesFollowTheKindOfDay) {
    // Flags 0 and 5 share one picture, and flags outside 0 to 5 have no name and so no day view.
    // The day is padded to two digits: 7 gives c07, 31 gives c31.
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {0, "c07_otherday"}, {1, "c07_sunday"}, {2, "c07_suturday"}, {3, "c07_today"},
        {4, "c07_weekday"},  {5, "c07_otherday"}, {6, ""},          {7, ""},          {-1, ""}};
    for (const auto& [flag, name] : cases) {
        EXPECT_EQ(CalendarDayButton::dayPictureName(flag, 7), name) << flag;
        CalendarDayButton cell(pf::Rect(0, 0, 44, 44));
        cell.dayFlag = flag;
        cell.day = 7;
        cell.updateButtonWithDayState();
        EXPECT_EQ(cell.dayView() != nullptr, !name.empty()) << flag;
    }
    EXPECT_EQ(CalendarDayButton::dayPictureName(4, 31), "c31_weekday");
}

TEST_F(DayCellTest, LayersLieInOrderAndARedrawReplacesThem) {
    CalendarDayButton cell(pf::Rect(0, 0, 44, 44));
    cell.dayFlag = CalendarDayCell::kToday;
    cell.day = 15;
    cell.morning = cell.afternoon = cell.isSelectedView = true;
    cell.updateButtonWithDayState();
    EXPECT_EQ(layers(cell), (std::vector<std::string>{"day", "morning", "afternoon", "cursor"}));
    EXPECT_EQ(cell.selectedView()->frame(), pf::Rect(0, 0, 44, 44));

    // Drawing again with unchanged fields must leave four layers, not eight.
    cell.updateButtonWithDayState();
    EXPECT_EQ(layers(cell), (std::vector<std::string>{"day", "morning", "afternoon", "cursor"})) << "no pile-up";

    // Layers that are switched off have to go on the next draw, and their accessors must turn null
    // so that no caller holds on to a removed view.
    cell.morning = false;
    cell.isSelectedView = false;
    cell.updateButtonWithDayState();
    EXPECT_EQ(layers(cell), (std::vector<std::string>{"day", "afternoon"}));
    EXPECT_EQ(cell.morningView(), nullptr);

    // Flag 9 has no day picture. With the other layers off too, the cell ends up without subviews.
    cell.dayFlag = 9;
    cell.afternoon = false;
    cell.updateButtonWithDayState();
    EXPECT_TRUE(cell.subviews().empty());
}

TEST_F(DayCellTest, RedrawsShowThePicturesDecodedOnce) {
    CalendarDayButton first(pf::Rect(0, 0, 44, 44));
    CalendarDayButton second(pf::Rect(44, 0, 44, 44));
    // Both cells ask for the same two pictures, the Sunday one for day 3 and the morning mark, so
    // their images should come from one decoded bitmap.
    for (auto* cell : {&first, &second}) {
        cell->dayFlag = CalendarDayCell::kSunday;
        cell->day = 3;
        cell->morning = true;
        cell->updateButtonWithDayState();
    }
    // Checked first, since comparing the bitmaps of two null images would say nothing about
    // sharing.
    ASSERT_FALSE(first.dayView()->image().isNull());
    EXPECT_TRUE(first.dayView()->image().sharesBitmapWith(second.dayView()->image()));
    EXPECT_TRUE(first.morningView()->image().sharesBitmapWith(second.morningView()->image()));
    // The counter-check: different pictures must not count as shared, or the two lines above would
    // prove nothing.
    EXPECT_FALSE(first.dayView()->image().sharesBitmapWith(first.morningView()->image()));
}

TEST_F(DayCellTest, SettingFieldsRedrawsNothing) {
    CalendarDayButton cell(pf::Rect(0, 0, 44, 44));
    cell.btnid = 12;
    cell.morning = true;
    EXPECT_TRUE(cell.subviews().empty());
}

// ---- event rows

std::shared_ptr<CalendarEventInfo> event(int64_t endYear, int64_t endMonth, int64_t endDay, bool allDay,
                                         std::string text) {
    auto made = std::make_shared<CalendarEventInfo>();
    CalendarEventInfo& info = *made;
    // The start is fixed at 31 Dec 2026, 23:00, and the end time at 01:30. The callers vary the
    // end date, which decides how much of the date the row has to show.
    info.startyear = 2026, info.startmonth = 12, info.startday = 31;
    info.endyear = endYear, info.endmonth = endMonth, info.endday = endDay;
    info.beginHour = 23, info.beginMin = 0, info.endHour = 1, info.endMin = 30;
    info.isAllday = allDay;
    info.eventDetail = std::move(text);
    return made;
}

// Text goes in quotes and numbers stay bare, so the month 'Dec' and the month 12 cannot be
// confused. An empty row comes out as ":".
std::string describe(const CalendarEventRowText& row) {
    std::string text = row.formatKey + ":";
    for (const auto& argument : row.arguments) {
        text += " ";
        if (const auto* number = std::get_if<int64_t>(&argument)) text += std::to_string(*number);
        else if (const auto* words = std::get_if<std::string>(&argument)) text += "'" + *words + "'";
    }
    return text;
}

TEST(EventRowText, EachCaseInJapaneseAndEnglish) {
    struct Case {
        const char* name;
        std::shared_ptr<CalendarEventInfo> event;
        const char* japanese;
        const char* english;
    };
    // The further apart start and end lie, the more the row names: times alone on one day, month
    // and day for another day, and the year as well for another year. English uses a month name
    // and puts the year after the day ('Jan' 1 2027), Japanese keeps 2027 1 1. An event without
    // text gets neither key nor arguments.
    const std::vector<Case> cases = {
        {"all day", event(2026, 12, 31, true, "Founders day"), "custom_end_day: 'Founders day'",
         "custom_end_day: 'Founders day'"},
        {"same day", event(2026, 12, 31, false, "Review"), "custom_date_format3: 23 0 1 30 'Review'",
         "custom_date_format3: 23 0 1 30 'Review'"},
        {"next day", [] {
             auto e = event(2026, 12, 31, false, "Late");
             e->startday = 30;
             return e;
         }(),
         "custom_date_format2: 23 0 12 31 1 30 'Late'", "custom_date_format2: 23 0 'Dec' 31 1 30 'Late'"},
        {"next year", event(2027, 1, 1, false, "Party"), "custom_date_format: 23 0 2027 1 1 1 30 'Party'",
         "custom_date_format: 23 0 'Jan' 1 2027 1 30 'Party'"},
        {"empty text", event(2027, 1, 1, false, ""), ":", ":"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe(CalendarEventRowText::of(*c.event, false)), c.japanese) << c.name;
        EXPECT_EQ(describe(CalendarEventRowText::of(*c.event, true)), c.english) << c.name;
    }
}

TEST(EventRowText, FormatsFromTheTableNeverTrustTheirConversions) {
    pf::Localization::setTable({{"custom_date_format2", "%ld:%02ld-%@/%ld %ld:%02ld %@"}});
    auto late = event(2026, 12, 31, false, "Late");
    // Moving the start to the 30th makes the end on the 31st another day, which selects
    // custom_date_format2. Its arguments 23, 0, Dec, 31, 1, 30, Late fill the format in order,
    // with %02ld turning 0 into 00.
    late->startday = 30;
    EXPECT_EQ(CalendarEventRowText::of(*late, true).text(), "23:00-Dec/31 1:30 Late");
    // A number where the table says %@, and text where it says %ld.
    pf::Localization::setTable({{"custom_date_format3", "%@ %ld %@"}});
    // The arguments are 23, 0, 1, 30 and x, but the format has three conversions: the first three
    // are used and the rest dropped.
    EXPECT_EQ(CalendarEventRowText::of(*event(2026, 12, 31, false, "x"), false).text(), "23 0 1");
    pf::Localization::setTable({{"custom_end_day", "%@ %@ %@"}});
    // One argument for three conversions: the missing ones become empty, and the two blanks
    // between them remain.
    EXPECT_EQ(CalendarEventRowText::of(*event(2026, 12, 31, true, "x"), false).text(), "x  ");
    pf::Localization::clearTable();
}

}  // namespace
}  // namespace qv::test
