/*
 * Runs the emulator with one small company and checks its chat rooms over HTTP. Rooms and posts
 * are put in place through the control paths, then read back as signed-in users see them: the CSV
 * room list, the access lists, a month's listing of posts and the body of one post. A post's name
 * and timestamp from the control answer lead to the later requests, since the month folder and the
 * key are built from them. One test also moves a room inside the server's store, so it relies on
 * the server living in the test's own process.
 */
#include "support/EmulatorFixture.h"

#include <nlohmann/json.hpp>

#include <ctime>

#include "server/ChatRooms.h"
#include "server/WirePaths.h"

namespace qvserver::testing {

namespace {

// An empty string in "chatRooms" makes the shared folder itself a room, and a name makes a room of
// that folder inside it: Team gives /Team and /Team/R. Sales has no such list and starts without
// rooms. Team must stay first, because a test takes it with shareFolders.front().
std::string chatConfigJson() {
    return R"({
      "applicationCredential": "0123456789abcdef01234",
      "passwordChangeIV": "0123456789ABCDEF",
      "companies": [{
        "code": "acme", "id": "K100",
        "users": [
          {"id": "ann", "name": "Ann", "password": "secret1"},
          {"id": "ben", "name": "Ben", "password": "secret2"}
        ],
        "shareFolders": [
          {"name": "Team", "owner": "ann", "members": ["ann", "ben"], "editors": ["ann"], "chatRooms": ["", "R"]},
          {"name": "Board", "owner": "ben", "members": ["ben"], "chatRooms": [""]},
          {"name": "Sales", "owner": "ann", "members": ["ann"]}
        ]
      }]
    })";
}

// The fields of a CSV answer's lines (no field here holds a quote or a line break).
std::vector<std::vector<std::string>> csvLines(const std::string& answer) {
    std::vector<std::vector<std::string>> lines;
    std::size_t start = 0;
    while (start < answer.size()) {
        const auto end = answer.find('\n', start);
        // Starting with one empty field means a line without commas still gives one field. The
        // line a,"b,c" gives the two fields a and b,c, as a quote only switches the comma's
        // meaning and is itself dropped.
        std::vector<std::string> fields(1);
        bool quoted = false;
        // When the last line has no line break, end is npos and the count is huge; substr cuts it
        // down to what is left.
        for (const char c : answer.substr(start, end - start)) {
            if (c == '"') {
                quoted = !quoted;
            } else if (c == ',' && !quoted) {
                fields.emplace_back();
            } else {
                fields.back().push_back(c);
            }
        }
        lines.push_back(fields);
        start = end == std::string::npos ? answer.size() : end + 1;
    }
    return lines;
}

// The path is the ninth of 23 fields. A line with another number of fields becomes "<fields>", so
// a changed format fails the comparison instead of reading past the end. Sorting frees the
// expected lists from the server's order.
std::vector<std::string> roomPaths(const std::string& answer) {
    std::vector<std::string> paths;
    for (const auto& fields : csvLines(answer)) paths.push_back(fields.size() == 23 ? fields[8] : "<fields>");
    std::sort(paths.begin(), paths.end());
    return paths;
}

// "yyyy/MM" of a server time, in local time as the server files posts.
std::string monthOf(const std::string& timestampMs) {
    const auto seconds = static_cast<std::time_t>(std::stoll(timestampMs) / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y/%m", &local);
    return text;
}

class ChatRoomsTest : public EmulatorTest {
protected:
    void SetUp() override { startServer(chatConfigJson()); }

    // Only "PUT" is sent as a PUT; every other method text goes out as a POST.
    httplib::Result control(const char* method, const std::string& what, const nlohmann::json& body) {
        const std::string path = std::string("/__control/") + what;
        return std::string(method) == "PUT" ? client().Put(path, body.dump(), "application/json")
                                            : client().Post(path, body.dump(), "application/json");
    }
};

}  // namespace

TEST_F(ChatRoomsTest, RoomListHoldsTheCallersRoomsWithTrashedOnesUnderTheirTrashPath) {
    // Neither North nor Q1 is in the configuration, so this request has to bring about the folders
    // as well as the room. Only Q1 may then be listed, not /Sales or /Sales/North.
    ASSERT_EQ(control("PUT", "chat-rooms", {{"path", "/Sales/North/Q1"}})->status, 200);
    const auto ann = signIn();
    const auto listed = client().Get("/CHATROOMLIST", ann);
    ASSERT_EQ(listed->status, 200);
    EXPECT_EQ(listed->get_header_value("Content-Type"), "text/csv; charset=UTF-8");
    EXPECT_EQ(roomPaths(listed->body), (std::vector<std::string>{"/Sales/North/Q1", "/Team", "/Team/R"}));
    // Board is ben's alone; a plain folder is no room.
    EXPECT_EQ(roomPaths(client().Get("/CHATROOMLIST", signIn("ben", "secret2"))->body),
              (std::vector<std::string>{"/Board", "/Team", "/Team/R"}));

    // The room R deleted: it lies in Team's trash, still a room.
    ObjectStore& store = server->store();
    const Company& company = server->config().companies.front();
    const StoredObject team = WirePaths::shareRootOf(store, company.id, company.shareFolders.front());
    // The move goes straight to the store and keeps the name R, so only the parent changes. Both
    // children are dereferenced unchecked: R and .Trash. must already exist in Team.
    store.move(store.child(team.id, "R")->id, store.child(team.id, ".Trash.")->id, "R");
    EXPECT_EQ(roomPaths(client().Get("/CHATROOMLIST", ann)->body),
              (std::vector<std::string>{"/Sales/North/Q1", "/Team", "/Team/.Trash./R"}));

    // In order: no leading slash, an unknown shared folder, a step to the parent, an empty
    // segment, and no folder at all.
    for (const char* bad : {"Team", "/Nowhere/R", "/Team/../x", "/Team//x", "/"}) {
        EXPECT_EQ(control("PUT", "chat-rooms", {{"path", bad}})->status, 400) << bad;
    }
}

