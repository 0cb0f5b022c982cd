// The picker variants of the file-area screen: the file picker's root lists, its long press,
// path texts and the one notification of a pick; the chat-folder viewer and the upload-folder
// browser leaving at their first parent row.
#include "FolderScreenTestSupport.h"

#include "browser/ChatFolderOpenShareViewController.h"
#include "browser/FileSelectViewController.h"
#include "browser/UploadSetShareViewController.h"
#include "common/ImageLabel.h"
#include "screens/FilePickNotification.h"
#include "screens/ScreenRegistry.h"

#include "platform/foundation/NotificationCenter.h"

namespace qv::test {
namespace {

// Gives the pickers a share folder with one folder and one file, and My Folder with Docs. An
// observer collects each pick, so tests can check how many were posted, what they carried and
// which screen was on top at that moment.
class PickerScreensTest : public FolderScreenTest {
protected:
    void SetUp() override {
        FolderScreenTest::SetUp();
        team = qvserver::WirePaths::shareRootOf(server->store(), "K100", server->config().companies.front().shareFolders.front());
        server->store().makeFolder(team.id, "Projects", meta());
        file(team.id, "plan.txt");
        folder("", "Docs");
        // The token is kept because the callback captures this: it has to be removed before the
        // fixture is destroyed.
        token = pf::NotificationCenter::defaultCenter().addObserver(std::string(FilePickNotification::kName),
                                                                    [this](const pf::Notification& note) {
                                                                        picks.push_back(note.userInfo);
                                                                        // Read inside the callback, since after the tap the
                                                                        // picker may already be gone; this is how the order
                                                                        // of posting and leaving is checked.
                                                                        pickedOnTop = navigation->topViewController();
                                                                    });
    }
    void TearDown() override {
        pf::NotificationCenter::defaultCenter().removeObserver(token);
        FolderScreenTest::TearDown();
    }

    // The type is set before the root list is built, because which areas are listed depends on it.
    std::shared_ptr<FileSelectViewController> picker(int32_t type) {
        auto made = std::make_shared<FileSelectViewController>();
        made->fileInsertType = type;
        made->refreshDefaultDataArray();
        return push(made);
    }
    // Presses the row that shows `name` for a second, then reads the alert: "title / message"
    // (answered with `answer`), or "(none)".
    std::string longPress(const std::string& name, const std::string& answer = "alert_ok") {
        const auto label = driver.find(name);
        // ASSERT cannot be used in a function that returns a value, so a missing row comes back as
        // a text that matches no expected alert and names the row in the failure.
        if (!label) return "no row " + name;
        EXPECT_TRUE(driver.longPress(label)) << driver.lastError();
        driver.settle();
        const auto alert = driver.visibleAlert();
        if (!alert) return "(none)";
        // Title and message are read before the answer, which closes the alert.
        const std::string text = alert->title() + " / " + alert->message();
        (void)driver.tapAlertAction(answer);
        driver.settle();
        return text;
    }

