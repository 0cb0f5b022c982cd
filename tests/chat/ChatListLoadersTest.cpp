// The chat lists' loaders against the emulator: a room's month of posts, the refresh since the
// last access time, the order of messages and the binder records' date text.

#include "chat/ChatListLoaders.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TimeZone.h"
#include "server/ServerConfig.h"
#include "server/WireText.h"
#include "server/XmlAnswers.h"
#include "storage/schedule/BinderLogDirectoryInfo.h"
#include "storage/schedule/CalendarLogMemoInfo.h"
#include "support/FacadeEmulatorTest.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// Calls the static chat list loaders directly, without a screen, on posts put into the emulator's
// store or on canned listings. The loaders share one piece of state, the last request time in the
// hub: loading a month stores the access time the server sends, and the refresh sends it back and
// answers nothing without it. The order of calls therefore matters wherever a refresh is tested.
// Dates depend on the default time zone, which is set to Tokyo before the server starts.
const std::string kMarker = "chat0123456789ABCDEF0123456789ABCDEF";
// 2026-05-28 20:26:40 UTC, the fixture's time of every stored object.
constexpr int64_t kStoredMs = 1'780'000'000'000;

// The second marker is there even without an attachment, so the name always has the form marker,
// text, marker, path. Text and path must already be percent-escaped by the caller.
std::string postName(const std::string& escapedText, const std::string& escapedPath = "") {
    return kMarker + escapedText + kMarker + escapedPath;
}

class ChatListLoadersTest : public FacadeEmulatorTest {
protected:
    void SetUp() override {
        // The default zone applies to the whole process and decides both the month folder and the
        // displayed hours, so it is set before the base class sets up.
        ASSERT_TRUE(pf::TimeZone::setDefault("Asia/Tokyo"));
        FacadeEmulatorTest::SetUp();
        team = qvserver::WirePaths::shareRootOf(server->store(), "K100", server->config().companies.front().shareFolders.front());
    }

    // The month folder "Team/.CHAT./2026/05" (the stored time in Tokyo).
    std::string monthFolder() {
        auto store = folder(team.id, ".CHAT.");
        store = folder(store.id, "2026");
        return folder(store.id, "05").id;
    }

    // A listing answer as the server writes it, for entries it would make itself.
    std::string listingOf(const std::vector<std::pair<std::string, std::string>>& nameAndKey) {
        // Name and key are free, so a test can list entries that no file in the store stands for,
        // such as a deleted post. All other fields are the same for each entry, including the
        // time.
        std::vector<qvserver::XmlFields> records;
        for (const auto& [name, key] : nameAndKey) {
            records.push_back({{"Name", name},
                               {"resourcename", key},
                               {"Type", "file"},
                               {"Size", "10"},
                               {"LastModified", qvserver::wire::rfc1123(kStoredMs)},
                               {"author", "ben"},
                               {"editpermission", "0"},
                               {"owner", "ben"}});
        }
        return qvserver::XmlAnswers::listing(server->config().xmlNamespace, "05", records);
    }

    static std::vector<std::string> texts(const ChatListLoaders::Messages& messages) {
        std::vector<std::string> out;
        for (const auto& message : messages) out.push_back(message->fileName.value_or("<none>"));
        return out;
    }

    qvserver::StoredObject team;
};

// Checks what the loader takes out of a post's name: the unescaped text, the attachment's path
// and, from the stored time, the date and hour. The second file shows that a name of another form
// is still listed.
TEST_F(ChatListLoadersTest, MonthOfPostsNewestFirstWithTextAndAttachment) {
    const std::string month = monthFolder();
    file(month, postName("Lunch%20at%20noon%3F\nSee", "%2FSHAREFILE%2FTeam%2FHandbook.pdf"), "body", "ben");
    file(month, "notes.txt", "x", "ben");  // no post name: listed without text

    const auto messages = ChatListLoaders::loadChatListEntries("/CHATROOM/Team/.CHAT./2026/05", true);

    ASSERT_EQ(messages.size(), 2u);
    // Both files have the same stored time, so the test picks the post by its text and does not
    // depend on the order of the two.
    const auto post = messages[0]->fileName ? messages[0] : messages[1];
    EXPECT_EQ(post->fileName, "Lunch at noon?\nSee");
    EXPECT_EQ(post->selectFilePath, "/SHAREFILE/Team/Handbook.pdf");
    EXPECT_EQ(post->logType, CalendarLogInfo::kLogTypeMemo);
    // 20:26:40 UTC plus nine hours is 05:26:40 on the next day, hence the 29th and hour 5 below.
    // "4 B" is the size of "body".
    EXPECT_EQ(post->displayTime, "2026-05-29 05:26:40    4 B");
    EXPECT_EQ(post->accessHour, 5);
    EXPECT_EQ(post->accessMin, 26);
    EXPECT_EQ(post->canedit, 1);
    EXPECT_EQ(post->fileInfo->canEdit, 1);
    // The resource name keeps the escaped form and names the post under "/CHATPLAIN", although the
    // listing was asked for under "/CHATROOM".
    EXPECT_EQ(fileInformation::textOf(post->resourcename),
              "/CHATPLAIN/Team/.CHAT./2026/05/" + postName("Lunch%20at%20noon%3F\nSee", "%2FSHAREFILE%2FTeam%2FHandbook.pdf"));
    const auto other = messages[0]->fileName ? messages[1] : messages[0];
    EXPECT_FALSE(other->fileName);
    EXPECT_FALSE(other->selectFilePath);
    EXPECT_EQ(header("/CHATROOM/Team/.CHAT./2026/05", "x-xqs-api-version"), "2.1");
}