TEST_F(ChatRoomsTest, RoomAccessListIsItsSharedFoldersOne) {
    const auto ann = signIn();
    // This answer is the yardstick: the room that is the folder itself and the room inside it must
    // both return it byte for byte.
    const std::string folder = client().Get("/ACL/SHAREFOLDER/Team", ann)->body;
    ASSERT_NE(folder.find("<user><id>ben</id><name>Ben</name><flg>0</flg></user>"), std::string::npos) << folder;
    EXPECT_EQ(client().Get("/ACL/Team", ann)->body, folder);
    EXPECT_EQ(client().Get("/ACL/Team/R", ann)->body, folder);
    EXPECT_EQ(client().Get("/ACL/Board", ann)->status, 410);  // not ann's
    EXPECT_EQ(client().Get("/ACL/Team/Missing", ann)->status, 404);
}

TEST_F(ChatRoomsTest, PeerPostIsListedAndReadAsAClientWroteIt) {
    // 300 units of text, the first two a surrogate pair: the name keeps the first 256 units.
    const std::string text = "\xF0\x9F\x98\x80" + std::string(297, 'p') + "\xE3\x81\x82";
    const auto made = control("POST", "chat-posts", {{"room", "/Team/R"}, {"user", "ben"}, {"text", text},
                                                     {"attach", "/SHAREFILE/Team/Plan, v2.pdf"}});
    ASSERT_EQ(made->status, 200) << made->body;
    const auto answer = nlohmann::json::parse(made->body);
    const std::string name = answer.at("name");
    const std::string month = monthOf(answer.at("timestamp"));
    EXPECT_EQ(answer.at("key").get<std::string>(), "/CHATPLAIN/Team/R/.CHAT./" + month + "/" + name);
    const std::string marker = name.substr(0, 36);
    EXPECT_TRUE(std::regex_match(marker, std::regex("chat[0-9A-F]{32}")));
    // The cut at 256 units leaves the pair and 254 of the 297 p's. The marker comes again as the
    // divider before the attachment's path, whose slashes, comma and space are percent-encoded.
    EXPECT_EQ(name, marker + "%F0%9F%98%80" + std::string(254, 'p') + marker + "%2FSHAREFILE%2FTeam%2FPlan%2C%20v2.pdf");

    const auto ann = signIn();
    const auto listed = client().Get("/CHATROOM/Team/R/.CHAT./" + month, ann);
    ASSERT_EQ(listed->status, 200);
    EXPECT_NE(listed->body.find("<resourcename>" + answer.at("key").get<std::string>() + "</resourcename>"),
              std::string::npos);
    EXPECT_NE(listed->body.find("<author>ben</author><authorname>Ben</authorname>"), std::string::npos);
    EXPECT_NE(listed->body.find("<timestamp>" + answer.at("timestamp").get<std::string>() + "</timestamp>"),
              std::string::npos);
    // The percent signs are part of the stored name. Each is sent as %25, so that decoding the
    // path gives the name back and not the characters it encodes.
    const auto body = client().Get("/SHAREFILE/Team/R/.CHAT./" + month + "/" + std::regex_replace(name, std::regex("%"), "%25"), ann);
    ASSERT_EQ(body->status, 200);
    // The body holds all 300 units, also the 44 that the name lost, and the attachment shows only
    // the last segment of its path.
    EXPECT_NE(body->body.find("<chatdetail><![CDATA[" + text + "]]></chatdetail><filename><![CDATA[Plan, v2.pdf]]>"),
              std::string::npos);

    // Two posts of one text at once are two posts.
    const auto first = control("POST", "chat-posts", {{"room", "/Team"}, {"user", "ann"}, {"text", "same"}});
    control("POST", "chat-posts", {{"room", "/Team"}, {"user", "ann"}, {"text", "same"}});
    const std::string teamMonth = monthOf(nlohmann::json::parse(first->body).at("timestamp"));
    const std::string team = client().Get("/CHATROOM/Team/.CHAT./" + teamMonth, ann)->body;
    std::size_t posts = 0;
    // Searching on from at + 1 steps past the match just counted.
    for (auto at = team.find("<Contents>"); at != std::string::npos; at = team.find("<Contents>", at + 1)) ++posts;
    EXPECT_EQ(posts, 2U);

    // Three refusals: a shared folder that is no room, a user the company does not have, and a
    // post without text.
    EXPECT_EQ(control("POST", "chat-posts", {{"room", "/Sales"}, {"user", "ann"}, {"text", "x"}})->status, 400);
    EXPECT_EQ(control("POST", "chat-posts", {{"room", "/Team"}, {"user", "zed"}, {"text", "x"}})->status, 400);
    EXPECT_EQ(control("POST", "chat-posts", {{"room", "/Team"}, {"user", "ann"}})->status, 400);
}

}  // namespace qvserver::testing