    qvserver::StoredObject team;
    pf::ObserverToken token;
    std::vector<pf::Value> picks;
    std::shared_ptr<pf::ViewController> pickedOnTop;
};

TEST_F(PickerScreensTest, RootListsPerPickAndEdition) {
    const std::vector<std::string> both = {"folder_name_myfolder2", "folder_name_sharefolder2"};
    EXPECT_EQ(names(*picker(FileSelectViewController::kInsertIntoMemo)), both) << "no favourites, slides or offline";
    EXPECT_EQ(names(*picker(FileSelectViewController::kAttachToChat)), both);
    config->enableChatAddFolder = false;  // as the OEM edition has it
    EXPECT_EQ(names(*picker(FileSelectViewController::kAttachToChat)),
              (std::vector<std::string>{"folder_name_sharefolder2"}));
    // The setting narrows the chat picker alone; the memo picker still lists both areas.
    EXPECT_EQ(names(*picker(FileSelectViewController::kInsertIntoMemo)), both);
}

TEST_F(PickerScreensTest, TheMemoAndChatScreensMakeTheirPickers) {
    // The registry hands out a general screen; the cast gives null if it made another class, which
    // the ASSERT catches before the types are read.
    const auto memo = std::dynamic_pointer_cast<FileSelectViewController>(ScreenRegistry::make(ScreenKind::memoFilePicker));
    const auto chat = std::dynamic_pointer_cast<FileSelectViewController>(ScreenRegistry::make(ScreenKind::chatFilePicker));
    ASSERT_TRUE(memo && chat);
    EXPECT_EQ(memo->fileInsertType, FileSelectViewController::kInsertIntoMemo);
    EXPECT_EQ(chat->fileInsertType, FileSelectViewController::kAttachToChat);
}

TEST_F(PickerScreensTest, AMemoPickPostsOnePathAndLeaves) {
    const auto screen = picker(FileSelectViewController::kInsertIntoMemo);
    EXPECT_EQ(screen->leftButton()->currentTitle(), "button_cancel_japanese");
    EXPECT_FALSE(screen->rightButton()->isEnabled()) << "disabled on the first appearance";
    tapRow("folder_name_sharefolder2");
    tapRow("Team");
    // Taken before the first press, because a confirmed pick leaves the screen. The expected paths
    // are this text, a slash and the row's name.
    const std::string bar = screen->pathLabel()->text();
    ASSERT_FALSE(bar.empty());

    EXPECT_EQ(longPress("folder_name_frontfolder"), "(none)") << "a parent row offers nothing";
    EXPECT_EQ(longPress("plan.txt", "alert_cancel"), "menu_file_path_copy / " + bar + "/plan.txt");
    EXPECT_TRUE(picks.empty());
    EXPECT_EQ(navigation->topViewController(), screen) << "cancel keeps the picker";

    EXPECT_EQ(longPress("Projects"), "menu_file_path_copy / " + bar + "/Projects") << "folders too";
    // Only the confirmed press on Projects counts; the parent row and the cancelled press on
    // plan.txt posted nothing.
    ASSERT_EQ(picks.size(), 1U) << "exactly one notification";
    EXPECT_EQ(picks[0].get(std::string(FilePickNotification::kPathKey)).toString(), bar + "/Projects");
    // A memo pick carries a path text and leaves the file entry null; the chat pick below fills
    // that entry.
    EXPECT_TRUE(picks[0].get(std::string(FilePickNotification::kFileKey)).isNull());
    EXPECT_EQ(pickedOnTop, screen) << "observers run before the pop";
    EXPECT_EQ(navigation->topViewController(), home);
}

TEST_F(PickerScreensTest, PathTextsHaveNoDoubleSlash) {
    const auto screen = picker(FileSelectViewController::kInsertIntoMemo);
    fileInformation row;
    row.displayName = "plan.txt";
    // One slash is there already, so joining must not add a second.
    screen->pathLabel()->setText("Share/Team/");
    EXPECT_EQ(screen->pathTextOf(row), "Share/Team/plan.txt");
    // Runs of slashes shrink to one: "//Share//" and "plan.txt" give "/Share/plan.txt", and the
    // leading slash survives.
    screen->pathLabel()->setText("//Share//");
    EXPECT_EQ(screen->pathTextOf(row), "/Share/plan.txt");
    // With an empty bar the name stands alone, without a slash in front.
    screen->pathLabel()->setText("");
    EXPECT_EQ(screen->pathTextOf(row), "plan.txt");
}

TEST_F(PickerScreensTest, AChatPickAttachesFilesAndShareFolderFoldersOnly) {
    auto screen = picker(FileSelectViewController::kAttachToChat);
    tapRow("folder_name_myfolder2");
    EXPECT_EQ(longPress("Docs"), "(none)") << "a My Folder folder cannot be attached";
    tapRow("folder_name_frontfolder");
    tapRow("folder_name_sharefolder2");
    tapRow("Team");
    const std::string bar = screen->pathLabel()->text();
    // Cancelled, so that the same picker is still open for the file; it also shows that a folder
    // in Share Folder is offered where Docs was not.
    EXPECT_EQ(longPress("Projects", "alert_cancel"), "insert_file_as_attachment / " + bar + "/Projects");
    EXPECT_EQ(longPress("plan.txt"), "insert_file_as_attachment / " + bar + "/plan.txt");
    ASSERT_EQ(picks.size(), 1U);
    // The notification carries the row in its encoded form, so it has to be decoded before its
    // fields can be read.
    const auto file = fileInformation::initWithCoder(picks[0].get(std::string(FilePickNotification::kFileKey)));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->displayName, "plan.txt");
    EXPECT_EQ(picks[0].get(std::string(FilePickNotification::kIsFolderKey)).toInteger(), 0);
    EXPECT_EQ(navigation->topViewController(), home);

