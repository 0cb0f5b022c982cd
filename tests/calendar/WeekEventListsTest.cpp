// The weekly list's day lists without a server: spreading, carrying over, the two ownership
// rules and the calendar day test.
#include "calendar/WeekEventLists.h"
#include "storage/schedule/CalendarEventInfo.h"
#include "storage/schedule/CompanionInfo.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace qv {
namespace {

class WeekEventListsTest : public ::testing::Test {
protected:
    // The default zone decides which calendar day a moment falls on. It holds for the whole
    // process, so it is put back after each test.
    void SetUp() override { pf::TimeZone::setDefault("Asia/Tokyo"); }
    void TearDown() override { pf::TimeZone::resetDefault(); }

    static pf::Date day(int64_t year, int64_t month, int64_t dayOfMonth) {
        // The optional is opened without a check, so only real dates may be given here. The tests
        // of bad dates call dateWithYear themselves.
        return *WeekEventLists::dateWithYear(year, month, dayOfMonth);
    }
    // Seven dates from that Monday.
    static std::vector<pf::Date> week(int64_t year, int64_t month, int64_t monday) {
        std::vector<pf::Date> dates;
        // Steps of 86400 seconds land on the same hour of the next day because Tokyo has no
        // daylight-saving change.
        for (int64_t i = 0; i < 7; ++i) dates.push_back(day(year, month, monday).addingSeconds(static_cast<double>(i) * 86400));
        return dates;
    }
    // The arrays hold year, month and day. The author is ann, the user in these tests, so the
    // events count as her own unless a test says otherwise.
    static std::shared_ptr<CalendarEventInfo> event(const std::string& text, std::array<int64_t, 3> start,
                                                    std::array<int64_t, 3> end) {
        auto made = std::make_shared<CalendarEventInfo>();
        made->eventDetail = text;
        made->startyear = start[0];
        made->startmonth = start[1];
        made->startday = start[2];
        made->endyear = end[0];
        made->endmonth = end[1];
        made->endday = end[2];
        made->author = "ann";
        return made;
    }
    // Keeps order and repeats, so an event listed twice or in the wrong place makes the comparison
    // fail.
    static std::vector<std::string> texts(const WeekEventLists::Events& events) {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e->eventDetail.value_or(""));
        return out;
    }
    // An empty id gives a person whose fields are all empty, which is not the same as having no
    // person.
    static std::shared_ptr<CompanionInfo> person(const std::string& id) {
        auto made = std::make_shared<CompanionInfo>();
        made->user_id = id;
        made->user_nm = id.empty() ? "" : "Name " + id;
        made->user_key = id.empty() ? "" : "k" + id;
        return made;
    }
};

TEST_F(WeekEventListsTest, EventsSpreadWithinTheWeekInOrderAndBadDatesStayPut) {
    using Days = std::vector<WeekEventLists::Events>;
    // Week of Mon 2026-03-02.
    Days days(7);
    // Index 0 is the Monday, and an event is entered only under the day it begins. Spreading must
    // add the later days.
    days[0] = {event("mon", {2026, 3, 2}, {2026, 3, 2})};
    // Tuesday to Thursday fills the indexes 1 to 3. On Wednesday it comes after "wed", as a day's
    // own events go before those spread into it.
    days[1] = {event("tue-thu", {2026, 3, 3}, {2026, 3, 5})};
    days[2] = {event("wed", {2026, 3, 4}, {2026, 3, 4})};
    // Friday to the next Tuesday is cut off at Sunday, index 6. An end that is no date, February
    // 30, or one before the start keeps the event on its first day instead of losing it.
    days[4] = {event("fri-next-tue", {2026, 3, 6}, {2026, 3, 10}), event("bad end", {2026, 3, 6}, {2026, 2, 30}),
               event("ends first", {2026, 3, 6}, {2026, 3, 1})};
    const auto lists = WeekEventLists::spread(days, week(2026, 3, 2), "ann");
    ASSERT_EQ(lists.all.size(), 7u);
    EXPECT_EQ(texts(lists.all[1]), std::vector<std::string>{"tue-thu"});
    EXPECT_EQ(texts(lists.all[2]), (std::vector<std::string>{"wed", "tue-thu"}));
    EXPECT_EQ(texts(lists.all[3]), std::vector<std::string>{"tue-thu"});
    EXPECT_EQ(texts(lists.all[4]), (std::vector<std::string>{"fri-next-tue", "bad end", "ends first"}));
    EXPECT_EQ(texts(lists.all[5]), std::vector<std::string>{"fri-next-tue"});
    EXPECT_EQ(texts(lists.all[6]), std::vector<std::string>{"fri-next-tue"});
    EXPECT_EQ(texts(lists.own[2]), (std::vector<std::string>{"wed", "tue-thu"}));
}

TEST_F(WeekEventListsTest, CarriedEventsFollowSpreadOnesAndStopAtTheirEndDay) {
    using Days = std::vector<WeekEventLists::Events>;
    Days last(7);
    // Index 5 of the week before is Saturday, February 28. The first event reaches Monday and
    // Tuesday of the shown week; the second ends on Sunday, March 1, and must not appear.
    last[5] = {event("sat-tue", {2026, 2, 28}, {2026, 3, 3}), event("sat-sun", {2026, 2, 28}, {2026, 3, 1})};
    // The same event is met again under Sunday. Only its entry on the day it begins may be
    // carried, otherwise Monday would list it twice.
    last[6] = {event("sat-tue", {2026, 2, 28}, {2026, 3, 3})};  // spread there, not begun there
    Days shown(7);
    shown[1] = {event("tue", {2026, 3, 3}, {2026, 3, 3})};
    auto lists = WeekEventLists::spread(shown, week(2026, 3, 2), "ann");
    lists.carryOver(last, week(2026, 2, 23), week(2026, 3, 2), "ann");
    EXPECT_EQ(texts(lists.all[0]), std::vector<std::string>{"sat-tue"});
    EXPECT_EQ(texts(lists.all[1]), (std::vector<std::string>{"tue", "sat-tue"}));
    EXPECT_TRUE(lists.all[2].empty());
    EXPECT_EQ(texts(lists.own[1]), (std::vector<std::string>{"tue", "sat-tue"}));

    // Without the whole week before nothing is carried.
    auto partial = WeekEventLists::spread(shown, week(2026, 3, 2), "ann");
    // Without all seven dates the days of the last week can't be matched to its lists.
    auto sixDays = week(2026, 2, 23);
    sixDays.pop_back();
    partial.carryOver(last, sixDays, week(2026, 3, 2), "ann");
    EXPECT_TRUE(partial.all[0].empty());
}

