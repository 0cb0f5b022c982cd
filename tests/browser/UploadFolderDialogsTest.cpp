// The upload-folder dialogs: choosing the functions that upload into a folder, and resetting
// chosen folders, with the record they change and the one notification per change.
#include "FolderScreenTestSupport.h"

#include "browser/UploadCategorySelectionDialogRenew.h"
#include "browser/UploadCategorySelectionDialogRenewClear.h"
#include "common/ListSelectDialog.h"
#include "common/MultiSelectDialogHaveALLInfoIOS7.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace qv::test {
namespace {

class UploadFolderDialogsTest : public FolderScreenTest {
protected:
    void SetUp() override {
        FolderScreenTest::SetUp();
        token = pf::NotificationCenter::defaultCenter().addObserver(
            std::string(StorageServiceLogic::kUploadSetClearBtnReset), [this](const pf::Notification&) { ++resets; });
    }
    void TearDown() override {
        // The observer's callback captures this fixture and the notification centre outlives it,
        // so a later post would write to a destroyed counter if the token stayed registered.
        pf::NotificationCenter::defaultCenter().removeObserver(token);
        FolderScreenTest::TearDown();
    }

    // Ticks the rows of the list dialog with their tick buttons, as a person does.
    void tick(ListSelectDialog& dialog, std::initializer_list<int64_t> rows) {
        for (const int64_t row : rows) {
            // The table is laid out first so that the wanted row has a cell to find. A failed
            // ASSERT in this helper returns from the helper only; the calling test runs on with
            // the failure recorded.
            dialog.tableview()->layoutIfNeeded();
            const auto cell = dialog.tableview()->cellForRowAtIndexPath(pf::IndexPath::forRow(row, 0));
            ASSERT_TRUE(cell) << row;
            ASSERT_TRUE(driver.tap(cell->viewWithTag(ListSelectDialog::kTickTag))) << driver.lastError();
            driver.settle();
        }
    }
    void press(const std::string& button) {
        ASSERT_TRUE(driver.tap(button)) << driver.lastError();
        driver.settle();
    }
    // "title / message" of the alert on screen, answered with `answer` (the first button unless told).
    std::string alert(const std::string& answer = "") {
        driver.settle();
        const auto shown = driver.visibleAlert();
        // With no alert on screen the result is a plain text and not a failure, so a test can
        // assert that nothing was asked.
        if (!shown) return "(none)";
        // The text is read before the tap, because answering takes the alert away. An empty title
        // leaves the result starting with " / ", as in " / message_set_upfolder".
        const std::string text = shown->title() + " / " + shown->message();
        (void)driver.tapAlertAction(answer.empty() ? shown->actions().front()->title() : answer);
        driver.settle();
        return text;
    }
    std::vector<std::string> folders() const {
        // The order is album, memo book, recorder, favourites, at places 0 to 3. The clear
        // dialog's clearIndexs and realSelectedIndexes use the same numbers.
        return {record->uploadFolderOfAlbum.get(), record->uploadFolderOfMemo.get(), record->uploadFolderOfRecorder.get(),
                record->uploadFolderOfFvrt.get()};
    }

    int resets = 0;
    pf::ObserverToken token;
};

TEST_F(UploadFolderDialogsTest, ChoosingTheFunctionsOfAFolder) {
    record->disableAlbum = 1;
    UploadCategorySelectionDialogRenew::showWithTmpUploadFolder("/FOLDER/Docs", "Docs");
    driver.settle();
    auto dialog = UploadCategorySelectionDialogRenew::shared()->dialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleLabel()->text(), "Docs");
    EXPECT_EQ(dialog->dataArrayQV(),
              (std::vector<std::string>{"word_memo_book", "button_recorder", "folder_name_favoritefolder2"}))
        << "the album is off";

    press("alert_ok");
    EXPECT_EQ(alert(), " / message_select_any_functions");
    EXPECT_TRUE(UploadCategorySelectionDialogRenew::shared()->dialog()) << "nothing ticked: the dialog stays";
    EXPECT_EQ(resets, 0);

    // Row 0 stands for all functions listed. Ticking it sets memo book, recorder and favourites,
    // while the album stays unset because it was switched off before the dialog opened.
    tick(*dialog, {0});
    press("alert_ok");
    EXPECT_EQ(alert(), " / message_set_upfolder");
    EXPECT_EQ(folders(), (std::vector<std::string>{"", "/FOLDER/Docs", "/FOLDER/Docs", "/FOLDER/Docs"}));
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(UploadCategorySelectionDialogRenew::shared()->dialog());

