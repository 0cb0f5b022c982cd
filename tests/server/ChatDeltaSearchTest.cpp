// The chat month's delta (changes since the last access time, deletion entries) and the chat
// search, over HTTP against the emulator, with the access time on a fixed clock.

#include "support/EmulatorFixture.h"

#include "server/ChatDelta.h"
#include "server/WirePaths.h"

#include <fstream>

namespace qvserver::testing {

namespace {

// The base time; tests write post and access times as small offsets from it.
constexpr int64_t kT0 = 1'780'000'000'000;

// Builds the room's folders down to one month and keeps a clock that tests move by hand. Posts are
// put straight into the store with chosen times, while listings, deletions and searches go over
// HTTP.
class ChatDeltaSearchTest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        // The clock reads the member on each call, so assigning nowMs takes effect with the next
        // request.
        server->activityLog().setClock([this] { return nowMs; });
        headers = signIn();
        const auto team = WirePaths::shareRootOf(server->store(), "K100", server->config().companies.front().shareFolders.front());
        auto chat = server->store().makeFolder(team.id, ".CHAT.", meta(0));
        auto year = server->store().makeFolder(chat.id, "2026", meta(0));
        month = server->store().makeFolder(year.id, "05", meta(0)).id;
    }
    // Creation and modification get the same time, and the one name given fills the owner and
    // author fields alike.
    static StoredObject meta(int64_t modifiedMs, const std::string& owner = "ann") {
        StoredObject stored;
        stored.owner = stored.author = stored.ownername = stored.authorname = owner;
        stored.createdMs = stored.modifiedMs = modifiedMs;
        return stored;
    }
    // The content is written to a staging file first because the store takes a path. The counter
    // gives each post its own staging file, and an empty folder id means the fixture's month.
    void post(const std::string& name, int64_t modifiedMs, const std::string& folderId = {}) {
        const auto source = server->store().stagingDir() / ("post-" + std::to_string(++posts));
        std::ofstream(source, std::ios::binary) << "body";
        server->store().putFile(folderId.empty() ? month : folderId, name, source, meta(modifiedMs));
    }
    // No value sends no header and asks for the whole month. An empty string does send the header,
    // which the server refuses, so the two must stay distinct.
    httplib::Result list(const std::optional<std::string>& since) {
        auto sent = headers;
        if (since) sent.emplace("x-xqs-last-access-time", *since);
        return client().Get("/CHATROOM/Team/.CHAT./2026/05", sent);
    }
    static std::vector<std::string> names(const std::string& listing) {
        std::vector<std::string> out;
        const std::regex pattern("<Contents><Name>([^<]*)</Name>");
        for (std::sregex_iterator it(listing.begin(), listing.end(), pattern), end; it != end; ++it) {
            out.push_back((*it)[1].str());
        }
        return out;
    }
    // The CSV's names (third field) of a search.
    std::vector<std::string> hits(const std::string& target) {
        const auto answer = client().Get(target, headers);
        EXPECT_TRUE(answer && answer->status == 200) << target << " " << (answer ? answer->status : 0);
        std::vector<std::string> out;
        if (!answer) return out;
        std::istringstream lines(answer->body);
        for (std::string line; std::getline(lines, line);) {
            // Fields: editpermission, "the quoted date, with its comma", name, …
            const size_t dateEnd = line.find("\",", line.find(",\"") + 2);
            const size_t nameStart = dateEnd == std::string::npos ? std::string::npos : dateEnd + 2;
            if (nameStart != std::string::npos) out.push_back(line.substr(nameStart, line.find(',', nameStart) - nameStart));
        }
        // Sorting keeps the expectations independent of the order in which the server finds the
        // posts.
        std::sort(out.begin(), out.end());
        return out;
    }

    int64_t nowMs = kT0;
    httplib::Headers headers;
    std::string month;
    int posts = 0;
};

