// The three searches of the facade against quorvane-server in process: the search paths and
// queries they send, the hits they keep and in which order, the chat hits as memo records,
// and what a failure leaves in the caller's list. The memo and chat searches have no server
// family yet: fault rules answer them with CSV the way the server answers a folder search.
#include "support/FacadeEmulatorTest.h"

#include "storage/schedule/CalendarLogMemoInfo.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/TimeZone.h"

#include <memory>
#include <string>
#include <vector>

namespace qv {
namespace {

using Text = CalendarLogInfo::Text;

// "chat" and 32 hexadecimal digits: the marker a chat post's name begins with.
constexpr const char* kMarker = "chat0123456789ABCDEF0123456789ABCDEF";

// One search hit in the server's CSV form (23 fields).
std::string csvLine(const std::string& name, const std::string& key, int64_t size = 2048,
                    const std::string& modified = "Mon, 14 Dec 2026 09:30:00 GMT") {
    // The modification date stands in quotes because it holds a comma of its own. The name and the
    // key go in bare, so a comma in either would shift the fields after it. Fourteen fields are
    // written out, up to the 0 behind the key, and the nine commas that follow add the empty ones:
    // 14 + 9 = 23.
    return "1," + std::string("\"") + modified + "\"," + name + "," + std::to_string(size) +
           ",file,ann,Ann,\"" + modified + "\",/x/" + name + ",ann,Ann,1797240600000," + key +
           ",0,,,,,,,,,\n";
}

class StorageSearchTest : public test::FacadeEmulatorTest {
protected:
    void SetUp() override {
        FacadeEmulatorTest::SetUp();
        // The chat test expects 09:30:00 in the display time of a hit dated 09:30:00 GMT. With UTC
        // as the default zone the two agree wherever the test runs.
        pf::TimeZone::setDefault("UTC");
    }
    void TearDown() override {
        pf::TimeZone::resetDefault();
        FacadeEmulatorTest::TearDown();
    }

