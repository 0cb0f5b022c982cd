// The session hub's shared lists filled from quorvane-server in process: the calendar switch,
// the share folders and what depends on them, the orders of events, groups, contacts and
// calls, the group lookups, and the call history with its upload.
#include "storage/facade/HubListCaches.h"
#include "storage/facade/HubListOrder.h"
#include "support/FacadeEmulatorTest.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/TimeZone.h"
#include "platform/time/VirtualClock.h"

#include <array>
#include <string>
#include <vector>

namespace qv {
namespace {

// A "/SHAREFOLDER" answer of folders (name, id).
std::string shareListing(const std::vector<std::pair<std::string, std::string>>& folders) {
    // The path is built from the name, so two folders of one name differ in their folderid alone.
    // Names go in unescaped and must not hold characters that XML reserves.
    std::string body = "<ListBucketResult xmlns=\"" + StorageServiceLogic::serverNamespace() + "\"><Name>SHAREFOLDER</Name>";
    for (const auto& [name, id] : folders) {
        body += "<Contents><Name>" + name + "</Name><resourcename>/SHAREFOLDER/" + name + "</resourcename><folderid>" +
                id + "</folderid><Type>folder</Type><owner>ann</owner></Contents>";
    }
    return body + "</ListBucketResult>";
}

std::shared_ptr<CalendarEventInfo> event(bool allDay, int64_t beginHour, int64_t endHour, const std::string& detail,
                                         const std::string& accessTime = {}) {
    // Begin and end fall on 14 December 2026, the day that SetUp makes current, so an uploaded
    // event shows up in the day's list. Minutes are left untouched for tests that set them.
    auto made = std::make_shared<CalendarEventInfo>();
    made->isAllday = allDay;
    made->beginHour = beginHour;
    made->endHour = endHour;
    made->startyear = made->endyear = 2026;
    made->startmonth = made->endmonth = 12;
    made->startday = made->endday = 14;
    made->eventDetail = detail;
    made->accessTime = accessTime;
    return made;
}

std::shared_ptr<PhoneGroupItem> group(const std::string& name, const std::string& key, int64_t range,
                                      const std::string& folder = {}, bool standard = false) {
    // shareRange and shareTarget1 are the pair by which reRangePhoneGroupListByPhoneitem selects
    // groups; noDelete marks the standard group that sorts first.
    auto made = std::make_shared<PhoneGroupItem>();
    made->groupName = name;
    made->keyid = key;
    made->shareRange = range;
    made->shareTarget1 = folder;
    made->noDelete = standard;
    return made;
}

template <class Record, class Field>
std::vector<std::string> texts(const std::vector<std::shared_ptr<Record>>& records, Field field) {
    std::vector<std::string> out;
    // Unary * binds tighter than .*, so this reads the member of the record itself. Any optional
    // text member works, and an unset one still takes a place in the result, which keeps the
    // positions comparable.
    for (const auto& record : records) out.push_back((*record.*field).value_or("<none>"));
    return out;
}

class HubListCachesTest : public test::FacadeEmulatorTest {
protected:
    void SetUp() override {
        // The base class creates the hub and its lists, so it has to run first. If listCaches were
        // missing, the assertion ends SetUp and the test body does not run with a null pointer.
        FacadeEmulatorTest::SetUp();
        ASSERT_TRUE(hub->listCaches);
        lists = hub->listCaches.get();
        // refreshEventList takes no date: it reads the hub's current day, which therefore has to
        // be the day used by event().
        hub->currentYear = 2026;
        hub->currentMonth = 12;
        hub->currentDay = 14;
    }
    // Borrowed from hub->listCaches, which keeps ownership.
    HubListCaches* lists = nullptr;
};

TEST_F(HubListCachesTest, WithTheCalendarOffTheCalendarListsAnswer17WithoutARequest) {
    // Both week lists get an entry first, so that the zero sizes at the end show they were emptied
    // and not just never filled.
    lists->weekDayArray.replace({pf::Date(1)});
    lists->weekEventListArray.replace({{}});
    record->disableCalendar = 1;
    EXPECT_EQ(lists->refreshEventList(), 17);
    // This time is Monday, 14 December 2026, 00:00 UTC.
    EXPECT_EQ(lists->refreshWeekEventList(pf::Date(1'797'206'400)), 17);
    EXPECT_EQ(lists->refreshLogList(), 17);
    EXPECT_EQ(hub->refreshEventSummary(), 17);
    EXPECT_TRUE(targets().empty());
    EXPECT_EQ(lists->weekDayArray.size(), 0u);
    EXPECT_EQ(lists->weekEventListArray.size(), 0u);
}

TEST_F(HubListCachesTest, TheShareFolderResultDecidesWhatTheEventRefreshesDo) {
    auto plan = event(false, 9, 10, "Plan");
    ASSERT_EQ(StorageServiceLogic::uploadCalendarEvent(*plan, 2026, 12, 14, true, true), 1);

    // The refresh reads the share folders first and the day's events after them, which is why the
    // answer for /SHAREFOLDER decides how far it gets.
    ASSERT_EQ(lists->refreshEventList(), 1);
    ASSERT_EQ(lists->shareFolderArray.size(), 1u);
    const auto team = lists->shareFolderArray.copy()[0];
    EXPECT_EQ(team->dirName, "Team");
    EXPECT_EQ(team->logType, CalendarLogInfo::kLogTypeFolder);
    EXPECT_EQ(team->fileInfo->canEdit, 0);  // ben owns it
    // The lookup goes by the folder id kept in shareTarget1; an empty id gives an empty name.
    EXPECT_EQ(lists->getShareFolderName(*team->shareTarget1), "Team");
    EXPECT_EQ(lists->getShareFolderName(""), "");
    EXPECT_EQ(texts(lists->eventListArray.copy(), &CalendarEventInfo::eventDetail), std::vector<std::string>{"Plan"});

    // Not found: the share folders are emptied, the day is still read; the week stops.
    answerWith("GET", "/SHAREFOLDER", 404, "<Error><Code>NoSuchKey</Code></Error>", 2);
    // The 404 is served twice, once for each of the two refreshes that follow. The day goes on to
    // its own result, 1, while the week returns the share folders' failure.
    EXPECT_EQ(lists->refreshEventList(), 1);
    EXPECT_EQ(lists->shareFolderArray.size(), 0u);
    EXPECT_EQ(lists->refreshWeekEventList(pf::Date(1'797'206'400)), ResultCode::kNotFound);
    EXPECT_EQ(lists->weekEventListArray.size(), 0u);

    // Another failure: both stop and the day keeps its events.
    answerWith("GET", "/SHAREFOLDER", 500, "<Error><Code>InternalError</Code></Error>", 1);
    EXPECT_EQ(lists->refreshEventList(), 19);
    // The one event is "Plan" from the refresh before: the failure comes ahead of the day's
    // request, so the list is not touched.
    EXPECT_EQ(lists->eventListArray.size(), 1u);
}

TEST_F(HubListCachesTest, TheWeekReadsEveryDayAndAnswersTheFirstFailure) {
    auto plan = event(false, 9, 10, "Monday");
    ASSERT_EQ(StorageServiceLogic::uploadCalendarEvent(*plan, 2026, 12, 14, true, true), 1);
    // Only the third day of the week fails. The days after it must still be read, and its failure
    // becomes the result of the whole refresh.
    answerWith("GET", "/SCHEDULE/2026/12/16", 404, "<Error><Code>NoSuchKey</Code></Error>", 1);
    // Mon, 14 Dec 2026 12:00 UTC: the same day in any zone the tests run in.
    EXPECT_EQ(lists->refreshWeekEventList(pf::Date(1'797'249'600)), ResultCode::kNotFound);
    EXPECT_EQ(lists->weekDayArray.size(), 7u);
    const auto week = lists->weekEventListArray.copy();
    ASSERT_EQ(week.size(), 7u);
    // Index 0 is the day passed in, Monday the 14th, since the week starts at the given date.
    EXPECT_EQ(week[0].size(), 1u);
    size_t dayReads = 0;
    // rfind with position 0 tests for a prefix. It leaves out the request for the share folders,
    // so that the seven stand for days alone.
    for (const auto& line : targets()) dayReads += line.rfind("GET /SCHEDULE/", 0) == 0 ? 1 : 0;
    EXPECT_EQ(dayReads, 7u);
}

TEST_F(HubListCachesTest, TheWeekStepsByCalendarDaysAcrossTheEndOfDaylightSaving) {
    // The destructor restores the zone even when an ASSERT leaves the test early, so Berlin time
    // cannot leak into later tests. It is declared ahead of calendar so that midnight below means
    // midnight in Berlin.
    struct BerlinTime {
        BerlinTime() { pf::TimeZone::setDefault("Europe/Berlin"); }
        ~BerlinTime() { pf::TimeZone::resetDefault(); }
    } zone;
    const pf::Calendar calendar;
    // Sunday 2024-10-27 00:00 CEST: that day has 25 hours.
    const pf::Date sunday = *calendar.date(pf::DateComponents{2024, 10, 27});
    // One entry in the shared list and one in the local events tell two things apart: the shared
    // list must survive the call, while the local one must be replaced and not extended.
    lists->weekDayArray.replace({pf::Date(1)});
    std::vector<pf::Date> days;
    std::vector<HubListCaches::EventList> events{{}};
    // Adding 86,400 seconds to Sunday 00:00 CEST would give Sunday 23:00 CET, so 10/27 would be
    // read twice and every later day would start at hour 23. Stepping by calendar days keeps each
    // start at hour 0.
    EXPECT_EQ(lists->readWeekEventList(sunday, days, events), 1);
    EXPECT_EQ(lists->weekDayArray.size(), 1u);  // the caller's lists only
    ASSERT_EQ(days.size(), 7u);
    EXPECT_EQ(events.size(), 7u);
    std::vector<std::string> read;
    for (const auto& day : days) {
        const auto parts = calendar.components(day);
        EXPECT_EQ(parts.hour, 0);
        read.push_back(std::to_string(parts.month) + "/" + std::to_string(parts.day));
    }
    EXPECT_EQ(read, (std::vector<std::string>{"10/27", "10/28", "10/29", "10/30", "10/31", "11/1", "11/2"}));
    std::vector<std::string> dayTargets;
    for (const auto& line : targets()) {
        // "GET /SCHEDULE/" is 14 characters long, so substr(14, 10) takes the date, for example
        // "2024/10/27". Month and day are padded to two digits in the path.
        if (line.rfind("GET /SCHEDULE/", 0) == 0) dayTargets.push_back(line.substr(14, 10));
    }
    ASSERT_EQ(dayTargets.size(), 7u);
    EXPECT_EQ(dayTargets.front(), "2024/10/27");
    EXPECT_EQ(dayTargets.back(), "2024/11/02");

    // With the calendar off, the caller's lists must be emptied and not left with the week just
    // read.
    record->disableCalendar = 1;
    EXPECT_EQ(lists->readWeekEventList(sunday, days, events), 17);
    EXPECT_TRUE(days.empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(HubListCachesTest, DuplicateShareFolderNamesGiveOneShareRangeEntry) {
    // Two folders share the name "Team" but have different ids, so the result shows which of them
    // is kept.
    answerWith("GET", "/SHAREFOLDER", 200, shareListing({{"Team", "f1"}, {"Team", "f2"}, {"Board", "f3"}}), 1);
    lists->updateGroupInfo();
    const auto groups = lists->groupInfoArray.copy();
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(texts(groups, &PhoneGroupItem::groupName),
              (std::vector<std::string>{"word_all", "word_myself", "custom_share", "custom_share"}));
    EXPECT_EQ(groups[0]->shareRange, 2);
    EXPECT_EQ(groups[1]->shareRange, 0);
    // The two fixed rows carry no folder. After them Board's f3 comes before Team's f2 although it
    // was listed last, and of the two Teams the later one's id is the one that stays.
    EXPECT_EQ(texts(groups, &PhoneGroupItem::shareTarget1), (std::vector<std::string>{"", "", "f3", "f2"}));
}

TEST(HubListOrderTest, EventsGroupsContactsAndCallsSortInTheirOrders) {
    // All-day events come before timed ones, the most recently accessed first. Timed events go by
    // their begin and then by their end, so 9 to 10 precedes 9 to 11 although it was added after
    // it.
    std::vector<std::shared_ptr<CalendarEventInfo>> events{
        event(false, 0, 1, "midnight"), event(false, 9, 11, "nine to eleven"), event(false, 9, 10, "nine to ten"),
        event(true, 0, 0, "all day, older", "Mon, 14 Dec 2026 08:00:00 GMT"),
        event(true, 0, 0, "all day, newer", "Mon, 14 Dec 2026 09:00:00 GMT")};
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return HubListOrder::compareEvents(*a, *b); });
    EXPECT_EQ(texts(events, &CalendarEventInfo::eventDetail),
              (std::vector<std::string>{"all day, newer", "all day, older", "midnight", "nine to ten", "nine to eleven"}));

    // Timed events keep the order of their padded texts "HHmm", then "yyyyMMddHHmm" of the end,
    // also where a number is too wide for its field or negative.
    const auto text = [](const CalendarEventInfo& e) {
        // A field that is too wide grows and is not cut: 5:100 gives "05100", which sorts before
        // "0520", and hour 100 gives "10000", which sorts before "2359". Hour -1 gives "-100",
        // ahead of all digits.
        return pf::format("%02ld%02ld", e.beginHour, e.beginMin) + "|" +
               pf::format("%04ld%02ld%02ld%02ld%02ld", e.endyear, e.endmonth, e.endday, e.endHour, e.endMin);
    };
    std::vector<std::shared_ptr<CalendarEventInfo>> timed;
    // Four rows begin at 9:00 and so reach the comparison of the ends. There the year 12026 sorts
    // before 2026, because the text "12026" is smaller.
    for (const auto& [hour, minute, endYear, endMinute] : std::vector<std::array<int64_t, 4>>{
             {5, 20, 2026, 0}, {5, 100, 2026, 0}, {9, 0, 2026, 0}, {9, 0, 12026, 0}, {9, 0, 2026, 5},
             {-1, 0, 2026, 0}, {100, 0, 2026, 0}, {9, 0, 2026, -3}, {23, 59, 999, 0}}) {
        auto e = event(false, hour, hour + 1, "");
        e->beginMin = minute;
        e->endyear = endYear;
        e->endMin = endMinute;
        timed.push_back(e);
    }
    // All 81 pairs are compared, in both directions and each event with itself. Equal events must
    // give false, since std::stable_sort needs a strict weak ordering.
    for (const auto& a : timed) {
        for (const auto& b : timed) {
            const std::string textA = text(*a);
            const std::string textB = text(*b);
            // The two halves are compared separately. In one joined text the bar would meet a
            // digit where the begins differ in length: "1000|" would sort after "10000|", although
            // "1000" is the smaller begin.
            const bool beginsDiffer = textA.substr(0, textA.find('|')) != textB.substr(0, textB.find('|'));
            const bool byText = beginsDiffer ? textA.substr(0, textA.find('|')) < textB.substr(0, textB.find('|'))
                                             : textA.substr(textA.find('|')) < textB.substr(textB.find('|'));
            EXPECT_EQ(HubListOrder::compareEvents(*a, *b), byText) << textA << " vs " << textB;
        }
    }

    std::vector<std::shared_ptr<PhoneOutItem>> calls;
    // Each call is named after its place here, counted from 1. The newest goes first, the two
    // equal times keep their order, and a time that cannot be parsed goes last, which gives 3, 1,
    // 4, 2.
    for (const char* time : {"Mon, 14 Dec 2026 08:00:00 GMT", "garbage", "Mon, 14 Dec 2026 10:00:00 GMT",
                             "Mon, 14 Dec 2026 08:00:00 GMT"}) {
        calls.push_back(std::make_shared<PhoneOutItem>());
        calls.back()->phoneTime = time;
        calls.back()->phoneName = std::to_string(calls.size());
    }
    std::stable_sort(calls.begin(), calls.end(), [](const auto& a, const auto& b) { return HubListOrder::compareCallTimes(*a, *b); });
    EXPECT_EQ(texts(calls, &PhoneOutItem::phoneName), (std::vector<std::string>{"3", "1", "4", "2"}));
}

TEST_F(HubListCachesTest, GroupsOfAShareRangeSortStandardFirstAndEndWithTheCreateNewRow) {
    lists->phoneGroupAllArray.replace({group("b", "k2", 0), group("word_standard_group", "k9", 0, "", true),
                                       group("a", "k1", 0), group("t", "k3", 1, "f1"), group("u", "k4", 1, "f2")});
    // Range 0 keeps three of the five groups. The standard group leads in spite of its key k9, the
    // others follow by name, and the row for creating a group is added at the end.
    lists->reRangePhoneGroupListByPhoneitem(0, "");
    EXPECT_EQ(texts(lists->phoneGroupArray.copy(), &PhoneGroupItem::groupName),
              (std::vector<std::string>{"word_standard_group", "a", "b", "create_new_phonegroup"}));
    EXPECT_EQ(lists->getPhoneGroupRowByIndex("-1"), 0);
    EXPECT_EQ(lists->getPhoneGroupRowByIndex("k2"), 2);
    // Row 0 is the answer for "-1" and for an unknown key alike. getPhoneGroupByIndex tells them
    // apart: it gives the standard group for "-1" and null for the unknown key.
    EXPECT_EQ(lists->getPhoneGroupRowByIndex("nothing"), 0);
    EXPECT_EQ(lists->getPhoneGroupByIndex("-1")->keyid, "k9");
    EXPECT_EQ(lists->getPhoneGroupByIndex("nothing"), nullptr);

    lists->reRangePhoneGroupListByPhoneitem(1, "f2");
    EXPECT_EQ(texts(lists->phoneGroupArray.copy(), &PhoneGroupItem::groupName),
              (std::vector<std::string>{"u", "create_new_phonegroup"}));
    lists->reRangePhoneGroupListByPhoneitem(1, "f9");
    // No group belongs to f9, but the row for creating one is still there, so the size is 1 and
    // not 0.
    EXPECT_EQ(lists->phoneGroupArray.size(), 1u);
}

TEST_F(HubListCachesTest, ThePhoneBooksAreReadSortedByReading) {
    pf::UserDefaults::standard().setObject(pf::Value(pf::Value::Array{pf::Value("ja")}), "AppleLanguages");
    // Uploaded out of order and in two scripts: ボール is katakana, the others hiragana. The expected
    // order follows the reading across both.
    for (const char* reading : {"さとう", "ボール", "あべ"}) {
        auto item = std::make_shared<PhoneBookItem>();
        item->name_kana = reading;
        ASSERT_EQ(StorageServiceLogic::uploadPhoneBook(*item, true), 1);
    }
    ASSERT_EQ(lists->refreshPhoneBook(), 1);
    const auto book = lists->phoneBookArray.copy();
    EXPECT_EQ(texts(book, &PhoneBookItem::name_kana), (std::vector<std::string>{"あべ", "さとう", "ボール"}));
    EXPECT_EQ(book[2]->kanaIndex, 605);
    ASSERT_EQ(lists->refreshQVPhoneBook(), 1);
    // The contacts uploaded above belong to the ordinary phone book only; the second book is read
    // with success and has no rows.
    EXPECT_EQ(lists->phoneBookQVArray.size(), 0u);
}

TEST_F(HubListCachesTest, TheCallHistoryIsNewestFirstUnlessItsOwnAnswerSwitchesCallLoggingOff) {
    const char* numbers[] = {"1", "2"};
    const double times[] = {1'797'240'000, 1'797'250'000};
    for (int i = 0; i < 2; ++i) {
        lists->savePhoneOutOnLine(numbers[i], "n", "UK_word_call_with_SIPPhone", pf::Date(times[i]));
        // Saving starts the upload and returns. Waiting for its result puts both calls on the
        // server, the older one first, before the history is loaded.
        ASSERT_EQ(lists->lastCallUpload().get(), 1);
    }
    ASSERT_EQ(lists->loadPhoneOutArrayOnLine(), 1);
    const auto calls = lists->phoneOutArray.copy();
    EXPECT_EQ(texts(calls, &PhoneOutItem::phoneNumber), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(calls[0]->phoneType, 6);

    // The listing itself still succeeds with 1, but the header in its own answer sets
    // disableCallLog and empties the list. One answer is enough, because the record keeps the
    // switch.
    qvserver::FaultRule switchOff;
    switchOff.pathPattern = "/LOG/CALL";
    switchOff.headers = {{"x-xqs-disableCallLog", "1"}};
    switchOff.remaining = 1;
    server->faults().add(switchOff);
    EXPECT_EQ(lists->loadPhoneOutArrayOnLine(), 1);
    EXPECT_EQ(lists->phoneOutArray.size(), 0u);
    ASSERT_TRUE(record->disableCallLog.load());
    server->recorder().clear();
    // From here the stored switch decides: saving adds no row, and loading answers 1 without
    // asking the server.
    lists->savePhoneOutOnLine("3", "n", "UK_word_call_with_sandard", pf::Date(times[0]));
    EXPECT_EQ(lists->phoneOutArray.size(), 0u);
    EXPECT_EQ(lists->loadPhoneOutArrayOnLine(), 1);
    EXPECT_TRUE(targets().empty());
}

TEST_F(HubListCachesTest, ACallUploadIsTriedAgainOnTheVirtualClockAndStaysFirst) {
    // The pauses between upload attempts run on this clock, so the test moves time itself and does
    // not have to wait.
    auto clock = std::make_shared<pf::VirtualClock>(1'797'240'000.0);
    pf::ScopedClockOverride virtualTime(clock);
    EXPECT_EQ(HubListCaches::phoneTypeOf("UK_word_call_with_agephone"), 9);
    EXPECT_EQ(HubListCaches::phoneTypeOf("UK_other"), 0);
    answerWith("POST", "/CALLOUT", 418, "", 2);  // a status the client does not map: 2, repeated
    lists->savePhoneOutOnLine("5", "n", "UK_other", pf::Date(clock->now()));
    // The row is in the list at once. The upload cannot have finished yet, as its first pause ends
    // only when the loop below advances the clock.
    EXPECT_EQ(lists->phoneOutArray.copy()[0]->phoneNumber, "5");
    // Each pause passes once the upload sleeps in it (a stale sleeper only moves time on early).
    const auto upload = lists->lastCallUpload();
    // The future is polled without waiting, because the upload may end without another pause.
    // waitForSleeper gives up after its limit, so the loop gets back to this check.
    while (upload.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        if (clock->waitForSleeper(HubListCaches::kCallUploadThreadName, 0.05)) clock->advance(1.0);
    }
    EXPECT_EQ(upload.get(), 1);
    // Two refused attempts and the third, which succeeds once the rule is used up.
    EXPECT_EQ(targets(), (std::vector<std::string>{"POST /CALLOUT", "POST /CALLOUT", "POST /CALLOUT"}));
    EXPECT_EQ(lists->phoneOutArray.copy()[0]->phoneType, 0);
}

}  // namespace
}  // namespace qv
