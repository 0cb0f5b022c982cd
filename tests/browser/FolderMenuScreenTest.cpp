// The folder menu of a folder screen: its items and button over the places a person can be,
// a new folder made from it, and the deletion of an empty folder in an edition without trash.
#include "FolderScreenTestSupport.h"

#include "CloudServiceSDK/CloudService/CloudAppHooks.h"
#include "config/AppConfig.h"
#include "platform/ui/TextField.h"

namespace qv::test {
namespace {

// Opens the folder menu through the real right button and reads the sheet, with "Docs" holding the
// empty folder "Old". Each helper settles the driver after a tap, so the next step finds the
// finished screen.
class FolderMenuScreen : public FolderScreenTest {
protected:
    void SetUp() override {
        FolderScreenTest::SetUp();
        docs = folder("", "Docs");
        folder(docs.id, "Old");
        screen = push();
    }

    // The titles of the folder menu's sheet, cancel last; the sheet is closed again.
    std::vector<std::string> menu() {
        // Failures come back as a one-item list, so the comparison in the test fails and prints
        // the reason.
        if (!driver.tap(screen->rightButton())) return {"(no menu: " + driver.lastError() + ")"};
        driver.settle();
        const auto sheet = driver.visibleAlert();
        if (!sheet) return {"(no sheet)"};
        std::vector<std::string> titles;
        for (const auto& action : sheet->actions()) titles.push_back(action->title());
        // The sheet has to go, or it would cover the rows and buttons the test taps next.
        EXPECT_TRUE(driver.tapAlertAction("button_cancel_japanese"));
        driver.settle();
        return titles;
    }
    std::vector<std::string> requestsOf(const std::string& method) const {
        std::vector<std::string> lines;
        for (const auto& line : targets()) {
            // Matches only at the start of the line. The space after the method keeps a longer
            // method name from matching.
            if (line.rfind(method + " ", 0) == 0) lines.push_back(line);
        }
        return lines;
    }
    // Returns right after OK and leaves a refusal's alert for the test to read. A failed ASSERT
    // here leaves only this helper, and the test goes on.
    void createFolder(const std::string& name) {
        ASSERT_TRUE(driver.tap(screen->rightButton()));
        driver.settle();
        ASSERT_TRUE(driver.tapAlertAction("word_folder_create"));
        driver.settle();
        const auto dialog = driver.visibleAlert();
        ASSERT_TRUE(dialog && dialog->textFields().size() == 1);
        dialog->textFields().front()->setText(name);
        ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
        driver.settle();
    }

    qvserver::StoredObject docs;
    std::shared_ptr<ShareViewController> screen;
};

TEST_F(FolderMenuScreen, ItemsAndButtonFollowThePlaceShown) {
    const std::string cancel = "button_cancel_japanese";
    EXPECT_FALSE(screen->rightButton()->isEnabled()) << "the root list";

    tapRow("folder_name_sharefolder2");
    EXPECT_EQ(menu(), (std::vector<std::string>{"button_sort", "word_search", cancel})) << "no new folder at its root";
    tapRow("Team");
    EXPECT_EQ(menu(), (std::vector<std::string>{"button_sort", "word_search", "word_folder_create", cancel}));

    // Brings back the root list, the place where the My Folder row can be tapped.
    tapLeftButton(*screen);
    tapRow("folder_name_myfolder2");
    tapRow("Docs");
    EXPECT_EQ(menu(), (std::vector<std::string>{"button_sort", "word_search", "word_folder_create", cancel}));
    EXPECT_TRUE(screen->rightButton()->isEnabled());

    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    // The items follow the network status only after the screen is refreshed. Search and new
    // folder then drop out, while sorting the rows already listed remains.
    screen->refreshLayoutAndData();
    EXPECT_EQ(menu(), (std::vector<std::string>{"button_sort", cancel})) << "no network";
}

TEST_F(FolderMenuScreen, ANewFolderIsRefusedUnderATakenNameAndMadeUnderAFreeOne) {
    tapRow("folder_name_myfolder2");
    tapRow("Docs");
    // Forgets the requests made while walking to Docs, so the checks below see only those caused
    // by createFolder.
    server->recorder().clear();

    createFolder("Old");
    EXPECT_EQ(qvtest::visibleAlertMessage(driver), "message_same_folder_name_exist");
    // The refusal's alert must be closed before the next createFolder can reach the right button.
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    createFolder("a|b");
    // This alert is raised through CloudAppHooks and read from its record, so there is no visible
    // alert to dismiss before the next attempt.
    EXPECT_EQ(CloudAppHooks::lastRecordedAlert().first, "alert") << "the name rules' alert";
    EXPECT_TRUE(requestsOf("POST").empty()) << "refused before any request";

    createFolder("Road");
    // The new listing arrives some time after the POST, so the test waits for three rows: the
    // parent row, "Old" and "Road".
    EXPECT_TRUE(driver.runUntil([&] { return names(*screen).size() == 3; }));
    EXPECT_EQ(requestsOf("POST"), std::vector<std::string>{"POST /FOLDER/Docs/Road"});
    EXPECT_EQ(names(*screen), (std::vector<std::string>{"folder_name_frontfolder", "Old", "Road"}))
        << "the list is listed again";
}

TEST_F(FolderMenuScreen, AnEditionWithoutTrashDeletesAnEmptyFolderAndReturnsToItsParent) {
    config->canUseTrash = false;
    tapRow("folder_name_myfolder2");
    tapRow("Docs");
    // The four are sort, search, new folder and cancel.
    EXPECT_EQ(menu().size(), 4u) << "Docs holds a folder: no delete item";
    tapRow("Old");
    const auto items = menu();
    // An assertion and not an expectation, because items[3] is read next. The delete item comes
    // after the three usual ones and before cancel.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[3], "menu_delete_folder");

    // menu() closed its sheet, so the menu is opened again to choose from it.
    ASSERT_TRUE(driver.tap(screen->rightButton()));
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("menu_delete_folder"));
    driver.settle();
    EXPECT_EQ(qvtest::visibleAlertTitle(driver), "Old");
    EXPECT_EQ(qvtest::visibleAlertMessage(driver), "message_question_null_folder_delete");
    // The menu item only asks; this button in the confirmation sends the DELETE.
    ASSERT_TRUE(driver.tapAlertAction("menu_file_delete"));
    driver.settle();
    EXPECT_EQ(requestsOf("DELETE"), std::vector<std::string>{"DELETE /FOLDER/Docs/Old"});
    EXPECT_EQ(names(*screen), std::vector<std::string>{"folder_name_frontfolder"}) << "back in Docs, listed again";
}

}  // namespace
}  // namespace qv::test