// Posts of the same second are ordered by their size as text, in descending order, and not by the
// number of bytes. Each post's text names its size, so the result can be read directly.
TEST_F(ChatListLoadersTest, SameSecondOrderedBySizeTextAcrossUnits) {
    const std::string month = monthFolder();
    for (const auto& [text, size] : std::vector<std::pair<std::string, size_t>>{
             {"1.0KB", 1024}, {"512B", 512}, {"10.0KB", 10 * 1024}, {"9.0KB", 9 * 1024}}) {
        file(month, postName(text), std::string(size, 'x'), "ben");
    }
    // One second newer than the rest: with a single byte it still comes first, because the time is
    // compared before the size.
    auto later = meta("ben");
    later.createdMs = later.modifiedMs = kStoredMs + 1000;
    const auto source = server->store().stagingDir() / "later";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before putFile takes it.
    std::ofstream(source, std::ios::binary) << "x";
    server->store().putFile(month, postName("later"), source, later);

    const auto messages = ChatListLoaders::loadChatListEntries("/CHATROOM/Team/.CHAT./2026/05", false);

    // Compared as characters, "9" is above "5" and "5" above "1". "10.0" and "1.0" differ at the
    // second character, where "0" is above ".", so 10 KB comes before 1 KB but after 512 bytes.
    EXPECT_EQ(texts(messages), (std::vector<std::string>{"later", "9.0KB", "512B", "10.0KB", "1.0KB"}));
}

TEST_F(ChatListLoadersTest, DeletedPostsOnlyInTheRefresh) {
    // A deleted post is recognised by this prefix in front of its former path, with the post's
    // name at the end.
    const std::string deleted = "DELETEED_RESNAME_CHATPLAIN_Team/.CHAT./2026/05/" + postName("gone");
    const std::string body = listingOf({{postName("kept"), "/CHATPLAIN/Team/.CHAT./2026/05/" + postName("kept")},
                                        {deleted, "/CHATPLAIN/Team/.CHAT./2026/05/x"}});
    // The same body answers both calls below, so any difference between the two results comes from
    // the loaders and not from the server.
    answerWith("GET", "/CHATROOM/Team/.CHAT./2026/05", 200, body, 2);
    // The refresh sends nothing without an access time. This is the value expected in its header
    // at the end.
    hub->chatContentLastRequestTime.set("1780000000000");

    const auto month = ChatListLoaders::loadChatListEntries("/CHATROOM/Team/.CHAT./2026/05", false);
    const auto refresh = ChatListLoaders::loadAllChatListEntries("/CHATROOM/Team/.CHAT./2026/05");

    EXPECT_EQ(texts(month), std::vector<std::string>{"kept"});
    ASSERT_TRUE(refresh);
    ASSERT_EQ(refresh->size(), 2u);
    // Both entries carry the same time, so the deleted one is looked up by its display name and
    // not by its position.
    const auto entry = fileInformation::textOf((*refresh)[0]->fileInfo->displayName) == deleted ? (*refresh)[0]
                                                                                                 : (*refresh)[1];
    EXPECT_EQ(fileInformation::textOf(entry->fileInfo->displayName), deleted);
    // The entry has no text of its own. Whoever handles the refresh has to tell it by the display
    // name.
    EXPECT_FALSE(entry->fileName);
    EXPECT_EQ(header("/CHATROOM/Team/.CHAT./2026/05", "x-xqs-last-access-time"), "1780000000000");
}