    void answer(const std::string& pathPattern, int status, const std::string& body) {
        // Earlier rules go first, so that the new one alone decides. The failure test depends on
        // this when it turns the 500 for /SEARCH* into a 200 on the same pattern.
        server->faults().clear();
        qvserver::FaultRule rule;
        rule.method = "GET";
        rule.pathPattern = pathPattern;
        rule.status = status;
        rule.body = body;
        server->faults().add(rule);
    }
    // The placeholder keeps back() away from an empty list and gives a failed comparison something
    // readable to show.
    std::string lastTarget() const { return targets().empty() ? "(none)" : targets().back(); }
};

TEST_F(StorageSearchTest, EachSearchSendsItsPathQueryAndVersion) {
    enum class Kind { folder, author, binder, chat };
    struct Case {
        Kind kind;
        std::string folder, keyword, target, version;
    };
    // The root picks the search path: /FOLDER becomes /SEARCH, /SHAREFOLDER becomes /SHARESEARCH,
    // /MEMOCAT becomes /MEMOSEARCH and /CHATROOM becomes /CHATSEARCH, with the rest of the folder
    // kept behind it. Keywords are percent-encoded, but one that is already encoded is not encoded
    // twice: "a b" and "a%20b" both send a%20b, while the lone sign in "100%" becomes %25. A
    // shared binder still carries version 2.0, a shared chat folder carries none.
    const std::vector<Case> cases = {
        {Kind::folder, "/FOLDER/Projects", "report", "GET /SEARCH/Projects?filename=report", "<none>"},
        {Kind::author, "/FOLDER/Projects", "report", "GET /SEARCH/Projects?authname=report", "<none>"},
        {Kind::folder, "/FOLDER", "a b", "GET /SEARCH?filename=a%20b", "<none>"},
        {Kind::folder, "/SHAREFOLDER/Team", "a&b=c", "GET /SHARESEARCH/Team?filename=a%26b%3Dc", "<none>"},
        {Kind::folder, "/FOLDER", "#top", "GET /SEARCH?filename=%23top", "<none>"},
        {Kind::folder, "/FOLDER", "100%", "GET /SEARCH?filename=100%25", "<none>"},
        {Kind::folder, "/FOLDER", "報告", "GET /SEARCH?filename=%E5%A0%B1%E5%91%8A", "<none>"},
        {Kind::folder, "/FOLDER", "a%20b", "GET /SEARCH?filename=a%20b", "<none>"},
        {Kind::folder, "/FOLDER", "%E5%A0%B1", "GET /SEARCH?filename=%E5%A0%B1", "<none>"},
        {Kind::binder, "/MEMOCAT", "a b", "GET /MEMOSEARCH?filename=a%20b", "2.0"},
        {Kind::binder, "/SHAREFOLDER/Team/.MEMO.", "a&#%", "GET /SHARESEARCH/Team/.MEMO.?filename=a%26%23%25", "2.0"},
        {Kind::chat, "/CHATROOM/r1", "hi there", "GET /CHATSEARCH/r1?filename=hi%20there", "2.1"},
        {Kind::chat, "/SHAREFOLDER/Team/.CHAT.", "x", "GET /SHARESEARCH/Team/.CHAT.?filename=x", "<none>"},
    };
    for (const auto& c : cases) {
        answer("*SEARCH*", 200, "");
        // With the recorder emptied for each case, the loose "/" in the header check below cannot
        // pick up a request of an earlier case.
        server->recorder().clear();
        FileInfoList files;
        StorageSearch::LogList posts;
        int64_t result = 0;
        switch (c.kind) {
            // The third argument chooses the query parameter: true asks by filename, false by
            // authname.
            case Kind::folder: result = StorageServiceLogic::searchFolder(c.folder, c.keyword, true, files); break;
            case Kind::author: result = StorageServiceLogic::searchFolder(c.folder, c.keyword, false, files); break;
            // Binders are searched by name whatever the switch says.
            case Kind::binder: result = StorageServiceLogic::searchBinderFolder(c.folder, c.keyword, false, files); break;
            case Kind::chat: result = StorageServiceLogic::searchChatFolder(c.folder, c.keyword, posts); break;
        }
        // An empty answer with status 200 counts as success, so 1 is expected although there are
        // no hits.
        EXPECT_EQ(result, 1) << c.target;
        EXPECT_EQ(lastTarget(), c.target);
        EXPECT_EQ(header("/", "x-xqs-api-version"), c.version) << c.target;
    }
}

// Each search refuses a folder of another family with result 2 before a request is made: the
// folder search turns down /MEMOCAT, the binder and chat searches turn down /FOLDER.
TEST_F(StorageSearchTest, AFolderOutsideTheSearchsRootsSendsNothing) {
    // One record is put in beforehand, so that a size of 1 afterwards shows the refusal did not
    // empty the list.
    FileInfoList files{std::make_shared<fileInformation>()};
    StorageSearch::LogList posts;
    EXPECT_EQ(StorageServiceLogic::searchFolder("/MEMOCAT/x", "a", true, files), 2);
    EXPECT_EQ(StorageServiceLogic::searchBinderFolder("/FOLDER/x", "a", true, files), 2);
    EXPECT_EQ(StorageServiceLogic::searchChatFolder("/FOLDER/x", "a", posts), 2);
    EXPECT_EQ(files.size(), 1u);
    EXPECT_TRUE(targets().empty());
}

TEST_F(StorageSearchTest, FolderHitsLeaveOutTheStoresAndWhatLiesDeepInTheTrash) {
    const auto projects = folder("", "Projects");
    file(projects.id, "report.pdf");
    file(projects.id, "Alpha.txt");
    folder(projects.id, "beta");
    file(folder("", ".MEMO.").id, "m.txt");
    file(folder(folder("", ".CHAT.").id, "room").id, "c.txt");
    // The trash is looked up, not created, so the store must already have it when the test starts.
    const auto trash = *server->store().child(myRoot().id, ".Trash.");
    file(trash.id, "gone.txt");
    const auto old = folder(trash.id, "OldDir");
    file(old.id, "deep.txt");
    folder(old.id, "Sub");
    file(folder("", "BackupFolder").id, ".SyncCtrl");

    // The record put in here is absent from the expected rows: a successful search replaces the
    // list and does not append to it.
    FileInfoList hits{std::make_shared<fileInformation>()};
    ASSERT_EQ(StorageServiceLogic::searchFolder("/FOLDER", "", true, hits), 1);
    // Folders come before files, and each group runs in descending name order without regard to
    // case. That is why beta stands between Memo and BackupFolder; a comparison by bytes would put
    // its small letter ahead of Recorder. Names such as Recorder and Photos are not made above but
    // belong to the store's starting content.
    EXPECT_EQ(rows(hits), (std::vector<std::string>{"Recorder/:15", "Projects/:15", "Photos/:15", "OldDir/:15",
                                                    "Memo/:15", "beta/:15", "BackupFolder/:15", ".Trash./:15",
                                                    ".Favorite./:15", "report.pdf:8", "gone.txt:5", "Alpha.txt:5"}));
}

TEST_F(StorageSearchTest, BinderHitsAreMemoFilesInTheServersOrder) {
    // The picture sits between the two memos, so dropping it must leave the memos in the order
    // they were sent.
    answer("/MEMOSEARCH*", 200,
           csvLine("memZ.txt", "/FILE/1/memZ.txt") + csvLine("photo.jpg", "/FILE/2/photo.jpg") +
               csvLine("memA.txt", "/FILE/3/memA.txt"));
    FileInfoList hits;
    ASSERT_EQ(StorageServiceLogic::searchBinderFolder("/MEMOCAT", "m", true, hits), 1);
    EXPECT_EQ(rows(hits), (std::vector<std::string>{"memZ.txt:5", "memA.txt:5"}));
    for (const auto& hit : hits) EXPECT_EQ(hit->canEdit, 1);
}

TEST_F(StorageSearchTest, ChatHitsBecomeMemoRecordsSplitAtTheirMarker) {
    const std::string marker = kMarker;
    // Four hits go in and three records come out, because memo.txt does not begin with "chat". The
    // first name is marker, encoded title, marker, encoded path, and both parts are decoded:
    // %2FCHATROOM%2Fr1%2Fpost.txt gives /CHATROOM/r1/post.txt. The third has a single marker, the
    // fourth is too short to hold one; both are kept, but without a title or a path.
    answer("/CHATSEARCH*", 200,
           csvLine(marker + "%E4%BC%9A%E8%AD%B0" + marker + "%2FCHATROOM%2Fr1%2Fpost.txt", "/FILE/1/post") +
               csvLine("memo.txt", "/FILE/2/memo.txt") + csvLine(marker + "only-once", "/FILE/3/once", 100) +
               csvLine("chat-short", "/FILE/4/short", 5, "not a date"));
    StorageSearch::LogList posts;
    ASSERT_EQ(StorageServiceLogic::searchChatFolder("/CHATROOM/r1", "x", posts), 1);
    ASSERT_EQ(posts.size(), 3u);

    const auto first = std::dynamic_pointer_cast<CalendarLogMemoInfo>(posts[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->logType, 5);
    EXPECT_EQ(first->fileName, Text("会議"));
    EXPECT_EQ(first->selectFilePath, Text("/CHATROOM/r1/post.txt"));
    // The display time joins the modification date and the size with four spaces. 2048 bytes are
    // shown as 2.0 KB, the 100 bytes of the next record as plain bytes.
    EXPECT_EQ(first->displayTime, Text("2026-12-14 09:30:00    2.0 KB"));
    EXPECT_EQ(first->fileSize, 2048);
    EXPECT_EQ(first->resourcename, Text("/FILE/1/post"));
    EXPECT_EQ(first->canedit, 1);
    EXPECT_EQ(first->editpermission(), 1);
    EXPECT_EQ(first->author, Text("ann"));
    // The record also carries the file hit it was made from, with the edit right set there too.
    ASSERT_TRUE(first->fileInfo);
    EXPECT_EQ(first->fileInfo->canEdit, 1);

    const auto once = std::dynamic_pointer_cast<CalendarLogMemoInfo>(posts[1]);
    EXPECT_EQ(once->displayTime, Text("2026-12-14 09:30:00    100 B"));
    EXPECT_FALSE(once->fileName);
    EXPECT_FALSE(once->selectFilePath);

    const auto shortName = std::dynamic_pointer_cast<CalendarLogMemoInfo>(posts[2]);
    EXPECT_FALSE(shortName->fileName);
    EXPECT_FALSE(shortName->displayTime) << "no time without a readable modification date";
}

TEST_F(StorageSearchTest, AFailedSearchKeepsTheListAndASuccessWithoutHitsEmptiesIt) {
    const auto kept = std::make_shared<fileInformation>();
    FileInfoList files{kept};
    answer("/SEARCH*", 500, "<Error><Code>InternalError</Code></Error>");
    EXPECT_EQ(StorageServiceLogic::searchFolder("/FOLDER", "a", true, files), 19);
    // Shared pointers compare by address, so this asks for the very same record and not just an
    // equal one.
    EXPECT_EQ(files, FileInfoList{kept});
    EXPECT_EQ(alertText(), "(none)");

    // Without a network the search returns 3 and shows an alert, whereas the server error above
    // gave 19 and stayed silent. The caller's list survives both.
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    StorageSearch::LogList posts{std::make_shared<CalendarLogMemoInfo>()};
    EXPECT_EQ(StorageServiceLogic::searchChatFolder("/CHATROOM/r1", "a", posts), 3);
    EXPECT_EQ(posts.size(), 1u);
    EXPECT_EQ(alertText(), "Network Error / Can't connect to network.");
    // The forced status must be lifted before the last search, which needs the network again.
    pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);

    answer("/SEARCH*", 200, "");
    EXPECT_EQ(StorageServiceLogic::searchFolder("/FOLDER", "a", true, files), 1);
    EXPECT_TRUE(files.empty());
}

}  // namespace
}  // namespace qv
