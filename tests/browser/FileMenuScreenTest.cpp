// The long-press file menu over the places a person can be: which rows get a menu, the items
// and their order, the edition's switches, and what the trash and Share Folder change.
#include "FileMenuTestSupport.h"

namespace qv::test {
namespace {

// The full menu of a PDF the user may change, in sheet order. The edition test copies this list
// and erases index 1, so the slide list item has to keep that position.
const Titles kPdfInMyFolder = {"menu_file_show", "pdfpicker_menu_create_slidelist", "menu_file_rename",
                               "menu_file_delete", "menu_cut", "menu_file_copy", "menu_copy_path_to_clipboard",
                               "menu_file_mail_send", "word_create menu_file_weblink_create",
                               "menu_file_open_other_app", "menu_file_shortcut_add"};
const Titles kWritableSubFolder = {"menu_file_rename", "menu_file_shortcut_add", "menu_set_upfolder",
                                   "menu_copy_path_to_clipboard", "menu_file_delete", "menu_cut"};

// menuOf leaves out the cancel button and gives an empty list when no sheet opens, so Titles{}
// here means "no menu at all". A row that cannot be found gives one "(no row ...)" title instead,
// so a mistyped name cannot pass as a row without a menu.
TEST_F(FileMenuTest, RowsOfMyFolderGetTheirItemsInOrder) {
    EXPECT_EQ(menuOf("folder_name_myfolder2"), Titles{"menu_set_upfolder"}) << "the root list's My Folder row";
    EXPECT_EQ(menuOf("folder_name_sharefolder2"), Titles{}) << "the Share Folder row";

    // The file has to be in the store before openDocs lists the folder, or its row would not be
    // there to press.
    file(docs.id, "notes.xyz");
    openDocs();
    EXPECT_EQ(menuOf("folder_name_frontfolder"), Titles{}) << "the parent row";
    EXPECT_EQ(menuOf("report.pdf"), kPdfInMyFolder);
    EXPECT_EQ(menuOf("Old"), kWritableSubFolder);
    EXPECT_EQ(menuOf("notes.xyz").front(), "menu_file_rename") << "an unknown type has no open item";
    // menuOf has already cancelled the sheet by now, so this also shows that cancelling keeps the
    // selection.
    EXPECT_EQ(screen->currentSelectedFileInfo->displayName, "notes.xyz") << "the pressed row is the selected one";
}

TEST_F(FileMenuTest, EditionSwitchesAndTheServerVersionShapeTheMenu) {
    openDocs();
    // The list loses 2.6 and 2.7 while Docs is already open. The menu must therefore read the
    // version at each long press, not when the folder was listed.
    config->currentServerVersion.set("2.0,2.1,2.2");
    Titles withoutSlides = kPdfInMyFolder;
    withoutSlides.erase(withoutSlides.begin() + 1);
    EXPECT_EQ(menuOf("report.pdf"), withoutSlides) << "server before 2.7";

    config->canUseTrash = false;
    Titles noDelete = kWritableSubFolder;
    noDelete.erase(std::find(noDelete.begin(), noDelete.end(), "menu_file_delete"));
    EXPECT_EQ(menuOf("Old"), noDelete) << "no trash: a folder is not deleted from the file menu";
    // Row 0 is the parent row, so index 1 is the first real entry of Docs.
    EXPECT_TRUE(screen->canShowDeleteMenu(*screen->dataArray[1])) << "swipe-to-delete still follows its own rule";

    // The trash switch is still off from the step above. Turning shortcuts off takes away the
    // whole menu of a folder row, including rename and cut, not just the shortcut item.
    config->hasShortCut = false;
    EXPECT_EQ(menuOf("Old"), Titles{}) << "without shortcuts no folder row has a menu";
}

TEST_F(FileMenuTest, NoMenuWhileAnotherScreenIsOnTopOrForACopyDestination) {
    openDocs();
    // The rows are shared records, so the change reaches the screen's own row without listing the
    // folder again.
    for (const auto& row : screen->dataArray) {
        if (row->displayName == "report.pdf") {
            row->actionType = "COPY";
            row->actionFileType = "1";
        }
    }
    EXPECT_EQ(menuOf("report.pdf"), Titles{}) << "the server is copying into it";

    auto other = std::make_shared<pf::ViewController>();
    navigation->pushViewController(other, false);
    driver.settle();
    // The long press goes straight to the covered screen's handler, because a press made through
    // the driver is aimed at what is visible.
    screen->handleLongPress({10, 80});
    driver.settle();
    EXPECT_FALSE(driver.visibleAlert()) << "a screen on top";
}

TEST_F(FileMenuTest, TrashRowsListTheirItemsTrashFirst) {
    const auto trash = folder("", ".Trash.");
    auto gone = file(trash.id, "gone.pdf");
    // file() returned a copy of the stored object, so the original path counts only after update()
    // writes it back, and that has to happen before the trash is opened.
    gone.originalPath = "/FILE/Docs/gone.pdf";
    server->store().update(gone);
    folder(trash.id, "Drafts");
    open({"folder_name_myfolder2", "folder_name_trash"});
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(menuOf("gone.pdf"), (Titles{"menu_restore", "menu_show_original_location", "menu_copy_path_to_clipboard",
                                          "menu_cut", "menu_file_delete", "pdfpicker_menu_create_slidelist"}));
    // A folder in the trash gets neither delete nor the slide list item. "Drafts" was stored
    // without an original path and is still offered both restore items.
    EXPECT_EQ(menuOf("Drafts"), (Titles{"menu_restore", "menu_show_original_location", "menu_copy_path_to_clipboard",
                                        "menu_cut"}));
    // With 2.0 alone the two restore items and the slide list item go, so the six titles of
    // "gone.pdf" shrink to three.
    config->currentServerVersion.set("2.0");
    EXPECT_EQ(menuOf("gone.pdf"), (Titles{"menu_copy_path_to_clipboard", "menu_cut", "menu_file_delete"}))
        << "restore needs server 2.6";
}

TEST_F(FileMenuTest, ShareFolderRowsFollowOwnershipAndLocks) {
    file(team.id, "mine.pdf", "x", "ann");
    auto theirs = file(team.id, "theirs.pdf", "x", "ben");
    // The lock and the edit permission are set together on a file owned by "ben". "mine.pdf" keeps
    // the defaults and differs in its owner, so the two menus can be compared item by item.
    theirs.editpermission = 1;
    theirs.lockUserId = "ben";
    theirs.lockUserName = "Ben";
    server->store().update(theirs);
    open({"folder_name_sharefolder2"});
    EXPECT_EQ(menuOf("Team"), (Titles{"menu_file_shortcut_add", "menu_set_upfolder", "menu_copy_path_to_clipboard"}))
        << "a share folder itself: never rename, delete or cut";

    tapRow("Team");
    EXPECT_EQ(menuOf("mine.pdf"),
              (Titles{"menu_file_show", "pdfpicker_menu_create_slidelist", "menu_file_rename", "menu_file_delete", "menu_cut", "menu_file_copy",
                      "menu_copy_path_to_clipboard", "menu_file_lock", "custom_locking", "menu_file_edit_allow",
                      "menu_file_mail_send", "word_create menu_file_weblink_create", "menu_file_open_other_app",
                      "menu_file_shortcut_add"}));
    // Of the 14 items of "mine.pdf" 8 remain. Besides those named in the message, "menu_file_lock"
    // and "custom_locking" are missing too.
    EXPECT_EQ(menuOf("theirs.pdf"),
              (Titles{"menu_file_show", "pdfpicker_menu_create_slidelist", "menu_file_copy", "menu_copy_path_to_clipboard", "menu_file_mail_send",
                      "word_create menu_file_weblink_create", "menu_file_open_other_app", "menu_file_shortcut_add"}))
        << "locked by another user and not owned: no rename, delete, cut or edit permission";
}

}  // namespace
}  // namespace qv::test
