// The phone book and the schedule shared in a company: who sees a contact or an event by its
// range, what the answers add, who may change or delete a record, the standard group and a
// group still in use.
#include "support/EmulatorFixture.h"

#include "server/WirePaths.h"

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace qvserver::testing {

namespace {

// Alice and Bob are in Team and Carol is not, while Board has Carol alone; that gives each sharing
// range a user inside and a user outside. SetUp takes the folders by position, so Team must stay
// first and Board last.
std::string sharingConfig() {
    return R"({
      "applicationCredential": "0123456789abcdef01234",
      "passwordChangeIV": "0123456789ABCDEF",
      "companies": [{
        "code": "acme", "id": "K100",
        "users": [
          {"id": "alice", "name": "Alice", "password": "pw-alice"},
          {"id": "bob", "name": "Bob", "password": "pw-bob"},
          {"id": "carol", "name": "Carol", "password": "pw-carol"}
        ],
        "shareFolders": [{"name": "Team", "owner": "alice", "members": ["alice", "bob"], "editors": ["alice"]},
                         {"name": "Board", "owner": "carol", "members": ["carol"]}]
      }]
    })";
}

// Returns capture group 1 of each match in text order, and an empty vector when nothing matches.
// Patterns without a group would give empty strings.
std::vector<std::string> all(const std::string& text, const std::string& pattern) {
    std::vector<std::string> out;
    const std::regex expression(pattern);
    for (std::sregex_iterator it(text.begin(), text.end(), expression), end; it != end; ++it) out.push_back((*it)[1]);
    return out;
}

// The isowner of 1 is sent whoever posts, so a reader who gets 0 back proves that the server works
// it out itself. The values are inserted without escaping and must hold no XML markup characters.
std::string contact(const std::string& name, int range, const std::string& target, int editable,
                    const std::string& group = "-1") {
    return "<PhoneBookItem><shareRange>" + std::to_string(range) + "</shareRange><shareTarget1>" + target +
           "</shareTarget1><editpermission>" + std::to_string(editable) + "</editpermission><name_sei>" + name +
           "</name_sei><groupIndex>" + group + "</groupIndex><isowner>1</isowner></PhoneBookItem>";
}

class PhoneBookSharingTest : public EmulatorTest {
protected:
    // Each user is signed in once and the headers are reused by the whole test; the passwords
    // follow the "pw-" plus id form of the configuration. The folder ids are needed as share
    // targets and can be looked up only once the server runs.
    void SetUp() override {
        startServer(sharingConfig());
        for (const char* user : {"alice", "bob", "carol"}) headers[user] = signIn(user, std::string("pw-") + user);
        const auto& company = server->config().companies.front();
        team = WirePaths::shareRootOf(server->store(), company.id, company.shareFolders.front()).id;
        board = WirePaths::shareRootOf(server->store(), company.id, company.shareFolders.back()).id;
    }
    // `root` of a book ("/PHONEBOOK"), or a day and half-day of the schedule.
    std::string post(const std::string& user, const std::string& root, const std::string& body) {
        // Books are posted to with a trailing slash, so "/PHONEBOOK" becomes "/PHONEBOOK/", while
        // a schedule path is used as it stands. An unknown user would get empty headers from the
        // map and post without being signed in.
        const auto answer = client().Post(root.starts_with("/SCHEDULE") ? root : root + "/", headers[user], body, "text/xml");
        // An ASSERT cannot be used here because it returns without a value and this function gives
        // back a string. The lines below therefore have to cope with a missing response.
        EXPECT_TRUE(answer && answer->status == 200);
        // The key the server assigned, or an empty string if the answer holds none.
        const auto keys = all(answer ? answer->body : "", "<keyid>([^<]*)</keyid>");
        return keys.empty() ? std::string() : keys[0];
    }
    // Turns a missing response into 0, so a comparison with a real status fails instead of
    // dereferencing nothing.
    int status(const httplib::Result& answer) { return answer ? answer->status : 0; }
    // Keeps the order of the answer, so comparisons with it also check the order of the contacts.
    std::vector<std::string> names(const std::string& user) {
        const auto answer = client().Get("/PHONEBOOK", headers[user]);
        return all(answer ? answer->body : "", "<name_sei>([^<]*)</name_sei>");
    }

