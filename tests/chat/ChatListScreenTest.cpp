// A room's month of messages against the emulator: the rows as the cells show them, the
// message menu (what it offers, copy from the name or the server, delete) and the attachment
// button.

#include "ChatScreenTest.h"

#include "chat/ChatListViewController.h"
#include "chat/QVChatListCell.h"
#include "storage/schedule/CalendarLogMemoInfo.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/ui/AlertAction.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TableView.h"

namespace qv::test {
namespace {

// Opens a room's message list on the navigation stack, writes posts straight into the emulator's
// store and reloads, then compares rows, menus and requests. The list finds the message behind a
// button by the button's tag, a base value plus the row, so the tests call the button handlers
// with loose buttons that carry such a tag. An opened menu also sets the list's current file,
// which the delete action works on. The recorder is cleared just before the step whose requests
// are counted, because opening and reloading send requests too.
class ChatListScreenTest : public ChatScreenTest {
protected:
    // Settles after the push, so that the list's own first load is over before a test writes posts
    // or clears the recorder.
    std::shared_ptr<ChatListViewController> openList() {
        auto screen = std::make_shared<ChatListViewController>();
        navigation->pushViewController(screen, false);
        driver.settle();
        return screen;
    }
    // Finds the row by the text the list holds, which for a long post is the cut text. A missing
    // text is recorded as a failure and gives -1, since a helper that returns a value cannot use
    // ASSERT.
    int rowOf(const ChatListViewController& screen, const std::string& text) {
        const auto rows = screen.dataArray();
        for (size_t row = 0; row < rows.size(); ++row) {
            if (rows[row]->fileName.value_or("") == text) return static_cast<int>(row);
        }
        ADD_FAILURE() << text << " not listed";
        return -1;
    }
    // Asks the data source method itself and not the table, so a test can also request a row
    // beyond the end of the list.
    std::shared_ptr<QVChatListCell> cellOf(ChatListViewController& screen, int row) {
        return std::dynamic_pointer_cast<QVChatListCell>(
            screen.cellForRowAtIndexPath(*screen.chatTableView(), pf::IndexPath{0, row}));
    }
    // Gives the titles in the order shown, or an empty list when nothing is open, so "no menu" can
    // be checked the same way as a menu's items.
    std::vector<std::string> sheetItems() {
        driver.settle();
        std::vector<std::string> titles;
        if (const auto sheet = driver.visibleAlert()) {
            for (const auto& action : sheet->actions()) titles.push_back(action->title());
        }
        return titles;
    }
    // A failed ASSERT here leaves just this helper. The test goes on and fails at its next check.
    void tap(const std::string& title) {
        ASSERT_TRUE(driver.tapAlertAction(title)) << title;
        driver.settle();
    }
};

TEST_F(ChatListScreenTest, RowsShowTextTimeAuthorAndTheAttachmentButton) {
    auto screen = openList();
    EXPECT_EQ(screen->title(), "Team");
    const std::string month = monthFolderOf(*screen);
    // The last argument sets the order: the post with 2 is listed above the one with 1, which
    // makes "Mine" row 0.
    post(month, "ann", "Mine", "", 2);
    post(month, "bob", "Handbook here", "/SHAREFILE/Team/Handbook.pdf", 1);
    // The posts were written after the list had opened, so they show up only after a reload.
    screen->syncTable();

    ASSERT_EQ(screen->dataArray().size(), 2u);
    EXPECT_EQ(screen->dataArray()[0]->fileName, "Mine");
    const auto mine = cellOf(*screen, 0);
    EXPECT_EQ(mine->detailTextView()->text(), "Mine");
    // The stored time, 2026-05-29 05:26 in Tokyo, is not today.
    const std::string time = pf::format(pf::localized("chat_time_past"), 2026L, 5L, 29L, 5L, 26L);
    // The signed-in user's own posts carry a fixed text in place of the name. Bob's post below
    // shows his name.
    EXPECT_EQ(mine->timeAndMemberLabel()->text(), time + "  " + pf::localized("chat_my_message"));
    EXPECT_TRUE(mine->attachBtn()->isHidden());
    const auto bobs = cellOf(*screen, 1);
    EXPECT_EQ(bobs->timeAndMemberLabel()->text(), time + "  bob");
    EXPECT_FALSE(bobs->attachBtn()->isHidden());
    // The row with the attachment is 68 high, the one-line row without one 50.
    EXPECT_EQ(screen->heightForRowAtIndexPath(*screen->chatTableView(), pf::IndexPath{0, 1}), 68);
    EXPECT_EQ(screen->heightForRowAtIndexPath(*screen->chatTableView(), pf::IndexPath{0, 0}), 50);
    // A row the list no longer has draws empty.
    EXPECT_EQ(cellOf(*screen, 5)->detailTextView()->text(), "");
    // A row that is gone gets the height 68 and an empty cell, so a table that asks with an
    // outdated row number does not read past the array.
    EXPECT_EQ(screen->heightForRowAtIndexPath(*screen->chatTableView(), pf::IndexPath{0, 5}), 68);
}

// Copy has two sources: a text that fits in the name is taken from there without a request, and a
// longer one is fetched from the server.
TEST_F(ChatListScreenTest, MenuCopiesFromTheNameOrTheServerAndOffersDeleteByOwner) {
    auto screen = openList();
    const std::string month = monthFolderOf(*screen);
    // 255 units: cut in the row (more than three lines), still whole in the name.
    const std::string atLimit(255, 'a');
    // The phrase has 16 characters, so the loop stops after 19 rounds at 304, well above what the
    // name holds.
    std::string longText;
    while (longText.size() < 300) longText += "plan the launch ";
    post(month, "bob", atLimit, "", 1);
    post(month, "bob", longText, "", 2);
    screen->syncTable();
    // The list knows only the first 256 characters of the long post, so its row has to be looked
    // up by the cut text.
    const std::string cut = longText.substr(0, 256);
    ASSERT_EQ(screen->dataArray().size(), 2u);

    server->recorder().clear();
    pf::Button menu;
    menu.setTag(QVChatListCell::kButtonTagBase + rowOf(*screen, atLimit));
    screen->optionOpenMenu(menu);
    // Both posts are bob's, so the menu has no delete item. "Read more" is offered because the
    // text takes more than three lines.
    EXPECT_EQ(sheetItems(), (std::vector<std::string>{pf::localized("read_more_text"), pf::localized("menu_file_copy"),
                                                      pf::localized("button_cancel_japanese")}));
    tap(pf::localized("menu_file_copy"));
    EXPECT_EQ(pf::Pasteboard::general().string(), atLimit);
    EXPECT_TRUE(targets().empty()) << "copied from the name";

    menu.setTag(QVChatListCell::kButtonTagBase + rowOf(*screen, cut));
    screen->optionOpenMenu(menu);
    EXPECT_EQ(sheetItems(), (std::vector<std::string>{pf::localized("read_more_text"), pf::localized("menu_file_copy"),
                                                      pf::localized("button_cancel_japanese")}));
    tap(pf::localized("menu_file_copy"));
    // The full text arrives with the server's answer, so the test waits for the pasteboard to
    // change. Until then it still holds the text copied before.
    ASSERT_TRUE(driver.runUntil([&] { return pf::Pasteboard::general().string() == longText; }))
        << pf::Pasteboard::general().string().value_or("<none>");
    EXPECT_EQ(targets().size(), 1u);

    // A tag past the list does nothing.
    menu.setTag(QVChatListCell::kButtonTagBase + 2);
    // The list has rows 0 and 1, so row 2 is the first one past its end.
    screen->optionOpenMenu(menu);
    EXPECT_TRUE(sheetItems().empty());
}

TEST_F(ChatListScreenTest, OwnPostDeletedAndKeptUntilTheNextReload) {
    auto screen = openList();
    const std::string month = monthFolderOf(*screen);
    post(month, "ann", "Mine");
    screen->syncTable();
    ASSERT_EQ(screen->dataArray().size(), 1u);

    pf::Button menu;
    menu.setTag(QVChatListCell::kButtonTagBase);
    screen->optionOpenMenu(menu);
    // The post is ann's own and short: delete is offered and "read more" is not.
    EXPECT_EQ(sheetItems(), (std::vector<std::string>{pf::localized("menu_file_copy"), pf::localized("menu_file_delete"),
                                                      pf::localized("button_cancel_japanese")}));
    tap(pf::localized("menu_file_delete"));
    EXPECT_EQ(visibleAlertTitle(), pf::localized("chatmessage_delete"));
    // Cleared after the question has appeared, so the one request counted below is the delete that
    // the confirmation sends.
    server->recorder().clear();
    tap(pf::localized("alert_ok"));
    ASSERT_EQ(targets().size(), 1u);
    // rfind with position 0 looks at the start alone, which makes this a test for the prefix. The
    // month and the post's name follow it.
    EXPECT_EQ(targets()[0].rfind("DELETE /CHATPLAIN/Team/.CHAT./", 0), 0u) << targets()[0];
    EXPECT_EQ(header("/CHATPLAIN", "x-xqs-api-version"), "2.1");
    EXPECT_EQ(screen->dataArray().size(), 1u) << "kept until the next reload";
    // The deletion changes nothing in the list's own array. The row goes away when the server no
    // longer lists the post.
    screen->syncTable2();
    EXPECT_TRUE(screen->dataArray().empty());
}

TEST_F(ChatListScreenTest, AnotherUsersPostRefusedByTheServerAndKept) {
    auto screen = openList();
    const std::string month = monthFolderOf(*screen);
    post(month, "bob", "Not yours");
    screen->syncTable();
    pf::Button menu;
    menu.setTag(QVChatListCell::kButtonTagBase);
    // The menu is opened and cancelled just to make bob's post the current file. The menu has no
    // delete item for it, so the action is called directly further down.
    screen->optionOpenMenu(menu);
    tap(pf::localized("button_cancel_japanese"));
    ASSERT_TRUE(screen->currentFile());

    server->recorder().clear();
    screen->doContentDeleteAction();
    // The request does go out: the list does not check the owner in this action, and it is the
    // server that refuses.
    ASSERT_EQ(targets().size(), 1u);
    EXPECT_EQ(targets()[0].rfind("DELETE /CHATPLAIN/Team/.CHAT./", 0), 0u);
    EXPECT_NE(visibleAlertTitle(), "(none)") << "the facade's alert";
    screen->syncTable2();
    EXPECT_EQ(screen->dataArray().size(), 1u) << "still on the server";
}

// One attachment lies under "/FILE" and one under "/SHAREFILE". Both are offered in the menu, and
// the difference shows only when one is tapped.
TEST_F(ChatListScreenTest, AttachmentOpensOnlyShareFolderPaths) {
    auto screen = openList();
    const std::string month = monthFolderOf(*screen);
    post(month, "bob", "Mine now", "/FILE/K100/bob/secret.txt", 2);
    post(month, "bob", "Handbook", "/SHAREFILE/Team/Handbook.pdf", 1);
    screen->syncTable();
    server->recorder().clear();

    pf::Button attach;
    attach.setTag(QVChatListCell::kButtonTagBase + rowOf(*screen, "Mine now"));
    screen->optionAttach(attach);
    // The menu shows just the last component of the path.
    EXPECT_EQ(sheetItems(), (std::vector<std::string>{"secret.txt", pf::localized("button_cancel_japanese")}));
    tap("secret.txt");
    EXPECT_EQ(visibleAlertTitle(), pf::localized("alert"));
    EXPECT_EQ(driver.visibleAlert()->message(), pf::localized("file_not_exist"));
    EXPECT_TRUE(targets().empty()) << "nothing sent";
    // Closes the alert, so that the next menu is the visible one when its items are tapped.
    tap(driver.visibleAlert()->actions().front()->title());

    attach.setTag(QVChatListCell::kButtonTagBase + rowOf(*screen, "Handbook"));
    screen->optionAttach(attach);
    tap("Handbook.pdf");
    ASSERT_FALSE(targets().empty());
    // The leading space is the one between method and path, so the path must start there. What is
    // asked for first is the folder that holds the file, not the file itself.
    EXPECT_NE(targets().front().find(" /SHAREFOLDER/Team"), std::string::npos) << targets().front();
}

}  // namespace
}  // namespace qv::test
