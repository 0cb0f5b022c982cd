/*
 * Drives the new-folder dialog and the creation step behind it against the emulated server. The
 * first test follows a typed name from the alert's text field to the callback and watches the
 * record's dialog mark and pointer, set on opening and reset on closing. The second skips the
 * dialog and calls the creation step with a listing fetched beforehand, so a refusal shows as a
 * false result with no POST recorded.
 */
#include "BrowserEmulatorTest.h"

#include "browser/NewFolderDialog.h"
#include "platform/ui/TextField.h"

namespace qv::test {
namespace {

class NewFolderDialogTest : public BrowserEmulatorTest {
protected:
    std::vector<std::string> folderPosts() const {
        std::vector<std::string> posts;
        for (const auto& line : targets()) {
            // A match at position 0 makes this a prefix test, so the GET lines of a listing are
            // left out.
            if (line.rfind("POST ", 0) == 0) posts.push_back(line);
        }
        return posts;
    }
};

TEST_F(NewFolderDialogTest, TheDialogOffersTheDefaultNameAndHandsOnWhatWasTyped) {
    std::vector<std::string> created;
    const auto dialog = NewFolderDialog::open({}, [&](const std::string& name) { created.push_back(name); });
    driver.settle();
    ASSERT_EQ(driver.visibleAlert(), dialog);
    ASSERT_EQ(dialog->textFields().size(), 1u);
    const auto field = dialog->textFields().front();
    EXPECT_EQ(field->tag(), NewFolderDialog::kNameFieldTag);
    EXPECT_EQ(field->text(), "NewFolder_default_text");
    EXPECT_TRUE(record->isShowRenameDialog.load());
    EXPECT_EQ(record->renameDialog.get(), dialog);

    field->setText("Road");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    driver.settle();
    EXPECT_EQ(created, std::vector<std::string>{"Road"});
    EXPECT_FALSE(record->isShowRenameDialog.load());
    EXPECT_EQ(record->renameDialog.get(), nullptr);

    (void)NewFolderDialog::open({}, [&](const std::string& name) { created.push_back(name); });
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("alert_cancel"));
    // Still only "Road" from the first dialog: cancel closes without calling the callback.
    EXPECT_EQ(created.size(), 1u);
    EXPECT_FALSE(record->isShowRenameDialog.load());
}

TEST_F(NewFolderDialogTest, ANameTakenOrRefusedSendsNothingAndAFreeOneIsMade) {
    const auto docs = folder("", "Docs");
    folder(docs.id, "Old");
    auto shown = std::make_shared<fileInformation>();
    shown->uk = "/FOLDER/Docs";
    shown->fileType = 1;
    FileInfoList rows;
    ASSERT_EQ(StorageServiceLogic::getFolderInfo(shown.get(), rows), 1);
    server->recorder().clear();

    EXPECT_FALSE(NewFolderDialog::createNewFolder("Old", *shown, rows));
    EXPECT_EQ(alertText(), "title_error / message_same_folder_name_exist");
    EXPECT_FALSE(NewFolderDialog::createNewFolder("a:b", *shown, rows)) << "refused by the name rules";
    EXPECT_TRUE(folderPosts().empty());

    // The rows hold "Old", and the comparison is exact, so "old" passes and reaches the server.
    EXPECT_TRUE(NewFolderDialog::createNewFolder("old", *shown, rows)) << "letter case counts";
    EXPECT_EQ(folderPosts(), std::vector<std::string>{"POST /FOLDER/Docs/old"});
    // A fresh list is needed because rows dates from before the creation; it now holds "Old" and
    // "old".
    FileInfoList listed;
    ASSERT_EQ(StorageServiceLogic::getFolderInfo(shown.get(), listed), 1);
    EXPECT_EQ(listed.size(), 2u);
}

}  // namespace
}  // namespace qv::test