    std::map<std::string, httplib::Headers> headers;
    std::string team;
    std::string board;
};

// An event carries its folder in shareTarget2 and leaves shareTarget1 empty, whereas a contact
// uses shareTarget1. The keyid is sent empty; tests use the key from the answer.
std::string event(const std::string& text, int range, const std::string& target2, int editable) {
    return "<CalendarEventInfo><shareRange>" + std::to_string(range) + "</shareRange><shareTarget1></shareTarget1>"
           "<shareTarget2>" + target2 + "</shareTarget2><editpermission>" + std::to_string(editable) +
           "</editpermission><isowner>1</isowner><eventDetail>" + text + "</eventDetail><keyid></keyid>"
           "</CalendarEventInfo>";
}

TEST_F(PhoneBookSharingTest, EventsAreSeenByRangeAndChangedOrDeletedOnlyAsAllowed) {
    // The four events cover the ranges: 0 for the owner alone, 1 for the members of a folder, 2
    // for the whole company. Only the company-wide one has its edit permission set, which is what
    // later lets Bob change it.
    const std::string own = post("alice", "/SCHEDULE/2026/03/02/AM", event("Own", 0, "", 0));
    const std::string closed = post("alice", "/SCHEDULE/2026/03/02/AM", event("Team", 1, team, 0));
    const std::string open = post("alice", "/SCHEDULE/2026/03/02/PM", event("All", 2, "", 1));
    post("carol", "/SCHEDULE/2026/03/02/PM", event("Board", 1, board, 0));
    EXPECT_NE(own, closed) << "keys are unique in the company";
    const auto day = [this](const std::string& user) { return client().Get("/SCHEDULE/2026/03/02", headers[user]); };
    struct Seen {
        const char* user;
        std::vector<std::string> texts;
        std::vector<std::string> isowner;
        // The half-days of the 2nd that hold something this user can see.
        const char* marks;
    };
    // Carol sees neither of the morning events, Own and Team, so her month shows only the
    // afternoon; her own Board event stays hidden from Alice and Bob. The isowner values follow
    // the reader, although each event was posted with 1.
    const Seen seen[] = {{"alice", {"Own", "Team", "All"}, {"1", "1", "1"}, "<AM/><PM/>"},
                         {"bob", {"Team", "All"}, {"0", "0"}, "<AM/><PM/>"},
                         {"carol", {"All", "Board"}, {"0", "1"}, "<PM/>"}};
    for (const Seen& row : seen) {
        const auto answer = day(row.user);
        EXPECT_EQ(all(answer->body, "<eventDetail>([^<]*)</eventDetail>"), row.texts) << row.user;
        EXPECT_EQ(all(answer->body, "<isowner>(\\d)</isowner>"), row.isowner) << row.user;
        const auto month = client().Get("/SCHEDULE/2026/03", headers[row.user]);
        // The marks must stand directly between the day number and the closing tag, so a mark too
        // many fails as well as one too few.
        EXPECT_NE(month->body.find(std::string("<Day>2") + row.marks + "</Day>"), std::string::npos)
            << row.user << month->body;
    }
    const auto bobs = day("bob");
    EXPECT_EQ(all(bobs->body, "<ownername>([^<]*)</ownername>"), (std::vector<std::string>{"Alice", "Alice"}));
    // Bob sees two events but gets one detail: the folder's name comes with range 1, and the
    // company-wide event adds nothing.
    EXPECT_EQ(all(bobs->body, "<sharerangedetail>([^<]*)</sharerangedetail>"), std::vector<std::string>{"Team"});

    struct Write {
        const char* what;
        const char* user;
        std::string path;
        std::string body;  // empty: DELETE
        int status;
    };
    // The order matters, because the rows act on the same events. The second moves the open event
    // to the morning of the 3rd, and the later rows address it there. An event the user cannot see
    // answers 404, while one that is seen but may not be changed answers 403.
    const Write writes[] = {
        {"another user's read-only event", "bob", "/SCHEDULE/2026/03/02/AM/" + closed, event("Bob's", 1, team, 0), 403},
        {"another user's editable event, moved to the morning", "bob", "/SCHEDULE/2026/03/03/AM/" + open,
         event("Moved", 2, "", 1), 200},
        {"another user's editable event, its range changed", "bob", "/SCHEDULE/2026/03/03/AM/" + open,
         event("Moved", 0, "", 1), 403},
        {"an unseen event", "carol", "/SCHEDULE/2026/03/02/AM/" + own, event("Carol's", 0, "", 0), 404},
        {"another user's delete", "bob", "/SCHEDULE/2026/03/03/AM/" + open, "", 403},
        {"the owner's own change", "alice", "/SCHEDULE/2026/03/02/AM/" + closed, event("Changed", 1, team, 0), 200},
        {"the owner's delete", "alice", "/SCHEDULE/2026/03/02/AM/" + own, "", 200},
    };
    for (const Write& w : writes) {
        const auto answer = w.body.empty() ? client().Delete(w.path, headers[w.user])
                                           : client().Put(w.path, headers[w.user], w.body, "text/xml");
        EXPECT_EQ(status(answer), w.status) << w.what;
        // The other failures here are 404s, for which only the status is checked.
        if (w.status == 403) {
            EXPECT_NE(answer->body.find("<Code>AccessDenied</Code>"), std::string::npos) << w.what;
        }
    }
    // Own was deleted and All moved to another day, which leaves only the changed Team event on
    // the 2nd.
    EXPECT_EQ(all(day("alice")->body, "<eventDetail>([^<]*)</eventDetail>"), std::vector<std::string>{"Changed"});
    // Carol can read it only while the range is still 2. The refused write used the same text with
    // range 0, so her seeing the event shows that the refusal left the range alone.
    const auto moved = client().Get("/SCHEDULE/2026/03/03", headers["carol"]);
    EXPECT_EQ(all(moved->body, "<eventDetail>([^<]*)</eventDetail>"), std::vector<std::string>{"Moved"});
    // The author is whoever wrote last, while the owner stays the one who created the event.
    EXPECT_EQ(all(moved->body, "<authorname>([^<]*)</authorname>"), std::vector<std::string>{"Bob"});
    EXPECT_EQ(all(moved->body, "<owner>([^<]*)</owner>"), std::vector<std::string>{"alice"}) << "still hers";
}