// Walks through the states of the access time in order: none yet, one brought by a failed load,
// and one that a refresh can use.
TEST_F(ChatListLoadersTest, RefreshNeedsAnAccessTimeAndASuccess) {
    // The server's access times are the posts' time: a post written then is in the next delta.
    server->activityLog().setClock([] { return kStoredMs; });
    // The hub has no access time yet, so the refresh gives up before it sends anything.
    EXPECT_FALSE(ChatListLoaders::loadAllChatListEntries("/CHATROOM/Team/.CHAT./2026/05"));
    EXPECT_TRUE(targets().empty()) << "nothing is sent without an access time";

    // A month without posts is a 404 that still brings the server's access time.
    const auto none = ChatListLoaders::loadChatListEntries("/CHATROOM/Team/.CHAT./2026/05", true);
    (void)alertText();
    EXPECT_TRUE(none.empty());
    const auto accessTime = hub->chatContentLastRequestTime.get();
    // Checked before it is dereferenced on the next line. The time was stored although the load
    // itself ended in a 404.
    ASSERT_TRUE(accessTime);
    EXPECT_FALSE(accessTime->empty());

    EXPECT_FALSE(ChatListLoaders::loadAllChatListEntries("/CHATROOM/Team/.CHAT./2026/05")) << "a 404 is a failure";
    // The alert of the month load was fetched above, so "(none)" here means that the refresh fails
    // silently.
    EXPECT_EQ(alertText(), "(none)");

    // The month folder first comes into being here, which is why the calls above got a 404.
    file(monthFolder(), postName("first"), "x", "ben");
    const auto refresh = ChatListLoaders::loadAllChatListEntries("/CHATROOM/Team/.CHAT./2026/05");
    ASSERT_TRUE(refresh);
    EXPECT_EQ(texts(*refresh), std::vector<std::string>{"first"});
}

// The flag chooses which of the two lists in the result is filled: binder records for true, plain
// entries for false.
TEST_F(ChatListLoadersTest, RoomsAsBinderRecordsOrEntries) {
    folder(team.id, "Plans");
    const auto records = ChatListLoaders::loadBinderListEntries("/SHAREFOLDER/Team", true);
    const auto entries = ChatListLoaders::loadBinderListEntries("/SHAREFOLDER/Team", false);

    // Must stop the test when the list is empty, since front() is called on it below.
    ASSERT_FALSE(records.binders.empty());
    EXPECT_EQ(records.binders.size(), entries.entries.size());
    EXPECT_TRUE(records.entries.empty());
    // Comparing the first of each list also shows that both forms come in the same order.
    EXPECT_EQ(records.binders.front()->fileInfo->displayName, entries.entries.front()->displayName);
    EXPECT_EQ(records.binders.front()->binderName, entries.entries.front()->displayName);
    EXPECT_FALSE(records.binders.front()->createTime.value_or("").empty());

    // On a server error the caller gets an empty list and no alert, so it cannot tell the failure
    // from a folder without rooms by the list alone.
    answerWith("GET", "/SHAREFOLDER/Team", 500, "", 1);
    EXPECT_TRUE(ChatListLoaders::loadBinderListEntries("/SHAREFOLDER/Team", true).binders.empty());
    EXPECT_EQ(alertText(), "(none)");
}

// Runs without the emulator fixture, so it has to set the time zone itself.
TEST(BinderRecordDateText, ZeroPaddedInEveryStringTable) {
    ASSERT_TRUE(pf::TimeZone::setDefault("Asia/Tokyo"));
    for (const std::string language : {"en", "ja"}) {
        const auto path = pf::Bundle::main().pathForResource("strings/" + language + ".strings");
        ASSERT_TRUE(path) << language;
        ASSERT_TRUE(pf::Localization::loadFile(*path)) << language;
        // 2027-01-02 03:04:05 in Tokyo.
        const std::string text = ChatListLoaders::binderRecordDateText("Sat, 01 Jan 2027 18:04:05 GMT");
        // The parts are looked for one by one, so each language is free to choose their order and
        // the characters between them.
        for (const char* part : {"2027", "01", "02", "03", "04", "05"}) {
            EXPECT_NE(text.find(part), std::string::npos) << language << ": " << text;
        }
        // A date that cannot be read gives an empty text in either language, not a placeholder.
        EXPECT_EQ(ChatListLoaders::binderRecordDateText("not a date"), "") << language;
    }
    // The loaded string table is shared by the process. Without this the Japanese one would still
    // be in force for later tests.
    pf::Localization::clearTable();
}

}  // namespace
}  // namespace qv::test
