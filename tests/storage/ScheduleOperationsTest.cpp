// Schedule events written to quorvane-server in process and read back through the facade:
// the paths and methods of new and changed events, the body's children in order, the month's
// marks and the day's events, and how the readers treat failures.
#include "storage/facade/HubListCaches.h"
#include "storage/schedule/RecordTransfer.h"
#include "storage/schedule/ScheduleOperations.h"
#include "storage/facade/StorageServiceLogic.h"
#include "support/FacadeEmulatorTest.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "server/FaultInjector.h"

#include <regex>
#include <string>
#include <vector>

namespace qv {
namespace {

using DayFlags = ScheduleOperations::DayFlags;

// The name and key are derived from the id, so user("b") can be recognised after the round trip by
// "Name b" or "K-b".
std::shared_ptr<CompanionInfo> user(const std::string& id) {
    auto companion = std::make_shared<CompanionInfo>();
    companion->user_id = id;
    companion->user_nm = "Name " + id;
    companion->user_key = "K-" + id;
    return companion;
}

// An event on 7 May 2024 from 9 to 10. The key is left unset, as for an event the server has not
// stored yet; the minutes and the all-day flag keep their defaults.
std::shared_ptr<CalendarEventInfo> meeting(const std::string& detail) {
    auto made = std::make_shared<CalendarEventInfo>();
    CalendarEventInfo& event = *made;
    event.startyear = event.endyear = 2024;
    event.startmonth = event.endmonth = 5;
    event.startday = event.endday = 7;
    event.beginHour = 9;
    event.endHour = 10;
    event.eventDetail = detail;
    event.position = "Room 1";
    return made;
}

// The element names of a body, in order, without the declaration.
std::vector<std::string> elementNames(const std::string& body) {
    std::vector<std::string> names;
    // A name counts only straight after "<", so closing tags and the "<?xml" declaration do not
    // match. The final class also accepts a space or a slash, which catches elements with
    // attributes and empty ones.
    const std::regex open("<([A-Za-z_0-9]+)[ />]");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), open); it != std::sregex_iterator(); ++it) {
        names.push_back((*it)[1]);
    }
    return names;
}

class ScheduleOperationsTest : public test::FacadeEmulatorTest {
protected:
    // Needs at least one recorded request, and must be read before the next one is made.
    std::string lastBody() const { return server->recorder().requests().back().body; }
};

TEST_F(ScheduleOperationsTest, NewEventsArePostedToTheirHalfDayAndChangedOnesPutUnderTheirKey) {
    auto plan = meeting("Plan");
    CalendarEventInfo& event = *plan;
    // The last two arguments choose the request: the first of them is true for AM and false for
    // PM, the second is true for a new event (POST) and false for a changed one (PUT).
    ASSERT_EQ(StorageServiceLogic::uploadCalendarEvent(event, 2024, 5, 7, true, true), 1);
    ScheduleOperations::EventList day;
    ASSERT_EQ(StorageServiceLogic::getEventInfo("/2024/05/07", day), 1);
    ASSERT_EQ(day.size(), 1u);
    // The event was sent without a key, so this one comes from the server. The PUT below needs it
    // as the last part of its path.
    ASSERT_TRUE(day[0]->keyid && !day[0]->keyid->empty());

    day[0]->eventDetail = "Plan, moved";
    day[0]->beginHour = 14;  // the server moves it to the afternoon its body names
    ASSERT_EQ(StorageServiceLogic::uploadCalendarEvent(*day[0], 2024, 5, 7, false, false), 1);
    // The recorder holds every request so far, so this comparison has to come before the reads
    // that follow.
    const std::vector<std::string> expected{"POST /SCHEDULE/2024/05/07/AM", "GET /SCHEDULE/2024/05/07",
                                            "PUT /SCHEDULE/2024/05/07/PM/" + *day[0]->keyid};
    EXPECT_EQ(targets(), expected);
    EXPECT_EQ(header("/SCHEDULE/2024/05/07/PM", "x-xqs-app-type"), "schedule");

    ScheduleOperations::EventList again;
    ASSERT_EQ(StorageServiceLogic::getEventInfo("/2024/05/07", again), 1);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]->eventDetail, "Plan, moved");
    DayFlags morning{}, afternoon{};
    ASSERT_EQ(StorageServiceLogic::getEventSummary("/2024/05", morning, afternoon), 1);
    // Flags are indexed by day minus one, so day 7 is at 6. The cleared morning flag shows that
    // the change moved the event and left no copy behind in the AM half.
    EXPECT_FALSE(morning[6]);
    EXPECT_TRUE(afternoon[6]);
}