    // Another folder for the memo book overwrites its choice and leaves the others.
    record->disableAlbum = 0;
    UploadCategorySelectionDialogRenew::showWithTmpUploadFolder("/SHAREFOLDER/Team", "Team");
    // The earlier dialog closed when its choice was stored, so the new one has to be fetched
    // before its rows can be ticked.
    dialog = UploadCategorySelectionDialogRenew::shared()->dialog();
    // With the album back on, the rows are 0 for all, 1 for the album and 2 for the memo book. Row
    // 2 thus changes folders()[1] alone.
    tick(*dialog, {2});
    press("alert_ok");
    (void)alert();
    EXPECT_EQ(folders(), (std::vector<std::string>{"", "/SHAREFOLDER/Team", "/FOLDER/Docs", "/FOLDER/Docs"}));
    EXPECT_EQ(resets, 2);

    UploadCategorySelectionDialogRenew::showWithTmpUploadFolder("/FOLDER/Else", "Else");
    // Row 1 is the album, whose folder is still unset, so a choice stored despite the cancel would
    // show in folders()[0].
    tick(*UploadCategorySelectionDialogRenew::shared()->dialog(), {1});
    press("alert_cancel");
    EXPECT_EQ(alert(), "(none)");
    EXPECT_EQ(folders()[0], "") << "cancel stores nothing";
    EXPECT_EQ(resets, 2);
}

TEST_F(UploadFolderDialogsTest, ResettingListsOnlyChosenFoldersAndAsksFirst) {
    // The table gives the path prefixes readable names, which is how /FOLDER/Pics is listed as My
    // Folder/Pics.
    pf::Localization::setTable({{"folder_name_myfolder2", "My Folder"}, {"folder_name_sharefolder2", "Share"}});
    record->uploadFolderOfAlbum.set("/FOLDER/Pics");
    record->uploadFolderOfFvrt.set("/SHAREFOLDER/Team/Links");
    UploadCategorySelectionDialogRenewClear::showWithTmpUploadFolder();
    driver.settle();
    auto clear = UploadCategorySelectionDialogRenewClear::shared();
    ASSERT_TRUE(clear->dialog());
    EXPECT_EQ(clear->dialog()->dataArrayQV(), (std::vector<std::string>{"My Folder/Pics", "Share/Team/Links"}));
    EXPECT_EQ(clear->dialog()->infoArray(), (std::vector<std::string>{"button_album", "folder_name_favoritefolder2"}));
    // Only two functions have a folder, so the listed rows no longer match the function numbers.
    // This list keeps the link: the first entry is function 0, the album, and the second is
    // function 3, the favourites.
    EXPECT_EQ(clear->clearIndexs, (std::vector<int64_t>{0, 3}));

    press("alert_ok");
    EXPECT_EQ(alert(), " / message_select_any_functions");
    ASSERT_TRUE(clear->dialog()) << "nothing ticked: the dialog stays";

    // Row 0 is again the row for all, so row 2 is the second entry, the favourites folder at
    // folders()[3].
    tick(*clear->dialog(), {2});
    press("alert_ok");
    EXPECT_FALSE(clear->dialog()) << "the question stands alone";
    EXPECT_EQ(alert("alert_cancel"), " / message_reset_upfolder");
    EXPECT_EQ(folders()[3], "/SHAREFOLDER/Team/Links") << "cancelled: nothing reset";
    EXPECT_FALSE(clear->dialog()) << "and the dialog does not come back";
    EXPECT_EQ(resets, 0);

    // The argument takes function numbers, not rows.
    UploadCategorySelectionDialogRenewClear::showWithTmpUploadFolder({0, 3});
    driver.settle();
    // Functions 0 and 3 have become rows 1 and 2. Row 0 is ticked as well, since every entry is.
    EXPECT_EQ(clear->dialog()->selectedIndexs(), (std::vector<int64_t>{1, 2, 0})) << "both ticked beforehand";
    press("alert_ok");
    EXPECT_EQ(alert("alert_ok"), " / message_reset_upfolder");
    // On the way back the row for all drops out, and rows 1 and 2 turn into functions 0 and 3
    // again.
    EXPECT_EQ(clear->realSelectedIndexes, (std::vector<int64_t>{0, 3}));
    EXPECT_EQ(folders(), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(resets, 1) << "one notification for the change";
    // With the record's own folder emptied, the settings fall back to a default path. Only its
    // beginning is compared because the rest depends on the date.
    EXPECT_TRUE(settings->uploadFolderOfAlbum().starts_with("/FOLDER/Photos/")) << "the dated default again";
}

}  // namespace
}  // namespace qv::test