    config->enableChatAddFolder = false;
    // The pick above has closed the first picker, so a new one is needed, and it is made with the
    // setting off.
    screen = picker(FileSelectViewController::kAttachToChat);
    tapRow("folder_name_sharefolder2");
    tapRow("Team");
    EXPECT_EQ(longPress("Projects"), "(none)") << "folders only where chat posts carry them";
}

TEST_F(PickerScreensTest, TheChatFolderViewerLeavesAtItsFirstParentRow) {
    auto projects = std::make_shared<fileInformation>();
    auto viewer = std::make_shared<ChatFolderOpenShareViewController>(projects);
    viewer->loadViewIfNeeded();
    auto teamRow = std::make_shared<fileInformation>();
    teamRow->uk = "/SHAREFOLDER/Team";
    teamRow->displayName = "Team";
    teamRow->fileType = 1;
    // The viewer enters Team before it is pushed, which makes Team its starting folder. From
    // Projects the parent row leads back to Team, and the next parent row leaves the viewer.
    viewer->accessFolderList(teamRow);
    push(viewer);
    EXPECT_EQ(viewer->leftButton()->currentTitle(), "button_back");
    tapRow("Projects");
    tapRow("folder_name_frontfolder");
    EXPECT_EQ(navigation->topViewController(), viewer) << "one level up";
    // Counted before the last tap to show that leaving asks the server for nothing.
    const size_t before = requestCount();
    tapRow("folder_name_frontfolder");
    EXPECT_EQ(navigation->topViewController(), home) << "never the file-area root";
    EXPECT_EQ(requestCount(), before);
}

// A screen whose "Team" folder opens on an upload-folder browser, as the album's today row does.
class JumpingScreen : public ShareViewController {
public:
    // Matches Team only, so the list of share folders still opens on this screen and the jump
    // happens one level further down.
    bool isJumpToUploadSetFolder(const fileInformation& folder) const override {
        return fileInformation::textOf(folder.displayName) == "Team";
    }
};

TEST_F(PickerScreensTest, TheUploadFolderBrowserLeavesAtItsFirstParentRow) {
    const auto screen = push(std::make_shared<JumpingScreen>());
    tapRow("folder_name_sharefolder2");
    // Kept for the end: opening the browser and returning from it must leave these rows as they
    // were.
    const auto beneath = names(*screen);
    tapRow("Team");
    const auto browser = std::dynamic_pointer_cast<UploadSetShareViewController>(navigation->topViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->leftButton()->currentTitle(), "button_top");
    // No folder above Team is recorded on arrival, in keeping with the first parent row leaving
    // the browser instead of climbing.
    EXPECT_TRUE(browser->accessDirInfoArray.empty());
    tapRow("Projects");
    tapRow("folder_name_frontfolder");
    EXPECT_EQ(navigation->topViewController(), browser) << "one level deeper climbs back";
    // Back in Team's own list, which also shows a trash row between the folder and the file.
    EXPECT_EQ(names(*browser), (std::vector<std::string>{"folder_name_frontfolder", "Projects", "folder_name_trash", "plan.txt"}));
    tapRow("folder_name_frontfolder");
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(names(*screen), beneath) << "the screen beneath keeps its list";
}

}  // namespace
}  // namespace qv::test