TEST_F(PhoneBookSharingTest, EachUserSeesTheRangesTheyBelongTo) {
    // Only this key is kept, since the private contact is the one fetched by key at the end.
    const std::string own = post("alice", "/PHONEBOOK", contact("Own", 0, "", 0));
    post("alice", "/PHONEBOOK", contact("Team", 1, team, 0));
    post("alice", "/PHONEBOOK", contact("All", 2, "", 1));
    // Names are expected in the order they were posted.
    const std::map<std::string, std::vector<std::string>> seen = {
        {"alice", {"Own", "Team", "All"}}, {"bob", {"Team", "All"}}, {"carol", {"All"}}};
    for (const auto& [user, expected] : seen) {
        EXPECT_EQ(names(user), expected) << user;
        const auto answer = client().Get("/PHONEBOOK", headers[user]);
        // One value per visible contact: 1 throughout for Alice, who posted them all, and 0 for
        // the others.
        EXPECT_EQ(all(answer->body, "<isowner>(\\d)</isowner>"),
                  std::vector<std::string>(expected.size(), user == "alice" ? "1" : "0"))
            << user << ": the client's own isowner is never stored";
        EXPECT_EQ(all(answer->body, "<ownername>([^<]*)</ownername>"), std::vector<std::string>(expected.size(), "Alice"));
        // Only the contact shared with Team brings a detail, and Carol does not see that one.
        EXPECT_EQ(all(answer->body, "<sharerangedetail>([^<]*)</sharerangedetail>"),
                  user == "carol" ? std::vector<std::string>{} : std::vector<std::string>{"Team"})
            << user;
    }
    // A contact outside the reader's range answers like one that does not exist, instead of with a
    // 403.
    EXPECT_EQ(status(client().Get("/PHONEBOOK/" + own, headers["bob"])), 404) << "unseen";
    EXPECT_EQ(status(client().Get("/PHONEBOOK/" + own, headers["alice"])), 200);
}

