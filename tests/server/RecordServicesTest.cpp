/*
 * Exercises the record services over HTTP: schedule events, phone book contacts, call history and
 * offline log entries. A test posts a record, takes the assigned key from the answer and uses it
 * to change, read or delete that record. Two tests also read the activity log, and they fix its
 * clock before the first request so that the entries fall on a known day. Record bodies are
 * compared as text through regular expressions, so the order of elements in an answer counts.
 */
#include "support/EmulatorFixture.h"

#include "server/ActivityLog.h"

#include <regex>
#include <string>
#include <vector>

namespace qvserver::testing {

namespace {

// Mon, 14 Dec 2026 09:30:00 GMT.
constexpr int64_t kRecordDayMs = 1797240600000;

// Returns the first capture group of each match, so even a pattern that only counts needs
// parentheses. A dot does not match a line break, which means the patterns with .*? expect their
// elements on one line.
std::vector<std::string> matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> out;
    const std::regex expression(pattern);
    for (std::sregex_iterator it(text.begin(), text.end(), expression), end; it != end; ++it) out.push_back((*it)[1]);
    return out;
}

// Gives the first key in the answer, or an empty string when there is no response or no key. Only
// a keyid without attributes matches.
std::string keyOf(const httplib::Result& answer) {
    const auto keys = matches(answer ? answer->body : std::string(), "<keyid>([^<]*)</keyid>");
    return keys.empty() ? std::string() : keys[0];
}

// Holds an escaped ampersand, an empty keyid with an attribute and a nested element, so the day's
// answer can show that content survives and that the client's keyid is replaced.
const char* kEvent = "<?xml version=\"1.0\"?><CalendarEventInfo><eventDetail type=\"string\">A&amp;B</eventDetail>"
                     "<keyid type=\"string\"/><Companion><UserInfo><user_id>u</user_id></UserInfo></Companion>"
                     "</CalendarEventInfo>";

}  // namespace

TEST_F(EmulatorTest, ScheduleEventsAreKeptByHalfDayAndAnsweredByMonthAndDay) {
    // Must come before the requests: the log files entries under the day of the change, here 14
    // December 2026, and not under the event's own date in May 2024.
    server->activityLog().setClock([] { return kRecordDayMs; });
    const auto headers = signIn();
    const auto morning = client().Post("/SCHEDULE/2024/05/07/AM", headers, kEvent, "text/xml");
    ASSERT_TRUE(morning);
    ASSERT_EQ(morning->status, 200);
    const std::string key = keyOf(morning);
    ASSERT_FALSE(key.empty());
    ASSERT_EQ(client().Post("/SCHEDULE/2024/05/21/PM", headers, kEvent, "text/xml")->status, 200);
    // Moved to the afternoon of the 7th.
    EXPECT_EQ(client().Put("/SCHEDULE/2024/05/07/PM/" + key, headers, kEvent, "text/xml")->status, 200);
    // An unknown key is refused and does not create an event.
    EXPECT_EQ(client().Put("/SCHEDULE/2024/05/07/PM/E999999999", headers, kEvent, "text/xml")->status, 404);

    const auto month = client().Get("/SCHEDULE/2024/05", headers);
    // The first part takes the day and one mark, such as "7<PM/>", and the optional part a PM
    // after an AM. Day 7 showing PM alone proves that the move emptied the morning, and 7 stands
    // before 21 by number.
    EXPECT_EQ(matches(month->body, "(<Day>[^/]*/>(?:<PM/>)?</Day>)"),
              (std::vector<std::string>{"<Day>7<PM/></Day>", "<Day>21<PM/></Day>"}));
    const auto day = client().Get("/SCHEDULE/2024/05/07", headers);
    // The whole event is compared: ownership and author fields are put in front, the content stays
    // as sent with A&amp;B still escaped, and the assigned key comes last in place of the empty
    // one.
    EXPECT_EQ(matches(day->body, "<Event>(.*?)</Event>"),
              (std::vector<std::string>{"<isowner>1</isowner><owner>ann</owner><ownername>Ann</ownername><author>ann</author>"
                                        "<authorname>Ann</authorname><eventDetail type=\"string\">A&amp;B</eventDetail><Companion><UserInfo>"
                                        "<user_id>u</user_id></UserInfo></Companion><keyid>" + key + "</keyid>"}));

    EXPECT_EQ(client().Delete("/SCHEDULE/2024/05/07/PM/" + key, headers)->status, 200);
    EXPECT_EQ(client().Delete("/SCHEDULE/2024/05/07/PM/" + key, headers)->status, 404);
    // The parentheses are there because the helper collects group 1.
    EXPECT_EQ(matches(client().Get("/SCHEDULE/2024/05/07", headers)->body, "(<Event>)").size(), 0u);

    const auto log = client().Get("/LOG/2024/05/07", headers);
    EXPECT_TRUE(log);
    const auto today = client().Get("/LOG/2026/12/14", headers);
    // Two posts, the move and the delete, in that order. The unknown key and the repeated delete
    // answered 404 and left no entry.
    EXPECT_EQ(matches(today->body, "<Log><Type>schedule</Type><act>([a-z]+)</act>"),
              (std::vector<std::string>{"add", "add", "mod", "del"}));
}

