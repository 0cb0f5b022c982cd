// The chat post editor and viewer against the emulator: what a send puts on the wire, what a
// failure keeps, leaving, the send button, the viewer and its attachment.

#include "ChatScreenTest.h"

#include "chat/ChatListRefreshTarget.h"
#include "common/MD5Digest.h"
#include "platform/net/Reachability.h"

#include <regex>

namespace qv::test {
namespace {

// Drives the chat post editor and its read-only viewer through the UI driver and checks the result
// on both sides: what the screen shows and what the emulator recorded. The base fixture supplies
// the shared state: the navigation stack with home below, the hub with the current room, the
// config and the server. A test opens a screen, types or calls the controller's actions, settles,
// then looks at the top view controller, the alert and the recorded targets. Counters on
// notifications are attached before the step they measure, so that nothing posted during it is
// missed.
class ChatEditorTest : public ChatScreenTest {};

// The room's message list as the editor sees it when it returns to it.
class FakeMessageList : public pf::ViewController, public ChatListRefreshTarget {
public:
    // A test sets the flag to play a list that shows search results or one that shows the room.
    bool isSearchResultStatus() const override { return searching; }
    // Counts the call and loads nothing, so a reload caused by the editor shows up as a plain
    // number.
    void syncTable2() override { ++reloads; }
    bool searching = false;
    int reloads = 0;
};

// Follows one send from start to end: the status query, the upload, the closing of the editor and
// the delayed refresh notice. The typed line break is there because the file name and the body
// treat it differently.
TEST_F(ChatEditorTest, ATwoLineTextIsOneNewFileInTheMonthThenTheListsHear) {
    folder(team.id, "R");
    // The room path decides where the post goes: "/Team/R" becomes a folder below
    // "/CHATPLAIN/Team/R".
    hub->currentChatRoomFullPath = "/Team/R";
    const auto editor = openEditor();
    ASSERT_TRUE(driver.typeText("Lunch at noon?\nSee the plan")) << driver.lastError();
    int refreshes = 0;
    const auto observer = refreshCounter(refreshes);

    ASSERT_TRUE(driver.tapBarButton("chat_cmnt_send")) << driver.lastError();
    driver.settle();

    EXPECT_EQ(navigation->topViewController(), home) << "sent: the editor is gone";
    // postFolder answers a path that begins with "/CHATPLAIN". The prefix is cut off here and put
    // back in front of the pattern.
    const std::string month = ChatPostFormat::postFolder("/Team/R", pf::Date::now()).substr(std::string("/CHATPLAIN").size());
    // The text in the target is escaped twice: a space is "%20" in the name and "%2520" on the
    // wire, and "?" goes from "%3F" to "%253F". The line break stays raw in the name, so it is
    // escaped just once, as "%0A". "\1" demands that the marker after the text is the same one
    // that stands before it. Group 2 is the digest and group 4 the optional size.
    const std::regex name("/CHATPLAIN" + month +
                          "/(chat[0-9A-F]{32})Lunch%2520at%2520noon%253F%0ASee%2520the%2520plan\\1\\?md5=([0-9a-f]{32})(&size=([0-9]+))?");
    const auto lines = targets();
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    std::smatch query;
    std::smatch upload;
    // Cuts "GET " (4 characters) and, on the next line, "POST " (5). The results need names of
    // their own because a std::smatch points into the string it matched, so a temporary would not
    // live long enough.
    const std::string queryTarget = lines[0].substr(4);
    const std::string uploadTarget = lines[1].substr(5);
    ASSERT_TRUE(std::regex_match(queryTarget, query, name) && lines[0].starts_with("GET ")) << lines[0];
    ASSERT_TRUE(std::regex_match(uploadTarget, upload, name) && lines[1].starts_with("POST ")) << lines[1];
    EXPECT_FALSE(query[3].matched) << "the status query names no size";
    // The upload is the last of the two requests, so back() is the one with the post's body.
    const std::string body = server->recorder().requests().back().body;
    // The "\n" that was typed arrives as "\r\n" inside the CDATA section, so digest and size must
    // be those of the converted body, not of the typed text.
    EXPECT_EQ(body, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<chatcontent><chatdetail><![CDATA[Lunch at noon?\r\nSee the "
                    "plan]]></chatdetail></chatcontent>\r\n");
    EXPECT_EQ(upload[2].str(), MD5DigestString(pf::Bytes(body.begin(), body.end())));
    EXPECT_EQ(upload[4].str(), std::to_string(body.size()));
    for (const auto& request : server->recorder().requests()) {
        std::string version = "<none>";
        for (const auto& [key, value] : request.headers) {
            if (pf::compareCaseInsensitive(key, "x-xqs-api-version") == 0) version = value;
        }
        EXPECT_EQ(version, "2.1") << request.method;
    }

    // The two waits stand on either side of the delay: 2.0 s is still short of 2.05 s, and 0.1 s
    // more brings it to 2.1 s.
    driver.wait(2.0);
    EXPECT_EQ(refreshes, 0) << "not before 2.05 s";
    driver.wait(0.1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(hub->noNeedRefresh);
}

// One editor goes through all four failures in turn, so each round after the first also shows that
// a send can be tried again after the failure before it.
TEST_F(ChatEditorTest, AFailedPostKeepsTextAndAttachment) {
    struct Case {
        const char* what;
        int status;  // 0: no network
        const char* alert;
    };
    const std::vector<Case> cases = {
        {"server error", 500, "warning / message_save_failed_please_try_again"},
        {"too large", 413, "message_upload_size_too_big / "},
        {"storage full", 507, "message_space_not_enough / "},
        {"network down", 0, "Network Error / Can't connect to network."},
    };
    const auto editor = openEditor();
    ASSERT_TRUE(driver.typeText("Keep me")) << driver.lastError();
    editor->insertFile(sharePick("Team/Handbook.pdf", "Handbook.pdf", false));
    for (const Case& c : cases) {
        // Zero is no HTTP status: that round fails on the forced reachability and sets up no
        // server answer.
        if (c.status == 0) {
            pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
        } else {
            // The answer is set for POST alone, so the GET status query that goes ahead of the
            // upload does not use it up.
            answerWith("POST", "/CHATPLAIN/*", c.status, "", 1);
        }
        editor->saveChatClick();
        EXPECT_EQ(alertText(), c.alert) << c.what;
        EXPECT_EQ(navigation->topViewController(), editor) << c.what;
        EXPECT_EQ(editor->contentsTextField()->text(), "Keep me") << c.what;
        ASSERT_TRUE(editor->attachment()) << c.what;
        EXPECT_EQ(editor->attachment()->path, "/SHAREFILE/Team/Handbook.pdf") << c.what;
        // The forced status is static and outlives the round, so it is put back for the next case
        // and for later tests.
        pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
    }
}

// The same notice means different things to the two screens: the editor, with half a text in it,
// stays open for any of the paths tried here, while the viewer closes unless the path lies in a
// chat attachment folder.
TEST_F(ChatEditorTest, SomeoneElsesUploadLeavesTheEditorAndClosesTheViewer) {
    const auto editor = openEditor();
    ASSERT_TRUE(driver.typeText("half")) << driver.lastError();
    postBatchCompleted("/FILE/Photos/2026/12/16/a.jpg");
    EXPECT_EQ(navigation->topViewController(), editor);

    // The viewer is pushed on top of the editor, so the editor is what shows again once the viewer
    // has left.
    const auto viewer = openViewer(ChatPostFormat::postName(kMarker, "hi", std::nullopt), "hi");
    postBatchCompleted("/SHAREFILE/Team/Attachment_Folder/20261216093000_123.jpg");
    EXPECT_EQ(navigation->topViewController(), viewer) << "a chat attachment's upload leaves it";
    // Counting starts after the first two notices, so the 1 expected below belongs to the last one
    // alone. The counter is declared before the observer and is therefore destroyed after it,
    // which keeps the captured reference valid.
    int needRefresh = 0;
    pf::ScopedObserver observer(pf::NotificationCenter::defaultCenter(),
                                pf::NotificationCenter::defaultCenter().addObserver(
                                    std::string(ChatEditViewController::kNeedRefreshNotification),
                                    [&](const pf::Notification&) { ++needRefresh; }));
    postBatchCompleted("/FILE/Photos/2026/12/16/a.jpg");
    EXPECT_EQ(navigation->topViewController(), editor) << "the viewer left";
    EXPECT_EQ(needRefresh, 1);
}

TEST_F(ChatEditorTest, SendNeedsTextOrAnAttachmentAndCancelAsksOnlyWhenSomethingIsThere) {
    auto editor = openEditor();
    EXPECT_FALSE(editor->buttonSave()->isEnabled());
    ASSERT_TRUE(driver.typeText("a")) << driver.lastError();
    EXPECT_TRUE(editor->buttonSave()->isEnabled());
    ASSERT_TRUE(driver.deleteBackward()) << driver.lastError();
    EXPECT_FALSE(editor->buttonSave()->isEnabled());
    // The text is empty again at this point, so the attachment alone enables the button.
    editor->insertFile(sharePick("Team/Plans", "Plans", true));
    EXPECT_TRUE(editor->buttonSave()->isEnabled());
    editor->addFile();  // removes it
    EXPECT_FALSE(editor->hasAttachment());
    EXPECT_FALSE(editor->buttonSave()->isEnabled());

    int needRefresh = 0;
    pf::ScopedObserver observer(pf::NotificationCenter::defaultCenter(),
                                pf::NotificationCenter::defaultCenter().addObserver(
                                    std::string(ChatEditViewController::kNeedRefreshNotification),
                                    [&](const pf::Notification&) { ++needRefresh; }));
    // Both text and attachment are gone by now, so cancel has nothing to ask about and still posts
    // the refresh notice.
    editor->cancelEditChat();
    driver.settle();
    EXPECT_EQ(navigation->topViewController(), home) << "nothing typed: leaves at once";
    EXPECT_EQ(needRefresh, 1);

    editor = openEditor();
    // A single space already counts as something typed, so cancel has to ask.
    ASSERT_TRUE(driver.typeText(" ")) << driver.lastError();
    editor->cancelEditChat();
    driver.settle();
    EXPECT_EQ(visibleAlertTitle(), "word_editing_chat_destory");
    ASSERT_TRUE(driver.tapAlertAction("alert_cancel"));
    driver.settle();
    EXPECT_EQ(navigation->topViewController(), editor);
    // The first answer kept the editor open, so cancel asks a second time and this time the post
    // is dropped.
    editor->cancelEditChat();
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("button_destory"));
    driver.settle();
    EXPECT_EQ(navigation->topViewController(), home);
    // Covers the whole test: neither opening, attaching, cancelling nor dropping the post sends a
    // request.
    EXPECT_TRUE(targets().empty());
}

TEST_F(ChatEditorTest, TextLimits) {
    const auto editor = openEditor();
    auto& text = *editor->contentsTextField();
    const std::string full(100'000, 'a');
    // The limit applies to the length after the change: 0 - 0 + 100,001 is one over.
    EXPECT_FALSE(editor->shouldChangeTextInRange(text, {0, 0}, full + "a")) << "a paste one over is refused whole";
    EXPECT_TRUE(editor->shouldChangeTextInRange(text, {0, 0}, full));
    // The calls above just ask whether a change may happen and leave the field empty, so the text
    // is set here.
    text.setText(full);
    EXPECT_FALSE(editor->shouldChangeTextInRange(text, {100'000, 0}, "b"));
    // 100,000 - 1 + 1 is still 100,000, so a full field can be edited as long as it does not grow.
    EXPECT_TRUE(editor->shouldChangeTextInRange(text, {0, 1}, "b")) << "a replacement that keeps the length";

    // With its markup the body is over the limit: refused, nothing sent, the text kept.
    editor->saveChatClick();
    EXPECT_EQ(alertText(), "alert / message_max_text_count");
    EXPECT_TRUE(targets().empty());
    EXPECT_EQ(navigation->topViewController(), editor);
    EXPECT_EQ(text.text(), full);
}

TEST_F(ChatEditorTest, TheListItReturnsToDecidesTheRefresh) {
    const auto list = std::make_shared<FakeMessageList>();
    // The list goes below the editor, which makes it the screen the editor returns to.
    navigation->pushViewController(list, false);
    list->searching = true;
    auto editor = openEditor();
    ASSERT_TRUE(driver.typeText("found")) << driver.lastError();
    int refreshes = 0;
    const auto observer = refreshCounter(refreshes);
    editor->saveChatClick();
    driver.settle();
    // Longer than the 2.05 s after which a send normally announces its refresh, so a late notice
    // would have been counted.
    driver.wait(3);
    EXPECT_EQ(navigation->topViewController(), list);
    EXPECT_EQ(refreshes, 0) << "a list showing search results is not refreshed";

    list->searching = false;
    editor = openEditor();
    editor->cancelEditChat();
    driver.settle();
    // The counter is never reset, so 1 also shows that the earlier send did not reload the
    // searching list.
    EXPECT_EQ(list->reloads, 1) << "left: the list reloads at once";
}

TEST_F(ChatEditorTest, WithoutFolderPostsTheBarHasTheAttachmentButtonAlone) {
    // Set before the editor opens, so that the bar is built under this setting.
    config->enableChatAddFolder = false;  // as the OEM edition has it
    const auto editor = openEditor();
    const double barWidth = editor->attachView()->frame().size.width;
    EXPECT_EQ(editor->addAttachmentButton()->frame().origin.x, barWidth - 40);
    // The buttons have no superview: they are left out of the bar, not just hidden in it.
    EXPECT_FALSE(editor->deviceButton()->superview());
    EXPECT_FALSE(editor->albumButton()->superview());
    // Inserting and then calling addFile, which removes an attachment that is there, must bring
    // the button back to its first place.
    editor->insertFile(sharePick("Team/Handbook.pdf", "Handbook.pdf", false));
    editor->addFile();
    EXPECT_EQ(editor->addAttachmentButton()->frame().origin.x, barWidth - 40) << "back where it was";
}

TEST_F(ChatEditorTest, TheViewerShowsThePostTitledByItsAuthor) {
    // The viewer takes its title from this stored value, so it has to be written before the viewer
    // opens.
    pf::UserDefaults::standard().setObject(pf::Value("Ben"), std::string(ChatEditViewController::kAuthorNameKey));
    // The name carries just "hi" while the content has two lines, so the check on the text below
    // shows that the viewer displays the content and not the name.
    const auto plain = openViewer(ChatPostFormat::postName(kMarker, "hi", std::nullopt), "hi\nthere");
    EXPECT_EQ(plain->title(), "Ben");
    EXPECT_EQ(plain->contentsTextField()->text(), "hi\nthere");
    EXPECT_FALSE(plain->contentsTextField()->isEditable());
    EXPECT_FALSE(plain->attachView()->superview()) << "no attachment: no bar";
    EXPECT_EQ(plain->contentsTextField()->frame().size.height, CommonAppConfig::getScreenHeight() - 84);
    EXPECT_FALSE(plain->navigationItem().rightBarButtonItem());

    const auto attached = openViewer(ChatPostFormat::postName(kMarker, "see", "/SHAREFOLDER/Team/Plans"), "see");
    ASSERT_TRUE(attached->attachView()->superview());
    // The label shows the last component of the attachment's path.
    EXPECT_EQ(attached->fileNameLabel()->text(), "Plans");
    EXPECT_TRUE(attached->deviceButton()->isHidden());
}

}  // namespace
}  // namespace qv::test
