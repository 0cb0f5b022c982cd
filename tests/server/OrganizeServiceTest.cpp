// The organisation service's department users: its own credential and header, unknown
// companies and folders, and the editors' suffix.
#include "support/EmulatorFixture.h"

#include "server/WirePaths.h"

#include <regex>
#include <string>
#include <vector>

namespace qvserver::testing {

namespace {

// One constant feeds both the served configuration and the request headers, so the accepted value
// cannot differ between the two.
constexpr const char* kDepartmentListCredential = "00112233445566778899aabbccddeeff00112233";

// The raw string is split in two around the credential. Alice owns Team but is listed neither
// among its members nor its editors, so whatever the answers say of her there comes from ownership
// alone. She is also the only user with a userKey.
std::string organizeConfig() {
    return std::string(R"({
      "applicationCredential": "0123456789abcdef01234",
      "passwordChangeIV": "0123456789ABCDEF",
      "departmentListCredential": ")") + kDepartmentListCredential + R"(",
      "companies": [{
        "code": "acme", "id": "K100",
        "users": [
          {"id": "alice", "name": "Alice", "password": "pw-alice", "userKey": "UK-A"},
          {"id": "bob", "name": "Bob", "password": "pw-bob"},
          {"id": "carol", "name": "Carol", "password": "pw-carol"}
        ],
        "shareFolders": [{"name": "Team", "owner": "alice", "members": ["bob", "carol"], "editors": ["bob"]}]
      }]
    })";
}

// Gives the first capture group of each match in text order, so a pattern needs a group: without
// one each match yields an empty string. No match gives an empty vector.
std::vector<std::string> matchesOf(const std::string& text, const std::string& pattern) {
    std::vector<std::string> out;
    const std::regex expression(pattern);
    for (std::sregex_iterator it(text.begin(), text.end(), expression), end; it != end; ++it) out.push_back((*it)[1]);
    return out;
}

class OrganizeServiceTest : public EmulatorTest {
protected:
    // The server has to run before its configuration and store can be read. The folder's id is
    // looked up because the configuration names the folder without one; front() relies on at least
    // one company and one folder being configured.
    void SetUp() override {
        startServer(organizeConfig());
        const auto& company = server->config().companies.front();
        team = WirePaths::shareRootOf(server->store(), company.id, company.shareFolders.front()).id;
    }
    // The result is false when no response arrived, so it must be tested before it is
    // dereferenced.
    httplib::Result ask(const std::string& path, const httplib::Headers& headers) { return client().Get(path, headers); }
    static httplib::Headers good() { return {{"Authorization", kDepartmentListCredential}, {"Organize-Type", "SVACE-YXXDVL"}}; }

    std::string team;
};

TEST_F(OrganizeServiceTest, TheMembersComeWithTheirMembershipsAndTheEditorsSuffix) {
    const auto answer = ask("/Quorvane/MoxServlet/Manager/Organize/K100/" + team, good());
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << answer->body;
    EXPECT_NE(answer->body.find("xmlns=\"http://s3.quorvane.local/doc/2006-03-01/\""), std::string::npos);
    // The user_id must follow the opening ResultInfo directly, which keeps the ids inside
    // ResultGroupInfo out of this list.
    EXPECT_EQ(matchesOf(answer->body, "<ResultInfo><user_id>([^<]*)</user_id>"),
              (std::vector<std::string>{"alice", "bob", "carol"}))
        << "the owner first";
    EXPECT_EQ(matchesOf(answer->body, "<user_nm>([^<]*)</user_nm>"), (std::vector<std::string>{"Alice", "Bob", "Carol"}));
    // Alice comes first, so front() is her key.
    EXPECT_EQ(matchesOf(answer->body, "<user_key>([^<]*)</user_key>").front(), "UK-A");
    // The suffix goes to the owner as well as to the listed editor: alice gets it although editors
    // holds only bob, while carol, a plain member, keeps her bare id.
    EXPECT_EQ(matchesOf(answer->body, "<ResultGroupInfo><user_id>([^<]*)</user_id>"),
              (std::vector<std::string>{"alice|editor", "bob|editor", "carol"}));
}

TEST_F(OrganizeServiceTest, TheCredentialTheHeaderAndTheNamesDecide) {
    struct Case {
        const char* what;
        std::string path;
        httplib::Headers headers;
        int status;
        const char* code;
    };
    const std::string base = "/Quorvane/MoxServlet/Manager/Organize/";
    // Each row departs from the good request in one respect, so its status can be put down to
    // that. A wrong or absent credential gives 401, a missing type header beside a valid
    // credential gives 400, and names that lead nowhere give 404.
    const std::vector<Case> cases{
        {"another credential", base + "K100/" + team,
         {{"Authorization", "ffffffffffffffffffffffffffffffffffffffff"}, {"Organize-Type", "SVACE-YXXDVL"}}, 401,
         "InvalidApplication"},
        {"no credential", base + "K100/" + team, {{"Organize-Type", "SVACE-YXXDVL"}}, 401, "InvalidApplication"},
        {"no type header", base + "K100/" + team, {{"Authorization", kDepartmentListCredential}}, 400, "InvalidArgument"},
        {"unknown company", base + "K999/" + team, good(), 404, "NoSuchKey"},
        {"unknown folder", base + "K100/F404", good(), 404, "NoSuchKey"},
        {"a path too deep", base + "K100/" + team + "/x", good(), 404, "NoSuchKey"},
    };
    // A missing response ends the test before the dereference, while a wrong status or code is
    // recorded and the remaining rows still run.
    for (const Case& row : cases) {
        const auto answer = ask(row.path, row.headers);
        ASSERT_TRUE(answer) << row.what;
        EXPECT_EQ(answer->status, row.status) << row.what;
        EXPECT_NE(answer->body.find(std::string("<Code>") + row.code + "</Code>"), std::string::npos)
            << row.what << ": " << answer->body;
    }
}

}  // namespace
}  // namespace qvserver::testing
