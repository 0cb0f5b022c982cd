/*
 * Checks which entries the server's log returns for one day. Entries are added straight to the log
 * object, then read over HTTP by a signed-in user, and only their names are compared. The day in
 * the path, the families to leave out and the maximum number each narrow the answer, and another
 * user's entry must not appear.
 */
#include "support/EmulatorFixture.h"

#include "server/ActivityLog.h"

#include <regex>
#include <string>
#include <vector>

namespace qvserver::testing {

namespace {

// Mon, 14 Dec 2026 09:30:00 GMT.
constexpr int64_t kDayMs = 1797240600000;

// Collects the name of each log element in answer order. The lazy match stops at the nearest name,
// so two neighbouring elements are not merged into one hit.
std::vector<std::string> loggedNames(const std::string& answer) {
    std::vector<std::string> out;
    const std::regex pattern("<Log>.*?<Name>([^<]*)</Name>");
    for (std::sregex_iterator it(answer.begin(), answer.end(), pattern), end; it != end; ++it) {
        out.push_back((*it)[1].str());
    }
    return out;
}

}  // namespace

TEST_F(EmulatorTest, TheActivityLogAnswersADayByFamilyAndKeepsTheLatest) {
    const auto headers = signIn();
    auto& log = server->activityLog();
    log.add("K100", "ann", {kDayMs, "", {{"Type", "file"}, {"act", "upload"}, {"Name", "first"}}});
    log.add("K100", "ann", {kDayMs, "get", {{"Type", "file"}, {"act", "download"}, {"Name", "read"}}});
    // The second value is the family that "except" filters by. Here it is "chat" although the type
    // is "file", so the two are independent.
    log.add("K100", "ann", {kDayMs, "chat", {{"Type", "file"}, {"act", "upload"}, {"Name", "post"}}});
    // One second later than the rest, which makes it the entry that max=1 keeps.
    log.add("K100", "ann", {kDayMs + 1000, "", {{"Type", "schedule"}, {"act", "add"}, {"Name", "last"}}});
    log.add("K100", "ann", {kDayMs + 86400000, "", {{"Type", "file"}, {"act", "del"}, {"Name", "tomorrow"}}});
    log.add("K100", "ben", {kDayMs, "", {{"Type", "file"}, {"act", "upload"}, {"Name", "bens"}}});

    struct Case {
        std::string target;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"/LOG/2026/12/14", {"first", "read", "post", "last"}},
        {"/LOG/2026/12/14?except=get%7Cchat", {"first", "last"}},
        {"/LOG/2026/12/14?except=get|local|binder|chat&max=1", {"last"}},
        {"/LOG/2026/12/14?max=0", {}},
        {"/LOG/2026/12/15", {"tomorrow"}},
    };
    for (const auto& c : cases) {
        const auto result = client().Get(c.target, headers);
        ASSERT_TRUE(result) << c.target;
        EXPECT_EQ(result->status, 200) << c.target;
        EXPECT_EQ(loggedNames(result->body), c.names) << c.target;
    }
    // A month 13 and a path without a day are answered as missing, not as an empty day.
    for (const std::string target : {"/LOG/2026/13/01", "/LOG/2026/12"}) {
        const auto result = client().Get(target, headers);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 404) << target;
    }
}

}  // namespace qvserver::testing