TEST_F(EmulatorTest, RecordBodiesMustBeTheirFamilysXml) {
    const auto headers = signIn();
    struct Case {
        std::string path;
        std::string body;
        int status;
    };
    // Faults in the body give 400: no XML, another family's root element, or a DOCTYPE even where
    // the root is right. Faults in the path, month 13 or half-day XM, give 404 although the body
    // is fine. A bare root element with nothing in it is enough for a record.
    const std::vector<Case> cases{
        {"/SCHEDULE/2024/05/07/AM", "not xml", 400},
        {"/SCHEDULE/2024/05/07/AM", "<PhoneBookItem/>", 400},
        {"/SCHEDULE/2024/05/07/AM", "<!DOCTYPE x [<!ENTITY e \"x\">]><CalendarEventInfo>&e;</CalendarEventInfo>", 400},
        {"/SCHEDULE/2024/13/07/AM", "<CalendarEventInfo/>", 404},
        {"/SCHEDULE/2024/05/07/XM", "<CalendarEventInfo/>", 404},
        {"/PHONEBOOK/", "<CalendarEventInfo/>", 400},
        {"/PHONEBOOKGROUP/", "<PhoneGroupItem/>", 200},
        {"/CALLOUT", "<event1/>", 200},
        {"/CALLIN", "<PhoneBookItem/>", 400},
    };
    for (const Case& c : cases) {
        const auto answer = client().Post(c.path, headers, c.body, "text/xml");
        ASSERT_TRUE(answer) << c.path;
        EXPECT_EQ(answer->status, c.status) << c.path << " " << c.body;
    }
}

TEST_F(EmulatorTest, ThePhoneBookHasTwoBooksAndLooksUpNumbers) {
    auto headers = signIn();
    // The number contains an escaped ampersand for the lookup below, and the keyid "client" must
    // not survive storing.
    const std::string contact = "<PhoneBookItem><name_sei>Ann</name_sei><phonenumber2>03-1&amp;2</phonenumber2>"
                                "<keyid>client</keyid></PhoneBookItem>";
    const auto made = client().Post("/PHONEBOOK/", headers, contact, "text/xml");
    ASSERT_EQ(made->status, 200);
    const std::string key = keyOf(made);
    // Headers can hold a name more than once and emplace adds without replacing, so each book type
    // starts from a copy that has none yet.
    auto extension = headers;
    extension.emplace("x-xqs-pb-type", "extension");
    EXPECT_EQ(client().Put("/PHONEBOOK/" + key, extension, contact, "text/xml")->status, 404);  // the other book
    EXPECT_EQ(client().Get("/PHONEBOOK/" + key, extension)->status, 404);
    auto unknown = headers;
    unknown.emplace("x-xqs-pb-type", "other");
    EXPECT_EQ(client().Get("/PHONEBOOK", unknown)->status, 400);

    const auto book = client().Get("/PHONEBOOK", headers);
    // The assigned key is found where the client had sent its own.
    EXPECT_EQ(matches(book->body, "<PhoneBookItem>.*?<keyid>([^<]*)</keyid>"), std::vector<std::string>{key});
    // %26 is an ampersand in a URL, so 03-1&2 finds the number sent as 03-1&amp;2: the comparison
    // is made on the unescaped text.
    const auto found = client().Get("/PHONEBOOK?num=03-1%262", headers);
    EXPECT_EQ(found->status, 200);
    EXPECT_EQ(matches(found->body, "<number>.*?<name_sei>([^<]*)</name_sei>"), std::vector<std::string>{"Ann"});
    // The whole number must match. The leading part 03-1 finds nothing, and that is a 404, not an
    // empty list.
    EXPECT_EQ(client().Get("/PHONEBOOK?num=03-1", headers)->status, 404);
    EXPECT_EQ(client().Get("/PHONEBOOK?num=03-1%262", extension)->status, 404);
}