TEST_F(ScheduleOperationsTest, TheBodyHoldsTheEventChildrenThenTheSubstituteAndAlwaysTheCompanionList) {
    auto aloneEvent = meeting("Alone");
    CalendarEventInfo& alone = *aloneEvent;
    ASSERT_EQ(StorageServiceLogic::uploadCalendarEvent(alone, 2024, 5, 7, true, true), 1);
    const std::string plain = lastBody();
    // A search from position 0 that returns 0 means that the body starts with this text.
    EXPECT_EQ(plain.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CalendarEventInfo>", 0), 0u) << plain;
    // An unset key is still written, as an empty element, and the empty companion list closes the
    // body. A missing substitute leaves no element at all.
    EXPECT_NE(plain.find("<keyid type=\"string\"/><Companion/></CalendarEventInfo>"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("SubstitutionInfo"), std::string::npos);

    auto sharedEvent = meeting("Shared");
    CalendarEventInfo& shared = *sharedEvent;
    shared.substitutionInfo = user("sub");
    shared.companion = {user("a"), user("b")};
    ASSERT_EQ(StorageServiceLogic::uploadCalendarEvent(shared, 2024, 5, 7, true, true), 1);
    std::vector<std::string> names = elementNames(lastBody());
    names.erase(names.begin(), names.begin() + 1 + 15);  // the root and the base children
    const std::vector<std::string> expected{
        "startyear", "startmonth", "startday", "endyear",  "endmonth", "endday",   "beginHour", "endHour",
        "beginMin",  "endMin",     "isAllday", "eventDetail", "position", "keyid", "SubstitutionInfo", "user_id",
        "user_nm",   "user_key",   "Companion", "UserInfo", "user_id", "user_nm", "user_key", "UserInfo",
        "user_id",   "user_nm",    "user_key"};
    EXPECT_EQ(names, expected);
    // Both people were made by user() with the same type. After the upload the caller's own
    // objects carry the element name they were written under.
    EXPECT_EQ(shared.substitutionInfo->entityName(), "SubstitutionInfo");
    EXPECT_EQ(shared.companion[1]->entityName(), "UserInfo");

    ScheduleOperations::EventList day;
    ASSERT_EQ(StorageServiceLogic::getEventInfo("/2024/05/07", day), 1);
    ASSERT_EQ(day.size(), 2u);
    // The substitute object exists even when the answer has none, so it can be dereferenced here.
    EXPECT_EQ(day[0]->substitutionInfo->user_id, "");  // none sent: three empty texts
    EXPECT_TRUE(day[0]->companion.empty());
    EXPECT_EQ(day[1]->substitutionInfo->user_nm, "Name sub");
    ASSERT_EQ(day[1]->companion.size(), 2u);
    EXPECT_EQ(day[1]->companion[1]->user_key, "K-b");
}

TEST_F(ScheduleOperationsTest, AChangedEventWithoutAUsableKeySendsNothing) {
    // "." and ".." are refused like a missing key because they are dot segments: resolved in a
    // path, ".." after AM would address the day itself.
    for (const std::optional<std::string>& key : {std::optional<std::string>(), std::optional<std::string>(""),
                                                   std::optional<std::string>(".."), std::optional<std::string>(".")}) {
        auto event = meeting("x");
        event->keyid = key;
        EXPECT_EQ(StorageServiceLogic::uploadCalendarEvent(*event, 2024, 5, 7, true, false), 2);
    }
    auto slashed = meeting("x");
    // A slash does not make a key unusable. It is percent-encoded, so "../x" stays one path
    // segment, "..%2Fx", and the server answers that it knows no such event.
    slashed->keyid = "../x";
    EXPECT_EQ(StorageServiceLogic::uploadCalendarEvent(*slashed, 2024, 5, 7, true, false), ResultCode::kNotFound);
    // This is the only request recorded, which also proves that the four keys above sent nothing.
    EXPECT_EQ(targets(), std::vector<std::string>{"PUT /SCHEDULE/2024/05/07/AM/..%2Fx"});
}

TEST_F(ScheduleOperationsTest, TheMonthMarksIgnoreDaysOutsideTheMonthAndFailuresClearEveryFlag) {
    // Days 0 and 32, "x", the empty day and the 5000 digits, far beyond any integer type, must all
    // be skipped without spoiling the rest. "07" is read as 7 despite its leading zero.
    answerWith("GET", "/SCHEDULE/2024/06", 200, "<r xmlns=\"" + StorageServiceLogic::serverNamespace() +
                                  "\"><Day>5<AM/></Day><Day>0<AM/><PM/></Day><Day>32<PM/></Day><Day>x<AM/></Day>"
                                  "<Day>31<PM/></Day><Day>5<PM/></Day><Day>07<AM/></Day><Day></Day>"
                                  "<Day>" + std::string(5000, '9') + "<AM/></Day></r>", 1);
    DayFlags morning{}, afternoon{};
    ASSERT_EQ(StorageServiceLogic::getEventSummary("/2024/06", morning, afternoon), 1);
    DayFlags expectedMorning{}, expectedAfternoon{};
    expectedMorning[6] = true;  // "07"
    // The second entry for day 5 has only PM and replaces both flags of the first, so the morning
    // flag at index 4 stays false.
    expectedAfternoon[4] = true;  // the later "5" wins
    expectedAfternoon[30] = true;
    EXPECT_EQ(morning, expectedMorning);
    EXPECT_EQ(afternoon, expectedAfternoon);

    // A missing month: 9, all 62 flags cleared.
    morning.fill(true);
    afternoon.fill(true);
    answerWith("GET", "/SCHEDULE/2024/07", 404, "<Error><Code>NoSuchKey</Code></Error>", 1);
    EXPECT_EQ(StorageServiceLogic::getEventSummary("/2024/07", morning, afternoon), ResultCode::kNotFound);
    // Every flag was true before the call, so equality with a zeroed array shows that the failing
    // call itself cleared them.
    EXPECT_EQ(morning, DayFlags{});
    EXPECT_EQ(afternoon, DayFlags{});
}

// The first look of every record reader at an answer: a failure keeps the transport's result,
// whatever body came with it; only a successful answer is parsed.
TEST(RecordTransferTest, AFailureKeepsItsResultAndASuccessWithoutXmlGivesTwo) {
    // The first two fields are what the transport delivers, the last two what the reader must make
    // of it.
    struct Case {
        int64_t result;
        std::string body;
        int64_t looked;
        bool readable;
    };
    // A result of 19 with well-formed XML still yields no document, so an error body cannot be
    // taken for a list. Only a result of 1 can turn into 2, when its body is empty or not XML.
    const std::vector<Case> cases{{9, "", 9, false},         {16, "x", 16, false},
                                  {19, "<Error><Code>InternalError</Code></Error>", 19, false},
                                  {13, "", 13, false},       {19, "", 19, false},
                                  {19, "not xml", 19, false}, {20, "", 20, false},
                                  {1, "not xml", 2, false},  {1, "", 2, false},
                                  {1, "<r/>", 1, true}};
    for (const Case& c : cases) {
        const auto reading = RecordTransfer::look({c.result, pf::Bytes(c.body.begin(), c.body.end())});
        EXPECT_EQ(reading.result, c.looked) << c.result << " " << c.body;
        EXPECT_EQ(reading.document != nullptr, c.readable) << c.result << " " << c.body;
    }
}

// The transport keeps no error body: a server error reaches the callers as 19, never as an
// unreadable answer (2), and never as success.
TEST_F(ScheduleOperationsTest, AServerErrorReachesEveryReaderAsServerError) {
    // The pattern covers the day, the month and the week's requests alike, and this one answer has
    // to serve all three reads below.
    answerWith("GET", "/SCHEDULE/*", 500, "<Error><Code>InternalError</Code></Error>", -1);
    ScheduleOperations::EventList day;
    EXPECT_EQ(StorageServiceLogic::getEventInfo("/2024/05/07", day), ResultCode::kServerError);
    EXPECT_TRUE(day.empty());
    DayFlags morning{}, afternoon{};
    EXPECT_EQ(StorageServiceLogic::getEventSummary("/2024/05", morning, afternoon), ResultCode::kServerError);
    // The week list is refreshed through the hub's cache and not through the facade, so that path
    // has to pass the same result on.
    ASSERT_TRUE(hub->listCaches);
    EXPECT_EQ(hub->listCaches->refreshWeekEventList(pf::Date(1'797'249'600)), ResultCode::kServerError);
}

TEST_F(ScheduleOperationsTest, AnEventReadsItsAllDayFlagFromAnyNonzeroNumberAndItsActionFromAct) {
    const std::string answer = "<r xmlns=\"" + StorageServiceLogic::serverNamespace() +
                               "\"><Event><isAllday>2</isAllday><eventDetail>A</eventDetail></Event>"
                               "<Event><isAllday>0</isAllday><act>mod</act></Event></r>";
    auto document = XmlDocument::parse(answer);
    ScheduleOperations::EventList day;
    // The document is parsed here and handed straight to the reader, so no request is involved.
    ASSERT_EQ(ScheduleOperations::readEventList(*document, StorageServiceLogic::serverNamespace(), day), 1);
    ASSERT_EQ(day.size(), 2u);
    EXPECT_TRUE(day[0]->isAllday);
    // Without an act element the action is 0, while "mod" in the second event gives 7. A missing
    // position reads as an empty text.
    EXPECT_EQ(day[0]->actType, 0);
    EXPECT_EQ(day[0]->position, "");
    EXPECT_FALSE(day[1]->isAllday);
    EXPECT_EQ(day[1]->actType, 7);
}

}  // namespace
}  // namespace qv