TEST_F(PhoneBookSharingTest, OnlyTheOwnerOrAnAllowedEditorChangesAndOnlyTheOwnerDeletes) {
    // Open may be edited by the whole company and Closed by its owner alone. The third is editable
    // too, but only within Team, so for Carol visibility decides before permission does.
    const std::string open = post("alice", "/PHONEBOOK", contact("Open", 2, "", 1));
    const std::string closed = post("alice", "/PHONEBOOK", contact("Closed", 2, "", 0));
    const std::string teamOnly = post("alice", "/PHONEBOOK", contact("Team", 1, team, 1));
    struct Case {
        const char* what;
        const char* user;
        // Null stands for a key that was never assigned.
        const std::string* key;
        std::string body;
        int status;
    };
    // An allowed editor may change the content but none of the sharing fields: the three Open3
    // rows each alter just one of range, permission and target, and each is refused. The rows run
    // in order, and the owner's change of Closed to range 0 also affects the list checked at the
    // end.
    const Case cases[] = {
        {"an editor the owner allowed", "bob", &open, contact("Open2", 2, "", 1), 200},
        {"an allowed editor changing the range", "bob", &open, contact("Open3", 0, "", 1), 403},
        {"an allowed editor changing the permission", "bob", &open, contact("Open3", 2, "", 0), 403},
        {"an allowed editor changing the target", "bob", &open, contact("Open3", 2, team, 1), 403},
        {"not allowed", "bob", &closed, contact("Closed2", 2, "", 0), 403},
        {"unseen", "carol", &teamOnly, contact("Team2", 1, team, 1), 404},
        {"the owner changes the range", "alice", &closed, contact("Closed3", 0, "", 0), 200},
        {"unknown key", "alice", nullptr, contact("X", 0, "", 0), 404},
    };
    const std::string unknown = "P999999999";
    for (const Case& c : cases) {
        const auto answer = client().Put("/PHONEBOOK/" + (c.key ? *c.key : unknown), headers[c.user], c.body, "text/xml");
        EXPECT_EQ(status(answer), c.status) << c.what;
        if (c.status == 403) {
            EXPECT_NE(answer->body.find("<Code>AccessDenied</Code>"), std::string::npos) << c.what;
        }
    }
    const auto changed = client().Get("/PHONEBOOK/" + open, headers["alice"]);
    // The refused writes all carried the name Open3, so finding Open2 shows that nothing of them
    // was stored.
    EXPECT_EQ(all(changed->body, "<name_sei>([^<]*)</name_sei>"), std::vector<std::string>{"Open2"});
    EXPECT_EQ(all(changed->body, "<authorname>([^<]*)</authorname>"), std::vector<std::string>{"Bob"});
    EXPECT_EQ(all(changed->body, "<owner>([^<]*)</owner>"), std::vector<std::string>{"alice"}) << "still hers";

    // Bob may edit this contact but not delete it, and Carol gets 404 for one she cannot see. The
    // owner's second delete finds nothing left.
    EXPECT_EQ(status(client().Delete("/PHONEBOOK/" + open, headers["bob"])), 403);
    EXPECT_EQ(status(client().Delete("/PHONEBOOK/" + teamOnly, headers["carol"])), 404);
    EXPECT_EQ(status(client().Delete("/PHONEBOOK/" + open, headers["alice"])), 200);
    EXPECT_EQ(status(client().Delete("/PHONEBOOK/" + open, headers["alice"])), 404);
    // Of the three contacts, Open is deleted and Closed is now private to Alice, so only Team
    // remains for Bob.
    EXPECT_EQ(names("bob"), (std::vector<std::string>{"Team"})) << "Closed went to range 0";
}

