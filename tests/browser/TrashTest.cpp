// Moving to the trash, restoring and deleting for good from the file menu.
#include "FileMenuTestSupport.h"

namespace qv::test {
namespace {

class TrashTest : public FileMenuTest {
protected:
    void SetUp() override {
        FileMenuTest::SetUp();
        // The stored folder is kept because its id is the parent under which the later tests place
        // files directly in the trash.
        trash = folder("", ".Trash.");
    }
    qvserver::StoredObject trash;
};

// The kind of item decides the target. From the same folder Team/Plans, the file plan.txt goes to
// /FILE/.Trash./, while the folder Drafts goes to /SHAREFOLDER/Team/.Trash./, the trash of the top
// folder Team and not of its parent Plans.
TEST_F(TrashTest, FilesGoToMyFoldersTrashAndShareFolderFoldersToTheirTopFoldersTrash) {
    openDocs();
    choose("report.pdf", "menu_file_delete");
    answer("button_move");
    EXPECT_EQ(requestsOf("PUT"), std::vector<std::string>{"PUT /FILE/.Trash./report.pdf"});
    EXPECT_EQ(header("/FILE/.Trash./", "x-xqs-uptype"), "2");
    EXPECT_EQ(names(*screen), (std::vector<std::string>{"folder_name_frontfolder", "Old"})) << "the row goes at once";
    EXPECT_TRUE(requestsOf("GET").empty()) << "without listing again";

    const auto plans = folder(team.id, "Plans");
    folder(plans.id, "Drafts");
    file(plans.id, "plan.txt", "x", "ann");
    // Each tap on the front row leads one level up, so two of them leave Docs for the place where
    // open() starts its path.
    tapRow("folder_name_frontfolder");
    tapRow("folder_name_frontfolder");
    open({"folder_name_sharefolder2", "Team", "Plans"});
    choose("plan.txt", "menu_file_delete");
    answer("button_move");
    choose("Drafts", "menu_file_delete");
    // The folder's question is confirmed with alert_ok, whereas the file's had button_move.
    answer("alert_ok");
    EXPECT_EQ(requestsOf("PUT"),
              (std::vector<std::string>{"PUT /FILE/.Trash./plan.txt", "PUT /SHAREFOLDER/Team/.Trash./Drafts"}));
    EXPECT_EQ(header("/SHAREFOLDER/Team/.Trash./", "x-xqs-folder-rename-src"), "/SHAREFOLDER/Team/Plans/Drafts");
}

TEST_F(TrashTest, RestoreGoesBackToTheOriginalPlaceLookedUpWhenTheRowLacksIt) {
    // This file carries a previous author and date, which the restore has to send back as headers.
    // The second file, bare.txt, has only its original path. The changed fields count for the
    // server once update() has stored them.
    auto gone = file(trash.id, "gone.txt");
    gone.originalPath = "/FILE/Docs/gone.txt";
    gone.preAuthor = "ben";
    gone.preAuthorname = "Ben";
    gone.preModified = "Tue, 01 Dec 2026 10:00:00 GMT";
    server->store().update(gone);
    auto bare = file(trash.id, "bare.txt");
    bare.originalPath = "/FILE/Docs/bare.txt";
    server->store().update(bare);
    open({"folder_name_myfolder2", "folder_name_trash"});

    choose("gone.txt", "menu_restore");
    EXPECT_EQ(requestsOf("PUT"), std::vector<std::string>{"PUT /FILE/Docs/gone.txt"});
    EXPECT_EQ(header("/FILE/Docs/gone.txt", "x-xqs-author"), "ben");
    EXPECT_EQ(header("/FILE/Docs/gone.txt", "x-xqs-modifydate"), "Tue, 01 Dec 2026 10:00:00 GMT");

    EXPECT_TRUE(driver.runUntil([&] { return driver.find("gone.txt") == nullptr; }));
    // Only the rows on screen lose the path; the store still has it. The restore must therefore
    // ask the server, and clearing the recorder makes that lookup the first target seen.
    for (const auto& row : screen->dataArray) row->originalPath.reset();
    server->recorder().clear();
    choose("bare.txt", "menu_restore");
    ASSERT_FALSE(targets().empty());
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // target begins with this prefix.
    EXPECT_EQ(targets().front().rfind("GET /OBJECT/", 0), 0u) << "looked up first";
    EXPECT_EQ(requestsOf("PUT"), std::vector<std::string>{"PUT /FILE/Docs/bare.txt"});
    EXPECT_NE(header("/FILE/Docs/bare.txt", "x-xqs-author"), "") << "no empty previous-author header";
}

TEST_F(TrashTest, DeletingForGoodAsksAndCancelSendsNothing) {
    file(trash.id, "gone.txt");
    open({"folder_name_myfolder2", "folder_name_trash"});
    choose("gone.txt", "menu_file_delete");
    answer("alert_cancel");
    EXPECT_TRUE(requestsOf("DELETE").empty());
    // Choosing the row a second time also needs it to have outlived the cancel. The single DELETE
    // counted below then belongs to the confirmed question.
    choose("gone.txt", "menu_file_delete");
    answer("alert_ok");
    ASSERT_EQ(requestsOf("DELETE").size(), 1u);
    EXPECT_EQ(requestsOf("DELETE").front().rfind("DELETE /FILE/", 0), 0u);
    // The row may go some time after the answer, so the test runs the loop until it has left the
    // list.
    EXPECT_TRUE(driver.runUntil([&] { return driver.find("gone.txt") == nullptr; }));
}

}  // namespace
}  // namespace qv::test