TEST_F(ChatDeltaSearchTest, DeltaListsPostsChangedSinceTheTimeAndTheDeletionsSinceThen) {
    // The three times lie just before, exactly at and well before the access time used below, to
    // pin down the edge.
    post("chatOld", kT0 - 1);
    post("chatSame", kT0);
    post("chatGone", kT0 - 5);
    const auto whole = list(std::nullopt);
    ASSERT_EQ(whole->status, 200);
    // Without an access time, posts are listed whatever their age. The answer's access time is the
    // value a client sends with its next request.
    EXPECT_EQ(names(whole->body), (std::vector<std::string>{"chatGone", "chatOld", "chatSame"}));
    EXPECT_EQ(whole->get_header_value("x-xqs-access-time"), std::to_string(kT0));

    // The deletion is recorded at the server's clock, here kT0 + 10, and not at the post's own
    // time.
    nowMs = kT0 + 10;
    const auto deleted = client().Delete("/CHATPLAIN/Team/.CHAT./2026/05/chatGone", headers);
    ASSERT_EQ(deleted->status / 100, 2);
    post("chatNew", kT0 + 20);
    nowMs = kT0 + 30;

    // The limit is inclusive: chatSame at kT0 is listed and chatOld at kT0 - 1 is not. The deleted
    // post returns as an entry whose name is a fixed prefix and its path.
    const auto delta = list(std::to_string(kT0));
    ASSERT_EQ(delta->status, 200);
    EXPECT_EQ(names(delta->body),
              (std::vector<std::string>{"chatNew", "chatSame", "DELETEED_RESNAME_CHATPLAIN_Team/.CHAT./2026/05/chatGone"}));
    EXPECT_NE(delta->body.find("<resourcename>/CHATPLAIN/Team/.CHAT./2026/05/chatGone</resourcename>"), std::string::npos);
    EXPECT_EQ(delta->get_header_value("x-xqs-access-time"), std::to_string(kT0 + 30));
    // After the deletion: only what changed later.
    EXPECT_EQ(names(list(std::to_string(kT0 + 11))->body), std::vector<std::string>{"chatNew"});
    // One past the newest change at kT0 + 20, nothing is left to report.
    EXPECT_TRUE(names(list(std::to_string(kT0 + 21))->body).empty());
}

TEST_F(ChatDeltaSearchTest, AccessTimeThatIsNoNumberIsRefused) {
    // "12x", "1.5" and "0x10" begin with digits, so a parser that stopped at the first odd
    // character would accept them. The whole value has to be a number.
    for (const std::string since : {"", "abc", "12x", "1.5", "0x10"}) {
        const auto answer = list(since);
        EXPECT_EQ(answer->status, 400) << "'" << since << "'";
        EXPECT_NE(answer->body.find("<Code>InvalidArgument</Code>"), std::string::npos);
    }
}

TEST_F(ChatDeltaSearchTest, TheLastTenThousandDeletionsAreRemembered) {
    ChatDelta delta;
    // The loop runs one time more than the limit, so p0 is pushed out by the last entry.
    for (size_t n = 0; n <= ChatDelta::kRemembered; ++n) {
        delta.noteDeleted("f", "/CHATPLAIN/Team/.CHAT./2026/05/p" + std::to_string(n), static_cast<int64_t>(n));
    }
    // Time 0 takes in p0 as well, so its absence from the result comes from the limit and not from
    // the time. Entries come oldest first, which puts p1 in front.
    const auto entries = delta.deletedSince("f", 0);
    ASSERT_EQ(entries.size(), ChatDelta::kRemembered);
    EXPECT_EQ(entries.front().front().second, "DELETEED_RESNAME_CHATPLAIN_Team/.CHAT./2026/05/p1");
    EXPECT_TRUE(delta.deletedSince("other", 0).empty());
}