TEST_F(PhoneBookSharingTest, TheStandardGroupIsSeededOnceAndGroupsInUseStay) {
    // Reads the names of the groups this user can see, in answer order; a missing response gives
    // an empty list.
    const auto groups = [this](const std::string& user) {
        const auto answer = client().Get("/PHONEBOOKGROUP", headers[user]);
        return all(answer ? answer->body : "", "<groupName type=\"string\">([^<]*)</groupName>");
    };
    EXPECT_EQ(groups("alice"), std::vector<std::string>{"Standard"});
    EXPECT_EQ(groups("alice"), std::vector<std::string>{"Standard"}) << "seeded once";
    EXPECT_EQ(groups("bob"), std::vector<std::string>{"Standard"}) << "his own";
    const auto answer = client().Get("/PHONEBOOKGROUP", headers["alice"]);
    // Alice has a single group at this point, so the first key is the standard one. With no key in
    // the answer, at(0) throws and the test fails here.
    const std::string standard = all(answer->body, "<keyid>([^<]*)</keyid>").at(0);
    EXPECT_EQ(all(answer->body, "<noDelete type=\"integer\">(\\d)</noDelete>"), std::vector<std::string>{"1"});

    // Range 1 with Team as target shows the group to Bob but not to Carol.
    const std::string sales = post("alice", "/PHONEBOOKGROUP",
                                   "<PhoneGroupItem><shareRange>1</shareRange><shareTarget1>" + team +
                                       "</shareTarget1><groupName type=\"string\">Sales</groupName></PhoneGroupItem>");
    // Bob files a private contact in Alice's group. She cannot see that contact, yet it has to
    // keep her from deleting the group.
    const std::string filed = post("bob", "/PHONEBOOK", contact("Filed", 0, "", 0, sales));
    EXPECT_EQ(groups("bob"), (std::vector<std::string>{"Standard", "Sales"}));
    EXPECT_EQ(groups("carol"), std::vector<std::string>{"Standard"});

    struct Case {
        const char* what;
        const char* user;
        std::string key;
        int status;
        const char* code;
    };
    // Sales is in use during both attempts on it, yet Bob gets 403 and Alice 409: ownership
    // decides before use does. Both rows need the filed contact to exist still.
    const Case cases[] = {
        {"the standard group", "alice", standard, 403, "AccessDenied"},
        {"another's group", "bob", sales, 403, "AccessDenied"},
        {"a group still named by a contact", "alice", sales, 409, "GroupInUse"},
        {"unknown", "alice", "G999999999", 404, "NoSuchKey"},
    };
    for (const Case& c : cases) {
        const auto deleted = client().Delete("/PHONEBOOKGROUP/" + c.key, headers[c.user]);
        EXPECT_EQ(status(deleted), c.status) << c.what;
        EXPECT_NE(deleted->body.find(std::string("<Code>") + c.code + "</Code>"), std::string::npos) << c.what;
    }
    // The contact has to go first; after that the delete that just answered 409 succeeds, and the
    // group disappears from Bob's list too.
    EXPECT_EQ(status(client().Delete("/PHONEBOOK/" + filed, headers["bob"])), 200);
    EXPECT_EQ(status(client().Delete("/PHONEBOOKGROUP/" + sales, headers["alice"])), 200);
    EXPECT_EQ(groups("bob"), std::vector<std::string>{"Standard"});
}

}  // namespace
}  // namespace qvserver::testing