TEST_F(EmulatorTest, CallsAreAnsweredAsTheHistoryWithTheirDirection) {
    const auto headers = signIn();
    const auto out = client().Post("/CALLOUT", headers, "<event1><element3>1</element3></event1>", "text/xml");
    const auto in = client().Post("/CALLIN", headers, "<event1><element3>2</element3></event1>", "text/xml");
    // A key is valid only under its own direction, so the incoming call cannot be changed through
    // CALLOUT.
    EXPECT_EQ(client().Put("/CALLOUT/" + keyOf(in), headers, "<event1/>", "text/xml")->status, 404);
    EXPECT_EQ(client().Put("/CALLOUT/" + keyOf(out), headers, "<event1><element3>3</element3></event1>", "text/xml")->status,
              200);
    const auto history = client().Get("/LOG/CALL", headers);
    // The entries stand in the order they were posted. Changing the outgoing call to 3 keeps it in
    // first place, as the values below confirm.
    EXPECT_EQ(matches(history->body, "<Log><Type>([a-z]+)</Type><element3>"),
              (std::vector<std::string>{"callout", "callin"}));
    EXPECT_EQ(matches(history->body, "<element3>([0-9])</element3>"), (std::vector<std::string>{"3", "2"}));
}

TEST_F(EmulatorTest, OfflineLogEntriesAreKeptAndNotedAsLocalReads) {
    // Set before the entry is posted so that its log note falls on the day read below.
    server->activityLog().setClock([] { return kRecordDayMs; });
    auto headers = signIn();
    headers.emplace("x-xqs-app-type", "offlinelog");
    const std::string entry =
        R"({"KK":"acme","UK":"UK-1","Type":"localfile","Act":"read","FP":"/Docs/a.txt","LAT":"20261214093000"})";
    EXPECT_EQ(client().Post("/OFFLINE_LOG", headers, entry, "application/json")->status, 200);
    // Refused are text that is not JSON, an object with only one of the fields, and one with all
    // six names but a number for KK and empty strings for the rest.
    for (const std::string& body : {std::string("not json"), std::string(R"({"KK":"acme"})"),
                                   std::string(R"({"KK":1,"UK":"","Type":"","Act":"","FP":"","LAT":""})")}) {
        EXPECT_EQ(client().Post("/OFFLINE_LOG", headers, body, "application/json")->status, 406) << body;
    }
    // Signs in afresh, because adding to the existing headers would leave both application types
    // in the request.
    auto other = signIn();
    other.emplace("x-xqs-app-type", "file");
    EXPECT_EQ(client().Post("/OFFLINE_LOG", other, entry, "application/json")->status, 406);

    const auto kept = client().Get("/__control/offline-log");
    ASSERT_TRUE(kept);
    EXPECT_NE(kept->body.find("\"FP\":\"/Docs/a.txt\""), std::string::npos) << kept->body;
    EXPECT_NE(kept->body.find("\"user\":\"ann\""), std::string::npos);
    const auto local = client().Get("/LOG/2026/12/14", headers);
    // The one accepted entry is noted under the last part of its path, and the refused ones left
    // no note.
    EXPECT_EQ(matches(local->body, "<Log>.*?<Name>([^<]*)</Name>"), std::vector<std::string>{"a.txt"});
    const auto withoutLocal = client().Get("/LOG/2026/12/14?except=local", headers);
    // The except parameter drops the local read, which was the only named entry of the day.
    EXPECT_TRUE(matches(withoutLocal->body, "<Log>.*?<Name>([^<]*)</Name>").empty());
}

}  // namespace qvserver::testing