TEST_F(ChatDeltaSearchTest, SearchFindsPostNamesHoldingTheEscapedTextIgnoringCase) {
    const std::string meeting = "chat%E4%BC%9A%E8%AD%B0chat";  // "会議" as a post name carries it
    post("chatPlan%20Bchat", kT0);
    post("chatother", kT0);
    post(meeting, kT0);
    // April is a sibling of the fixture's month, which lets one search span two months and another
    // stay in one.
    auto april = server->store().makeFolder(server->store().get(month)->parentId, "04", meta(0));
    post("chatold plans", kT0, april.id);

    // A search from the room goes down through years and months. The match ignores case and may
    // fall anywhere in the stored name, which keeps its escapes.
    EXPECT_EQ(hits("/CHATSEARCH/Team/.CHAT.?filename=plan"),
              (std::vector<std::string>{"chatPlan%20Bchat", "chatold plans"}));
    EXPECT_EQ(hits("/CHATSEARCH/Team/.CHAT./2026/05?filename=PLAN"), std::vector<std::string>{"chatPlan%20Bchat"});
    // The client escapes the escaped text once more: decoded once, it meets the name.
    EXPECT_EQ(hits("/CHATSEARCH/Team/.CHAT.?filename=%25e4%25bc%259a"), std::vector<std::string>{meeting});
    // Folders are never hits; the key is the post's.
    EXPECT_TRUE(hits("/CHATSEARCH/Team/.CHAT.?filename=05").empty());
    // The hit is a post of the month searched, and its line must carry the full path by which it
    // can be fetched.
    const auto answer = client().Get("/CHATSEARCH/Team/.CHAT./2026/05?filename=other", headers);
    EXPECT_NE(answer->body.find("/CHATPLAIN/Team/.CHAT./2026/05/chatother"), std::string::npos);
}

TEST_F(ChatDeltaSearchTest, SearchOfARoomWithoutPostsAnswersNoLinesAndOtherPathsAreMissing) {
    // The helper also requires status 200 here: a month of the room that does not exist yet is an
    // empty result, not an error.
    EXPECT_TRUE(hits("/CHATSEARCH/Team/.CHAT./2025/01?filename=a").empty());
    // As listings answer them: a shared folder of that name the user is not in, a missing room.
    EXPECT_EQ(client().Get("/CHATSEARCH/Nowhere/.CHAT.?filename=a", headers)->status, 410);
    EXPECT_EQ(client().Get("/CHATSEARCH/Team/Nowhere/.CHAT.?filename=a", headers)->status, 404);
    EXPECT_EQ(client().Get("/CHATSEARCH/Team?filename=a", headers)->status, 404);
    // The room's folder name has to match whole; one extra character makes it a different, missing
    // folder.
    EXPECT_EQ(client().Get("/CHATSEARCH/Team/.CHAT.x?filename=a", headers)->status, 404);
}

TEST_F(ChatDeltaSearchTest, TheLogNamesTheSearchedTextAsSentAndNoOtherQuery) {
    // The callback shares ownership of the lines and the mutex because the fixture's server
    // outlives this test body and may still log after its locals are gone.
    auto lines = std::make_shared<std::vector<std::string>>();
    auto linesMutex = std::make_shared<std::mutex>();
    ServerOptions options;
    options.log = [lines, linesMutex](const std::string& line) {
        std::lock_guard hold(*linesMutex);
        lines->push_back(line);
    };
    startServer(testConfigJson(), options);
    // The restarted server needs a sign-in of its own, and that request makes the first of the
    // three lines expected below.
    headers = signIn();
    (void)client().Get("/CHATSEARCH/Team/.CHAT.?x=1&filename=plan%2520b", headers);
    (void)client().Get("/SEARCH?filename=secret", headers);
    std::lock_guard hold(*linesMutex);
    ASSERT_EQ(lines->size(), 3u);
    // The x parameter is left out and the text stays undecoded: "%2520" appears exactly as sent.
    EXPECT_TRUE((*lines)[1].starts_with("GET /CHATSEARCH/Team/.CHAT.?filename=plan%2520b ")) << (*lines)[1];
    // Another path with a parameter of the same name is logged without any query.
    EXPECT_TRUE((*lines)[2].starts_with("GET /SEARCH ")) << (*lines)[2];
}

}  // namespace
}  // namespace qvserver::testing
