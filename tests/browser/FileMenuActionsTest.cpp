// What the file menu's items do: the delete decision, copy path, original location, lock and
// unlock with their alert titles, edit permission, another application and web links.
#include "FileMenuTestSupport.h"

#include "browser/FileMenuActions.h"
#include "browser/WebPublishViewController.h"

#include "platform/foundation/Pasteboard.h"

namespace qv::test {
namespace {

// Most cases choose an item from a row's menu, read the alert that follows as "title / message"
// and answer it by button. Rows are looked up by name when needed instead of being held, because
// the folder may be listed again after an action.
class FileMenuActionsTest : public FileMenuTest {
protected:
    // Gives the first listed row with that display name, or null when the folder does not list it.
    std::shared_ptr<fileInformation> rowNamed(const std::string& name) {
        for (const auto& row : screen->dataArray) {
            if (row->displayName == name) return row;
        }
        return nullptr;
    }
    // The pasteboard is emptied first, so text from an earlier copy cannot pass for a new one;
    // when nothing is copied, the placeholder shows it in the failure.
    std::string copiedPathOf(const std::string& row) {
        pf::Pasteboard::general().clear();
        choose(row, "menu_copy_path_to_clipboard");
        return pf::Pasteboard::general().string().value_or("(nothing)");
    }
};

// Four questions are told apart: a file with the trash available may be moved or deleted, a folder
// gets a plain confirmation, a file without the trash is asked about deletion alone, and a row
// already in the trash is warned that deletion is permanent.
TEST_F(FileMenuActionsTest, DeletingAsksByWhatTheRowIs) {
    const auto trash = folder("", ".Trash.");
    file(trash.id, "gone.txt");
    openDocs();
    choose("report.pdf", "menu_file_delete");
    EXPECT_EQ(titleAndMessage(), "confrim_title / message_move_to_trash");
    EXPECT_EQ(buttons(), (Titles{"button_move", "button_delete", "alert_cancel"}));
    answer("alert_cancel");
    choose("Old", "menu_file_delete");
    EXPECT_EQ(buttons(), (Titles{"alert_ok", "alert_cancel"})) << "a folder";
    answer("alert_cancel");

    config->canUseTrash = false;
    choose("report.pdf", "menu_file_delete");
    EXPECT_EQ(titleAndMessage(), "button_file_delete / custom_question_file_delete") << "no trash";
    answer("alert_cancel");
    // Put back before entering the trash, so that the next question follows from where the row
    // lies and not from this switch.
    config->canUseTrash = true;

    tapRow("folder_name_frontfolder");
    tapRow("folder_name_trash");
    choose("gone.txt", "menu_file_delete");
    EXPECT_EQ(titleAndMessage(), "button_file_delete / message_permanently_delete") << "a restorable row";
    answer("alert_cancel");
    // Every question above was cancelled, so no DELETE request may have reached the server.
    EXPECT_TRUE(requestsOf("DELETE").empty()) << "cancel sends nothing";
}

TEST_F(FileMenuActionsTest, CopyPathShowsThePlaceAsAPersonReadsIt) {
    const auto trash = folder("", ".Trash.");
    file(trash.id, "gone.txt");
    openDocs();
    EXPECT_EQ(copiedPathOf("report.pdf"), "folder_name_myfolder2/Docs/report.pdf");
    EXPECT_EQ(copiedPathOf("Old"), "folder_name_myfolder2/Docs/Old");
    tapRow("folder_name_frontfolder");
    tapRow("folder_name_trash");
    // The trash folder is named ".Trash." on the server, but the copied path carries its title,
    // just as My Folder appears by its own title.
    EXPECT_EQ(copiedPathOf("gone.txt"), "folder_name_myfolder2/folder_name_trash/gone.txt");
}

TEST_F(FileMenuActionsTest, OriginalLocationIsAskedOfTheServerWhenTheRowLacksIt) {
    const auto trash = folder("", ".Trash.");
    auto gone = file(trash.id, "gone.txt");
    // The server's copy knows the original path while the listed row has it removed below, so the
    // answer can be had only by asking.
    gone.originalPath = "/FILE/Docs/Old/gone.txt";
    server->store().update(gone);
    open({"folder_name_myfolder2", "folder_name_trash"});
    rowNamed("gone.txt")->originalPath.reset();
    choose("gone.txt", "menu_show_original_location");
    // The alert names the folder and not the file: /FILE/Docs/Old/gone.txt loses its last part,
    // and /FILE becomes the title of My Folder.
    EXPECT_EQ(titleAndMessage(), "menu_show_original_location / folder_name_myfolder2/Docs/Old");
    ASSERT_FALSE(targets().empty());
    // rfind with position 0 tests whether the request begins with this text.
    EXPECT_EQ(targets().front().rfind("GET /OBJECT/", 0), 0u) << targets().front();
}

TEST_F(FileMenuActionsTest, LockAndUnlockTellTheirResult) {
    // This body and the next both arrive with status 409 and name the same user; the code inside
    // them decides which title is shown.
    const std::string lockedBody =
        "<LockFileResult><Code>FileStatusError_locked</Code><UserName>Ben</UserName><UserId>ben</UserId></LockFileResult>";
    const std::string updatingBody =
        "<LockFileResult><Code>FileStatusError_updating</Code><UserName>Ben</UserName><UserId>ben</UserId></LockFileResult>";
    // Status 0 stands for no prepared answer, so the emulator really locks or unlocks. The rows
    // depend on their order: the first leaves the file locked for the second to unlock.
    const struct {
        const char* item;
        int status;
        std::string body;
        const char* title;
    } cases[] = {
        {"menu_file_lock", 0, "", "message_have_locked"},
        {"menu_file_unlock", 0, "", "message_have_unlocked"},
        {"menu_file_lock", 409, lockedBody, "custom_person_locking"},
        {"menu_file_lock", 409, updatingBody, "custom_updating_try_again"},
        {"menu_file_lock", 409, "<Error><Code>FileStatusError_isCopySource</Code></Error>", "message_can_not_lock_for_copying"},
        {"menu_file_lock", 409, "<Error><Code>FileStatusError_isCopyDest</Code></Error>", "FileCopyDestErrorMessage"},
        {"menu_file_lock", 400, "<Error><Code>InvalidArgument</Code></Error>", "message_error_bad_requst_400"},
        {"menu_file_lock", 500, "", "message_failed_to_lock"},
        {"menu_file_unlock", 500, "", "word_failed_to_unlock"},
    };
    file(team.id, "plan.txt");
    open({"folder_name_sharefolder2", "Team"});
    for (const auto& c : cases) {
        const auto lockedNow = [&] { return !fileInformation::textOf(rowNamed("plan.txt")->lockUserId).empty(); };
        // An unlock needs a locked row. The second case finds one, but before the last case every
        // lock was refused, so the file is locked here first and the new listing awaited.
        if (std::string(c.item) == "menu_file_unlock" && !lockedNow()) {
            choose("plan.txt", "menu_file_lock");
            answer("alert_ok");
            ASSERT_TRUE(driver.runUntil(lockedNow)) << "listed again with the lock";
        }
        // Prepared after the lock above, which would otherwise receive the failure meant for the
        // case itself.
        if (c.status != 0) answerWith("PUT", "/LOCKSHAREFILE/*", c.status, c.body, 1);
        choose("plan.txt", c.item);
        EXPECT_EQ(titleAndMessage(), std::string(c.title) + " / ") << c.item << " " << c.status;
        answer("alert_ok");
        // The state after the alert must match the server's: a granted lock or a refused unlock
        // leaves the row locked, a refused lock or a granted unlock leaves it free. The null check
        // comes first because the row may be absent while the folder is being listed again.
        EXPECT_TRUE(driver.runUntil([&] { 
            const bool locking = std::string(c.item) == "menu_file_lock";
            return rowNamed("plan.txt") != nullptr && lockedNow() == (locking ? c.status == 0 : c.status != 0);
        }))
            << "listed again after " << c.item << " " << c.status;
    }

    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    // Forgets the requests of the cases above, so the final check sees nothing but what this
    // attempt sends.
    server->recorder().clear();
    // The item is dispatched directly here, without opening the row's menu, so the row it acts on
    // has to be set by hand.
    screen->currentSelectedFileInfo = rowNamed("plan.txt");
    screen->fileMenu().dispatch("menu_file_lock");
    EXPECT_EQ(titleAndMessage(), "Network Error / Can't connect to network.");
    EXPECT_TRUE(targets().empty()) << "no request without a network";
}

TEST_F(FileMenuActionsTest, EditPermissionChangesTheRowOnlyWhenTheServerAgrees) {
    file(team.id, "plan.txt");
    open({"folder_name_sharefolder2", "Team"});
    choose("plan.txt", "menu_file_edit_allow");
    EXPECT_EQ(rowNamed("plan.txt")->editpermission, 1);
    EXPECT_EQ(header("/SHAREFILE/", "x-xqs-editpermission"), "1");
    // The refusal is prepared after the first change went through, so the row already holds 1 and
    // must still hold it afterwards; a row changed before the answer arrived would show here.
    answerWith("PUT", "/SHAREFILE/*", 404, "", 1);
    choose("plan.txt", "menu_file_edit_forbidden");
    (void)alertText();
    EXPECT_EQ(rowNamed("plan.txt")->editpermission, 1) << "refused: unchanged";
}

TEST_F(FileMenuActionsTest, AWebLinkIsMadeUpToTheSizeLimitAndAnotherApplicationMayBeRefused) {
    openDocs();
    const auto row = rowNamed("report.pdf");
    ASSERT_TRUE(row);
    screen->currentSelectedFileInfo = row;
    const std::string webLink = config->webLinkCreating();
    // The limit is 512 MiB, 536,870,912 bytes. Setting the size on the listed row spares the test
    // a file that large.
    row->fileSize = 512ull * 1'048'576;
    screen->fileMenu().dispatch(webLink);
    driver.settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<WebPublishViewController>(navigation->topViewController())) << "exactly the limit";
    // Returns to the folder screen, so that the later check of the top controller tells whether
    // the second attempt pushed anything.
    navigation->popViewControllerAnimated(false);
    driver.settle();
    // Now 536,870,913 bytes, the smallest size that is refused.
    row->fileSize += 1;
    screen->fileMenu().dispatch(webLink);
    EXPECT_EQ(titleAndMessage(), "title_error / custom_more_size_can_not_link_create");
    answer("alert_ok");
    EXPECT_EQ(navigation->topViewController(), screen) << "one byte more: nothing pushed";

    record->disableSendFileToOtherApp = true;
    screen->fileMenu().dispatch("menu_file_open_other_app");
    // This alert has an empty title, hence nothing before the separator.
    EXPECT_EQ(titleAndMessage(), " / message_capability_not_provided") << "a type the server forbids to send";
}

}  // namespace
}  // namespace qv::test