TEST_F(WeekEventListsTest, TheTwoOwnershipRules) {
    struct Case {
        const char* what;
        const char* substitute;  // "" blank
        std::vector<std::string> companions;
        const char* author;
        bool ownInWeek;
        bool ownCarried;
    };
    // In the shown week a blank substitute leaves the decision to the author, and companions count
    // only beside a named substitute. For carried events any companion entry decides alone, by
    // whether ann is among them, even a blank one. Without companions it is the substitute, or the
    // author if that is blank. So "mine with ben along" is own in the week but not when carried.
    const Case cases[] = {
        {"mine, nobody else", "", {}, "ann", true, true},
        {"another's, nobody else", "", {}, "ben", false, false},
        {"I entered it for ben", "ben", {}, "ann", false, false},
        {"ben entered it for me", "ann", {}, "ben", true, true},
        {"mine with ben along", "", {"ben"}, "ann", true, false},
        {"ben's with me along", "", {"ann"}, "ben", false, true},
        {"for cy with me along", "cy", {"ann"}, "ben", true, true},
        {"a blank companion only", "", {""}, "ann", true, false},
    };
    for (const auto& c : cases) {
        CalendarEventInfo e;
        e.author = c.author;
        e.substitutionInfo = person(c.substitute);
        for (const auto& id : c.companions) e.companion.push_back(person(id));
        EXPECT_EQ(WeekEventLists::isOwnInShownWeek(e, "ann"), c.ownInWeek) << c.what;
        EXPECT_EQ(WeekEventLists::isOwnCarried(e, "ann"), c.ownCarried) << c.what;
    }
    CalendarEventInfo none;  // no substitute element at all counts as blank
    none.author = "ann";
    EXPECT_TRUE(WeekEventLists::isOwnInShownWeek(none, "ann"));
}

TEST_F(WeekEventListsTest, DaysAreCalendarDaysNotWeekBasedYears) {
    // Both are in the week-based year 2026; a year apart all the same.
    EXPECT_FALSE(WeekEventLists::isSameDay(day(2025, 12, 29), day(2026, 12, 29)));
    // 86399 seconds after midnight is the last second of the same day.
    EXPECT_TRUE(WeekEventLists::isSameDay(day(2025, 12, 29), day(2025, 12, 29).addingSeconds(86399)));
    // An event over that year is spread from its first day to the week's end.
    std::vector<WeekEventLists::Events> days(7);
    // If the two dates were compared by week-based year, the end would equal the start and the
    // event would stay on its Monday. Index 6 is January 4, so the spread also has to cross the
    // new year.
    days[0] = {event("year", {2025, 12, 29}, {2026, 12, 29})};
    const auto lists = WeekEventLists::spread(days, week(2025, 12, 29), "ann");
    EXPECT_EQ(lists.all[6].size(), 1u);
    // None of these may roll over into a neighbouring date, as April 31 would into May 1.
    for (const auto& bad : std::vector<std::array<int64_t, 3>>{{2026, 2, 29}, {2026, 13, 1}, {2026, 4, 31}, {0, 1, 1}}) {
        EXPECT_FALSE(WeekEventLists::dateWithYear(bad[0], bad[1], bad[2])) << bad[0] << "/" << bad[1] << "/" << bad[2];
    }
    EXPECT_TRUE(WeekEventLists::dateWithYear(2028, 2, 29));
}

TEST_F(WeekEventListsTest, ADateGivesTheCalendarsDayInTheDeviceZone) {
    // Across the daylight-saving changes of Berlin, the turns of years and leap days, and far
    // from now, every 7 hours: the day the calendar itself gives.
    for (const char* zone : {"Europe/Berlin", "Asia/Tokyo", "America/St_Johns", "Pacific/Kiritimati"}) {
        ASSERT_TRUE(pf::TimeZone::setDefault(zone));
        // Made after the zone is set, so it works in the zone under test.
        const pf::Calendar calendar;
        // Seconds from 1970: the last day of 2023, late October 2024, the end of February in 2000
        // and in 2100, which has no leap day, and the start of 1600. Each run covers about 58
        // days.
        for (const double from : {1'703'980'800.0, 1'729'900'000.0, 951'696'000.0, 4'107'456'000.0, -11'676'096'000.0}) {
            for (int step = 0; step < 200; ++step) {
                // Seven hours don't divide a day evenly, so the samples move through all hours and
                // come close to midnight from both sides.
                const pf::Date date(from + step * 7 * 3600.0);
                const auto parts = calendar.components(date);
                // The key is the date written as one number: 2026-03-02 gives 20260302. Keys
                // therefore sort like the dates themselves.
                ASSERT_EQ(WeekEventLists::dayKey(date), int64_t{parts.year} * 10000 + parts.month * 100 + parts.day)
                    << zone << " " << date.secondsSince1970;
            }
        }
    }
}

}  // namespace
}  // namespace qv
