// The road of a tap on a folder screen: forward, back by the parent row and by the left button,
// the answers a listing can get, a network that is down, trash folders, a screen opened at a
// date and a folder that opens on a browser of its own.
#include "FolderScreenTestSupport.h"

#include "CloudServiceSDK/CloudService/StatusMap.h"
#include "platform/foundation/NotificationCenter.h"

namespace qv::test {
namespace {

// The root list without the slide folder's row, compared in full wherever a test returns to the
// root.
const std::vector<std::string> kRoot = {"folder_name_myfolder2", "folder_name_sharefolder2",
                                        "folder_name_favoritefolder2", "folder_name_offlinefolder2"};

class FolderRoad : public FolderScreenTest {
protected:
    // The tree stands on the server before a screen is pushed, so the first listings already show
    // it. Docs comes first because its id is the parent of Plans and a.txt.
    void SetUp() override {
        FolderScreenTest::SetUp();
        docs = folder("", "Docs");
        folder(docs.id, "Plans");
        file(docs.id, "a.txt");
        file("", "readme.txt");
    }
    qvserver::StoredObject docs;
};

// accessDirInfoArray holds the road: empty at the root, one entry in My Folder, two in Docs. The
// parent row takes off one entry at a time, and the left button's title changes between home and
// top with the root.
TEST_F(FolderRoad, ForwardAndBackByTheParentRow) {
    const auto screen = push();
    EXPECT_EQ(names(*screen), kRoot);
    EXPECT_EQ(screen->leftButton()->currentTitle(), "button_home");

    tapRow("folder_name_myfolder2");
    const auto myFolder = names(*screen);
    EXPECT_EQ(std::vector<std::string>(myFolder.begin(), myFolder.begin() + 5), kMyFolderTop);
    // Folders come before files, which puts the trash between Docs and readme.txt.
    EXPECT_EQ(belowTop(*screen), (std::vector<std::string>{"Docs", "folder_name_trash", "readme.txt"}));
    EXPECT_EQ(screen->leftButton()->currentTitle(), "button_top");
    tapRow("Docs");
    EXPECT_EQ(names(*screen), (std::vector<std::string>{"folder_name_frontfolder", "Plans", "a.txt"}));
    EXPECT_EQ(screen->accessDirInfoArray.size(), 2U);
    EXPECT_EQ(targets().back(), "GET /FOLDER/Docs");

    tapRow("folder_name_frontfolder");
    EXPECT_EQ(belowTop(*screen), (std::vector<std::string>{"Docs", "folder_name_trash", "readme.txt"}));
    EXPECT_EQ(screen->accessDirInfoArray.size(), 1U);
    // Taken in My Folder, so that the step up to the root can be shown to send nothing.
    const size_t before = requestCount();
    tapRow("folder_name_frontfolder");
    EXPECT_EQ(names(*screen), kRoot) << "one level below the root: the root list";
    EXPECT_TRUE(screen->accessDirInfoArray.empty());
    EXPECT_EQ(requestCount(), before) << "the root list needs no request";
    EXPECT_EQ(screen->leftButton()->currentTitle(), "button_home");
}

// Unlike the parent row, the left button does not go level by level: from Docs, two levels down,
// one tap leads to the root list. Only the next tap, at the root, leaves the screen.
TEST_F(FolderRoad, TheLeftButtonPopsAtTheRootAndClimbsToTheRootInAFolder) {
    const auto screen = push();
    tapRow("folder_name_myfolder2");
    tapRow("Docs");
    tapLeftButton(*screen);
    EXPECT_EQ(names(*screen), kRoot);
    EXPECT_TRUE(screen->accessDirInfoArray.empty());
    EXPECT_EQ(navigation->topViewController(), screen);
    tapLeftButton(*screen);
    EXPECT_EQ(navigation->topViewController(), home);
}

// A screen whose paste bar is open.
class PastingScreen : public ShareViewController {
public:
    // Both overrides work on one flag, so the test can see whether the left button asked for the
    // bar to be hidden.
    bool isPasteViewShown() const override { return pasteShown; }
    void hidePasteView() override { pasteShown = false; }
    bool pasteShown = true;
};

// The screen is at its root, where the left button would otherwise pop it. That it stays on top
// shows the tap was used up by the paste bar.
TEST_F(FolderRoad, TheLeftButtonOnlyClosesAnOpenPasteBar) {
    const auto screen = push(std::make_shared<PastingScreen>());
    tapLeftButton(*screen);
    EXPECT_FALSE(screen->pasteShown);
    EXPECT_EQ(navigation->topViewController(), screen);
}

// Each answer is given to the same tap on Docs from My Folder. Only 404 opens the folder; after
// the others the list, and with it the Docs row for the next case, must still be there.
TEST_F(FolderRoad, ListingAnswers) {
    const auto screen = push();
    tapRow("folder_name_myfolder2");
    const auto myFolder = names(*screen);

    // The folder opens with nothing but its parent row, so the test has to step back before it can
    // tap Docs again.
    answerWith("GET", "/FOLDER/Docs", 404, "", 1);
    tapRow("Docs");
    EXPECT_EQ(names(*screen), (std::vector<std::string>{"folder_name_frontfolder"})) << "not found: an empty folder";
    EXPECT_EQ(alertText(), "(none)");
    tapRow("folder_name_frontfolder");

    // The alert has a title and no message, and the road keeps its single entry: a folder that is
    // gone is not entered.
    answerWith("GET", "/FOLDER/Docs", 410, "", 1);
    tapRow("Docs");
    EXPECT_EQ(alertText(), "message_sharefolder_gone / ");
    EXPECT_EQ(names(*screen), myFolder);
    EXPECT_EQ(screen->accessDirInfoArray.size(), 1U);

    std::vector<std::string> refusals;
    auto& center = pf::NotificationCenter::defaultCenter();
    // Declared after refusals, which the callback captures by reference, so the observer is
    // destroyed before the vector it writes to.
    pf::ScopedObserver watch(center, center.addObserver(std::string(StatusMap::kNotificationUserDisabled),
                                                        [&](const pf::Notification& n) {
                                                            refusals.push_back(n.userInfo.get(std::string(StatusMap::kKeyDeviceValidationFailed)).toString());
                                                        }));
    // The code in the body is the one for a refused device. It gives an alert with a message only,
    // and exactly one notification carrying "1" under the device key.
    answerWith("GET", "/FOLDER/Docs", 401, "<Error><Code>Device not authorized</Code></Error>", 1);
    tapRow("Docs");
    EXPECT_EQ(alertText(), " / message_device_failed");
    EXPECT_EQ(refusals, (std::vector<std::string>{"1"})) << "the shell's forced logout is asked for";
    EXPECT_EQ(names(*screen), myFolder);

    // A plain server error is silent: no alert, and the old list stays.
    answerWith("GET", "/FOLDER/Docs", 500, "", 1);
    tapRow("Docs");
    EXPECT_EQ(alertText(), "(none)");
    EXPECT_EQ(names(*screen), myFolder);
}

TEST_F(FolderRoad, ANetworkThatIsDownSendsNothing) {
    const auto screen = push();
    tapRow("folder_name_myfolder2");
    const auto myFolder = names(*screen);
    // Forced down only after My Folder was listed, since that listing needs the network itself.
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    const size_t before = requestCount();
    tapRow("Docs");
    EXPECT_EQ(alertText(), "Network Error / Can't connect to network.");
    EXPECT_EQ(requestCount(), before);
    EXPECT_EQ(names(*screen), myFolder);
}

// The trash opens like a folder and shows a parent row and its contents, but a tap on a folder
// inside it has no effect: no request and the same rows.
TEST_F(FolderRoad, AFolderInsideATrashDoesNotOpenButTheTrashDoes) {
    folder(server->store().child(myRoot().id, ".Trash.")->id, "Old");
    const auto screen = push();
    tapRow("folder_name_myfolder2");
    // Found by its key, because the row shows a translated name and not the folder's own. The tap
    // below therefore uses displayNameShow().
    const auto trashRow = std::find_if(screen->dataArray.begin(), screen->dataArray.end(),
                                       [](const auto& row) { return row->uk == "/FOLDER/.Trash."; });
    ASSERT_NE(trashRow, screen->dataArray.end());
    // readme.txt is the only file and comes last, so the last folder is the last row but one.
    EXPECT_EQ(*trashRow, screen->dataArray[screen->dataArray.size() - 2]) << "the last folder, before the file";
    tapRow((*trashRow)->displayNameShow());
    EXPECT_EQ(names(*screen), (std::vector<std::string>{"folder_name_frontfolder", "Old"}));
    const size_t before = requestCount();
    tapRow("Old");
    EXPECT_EQ(requestCount(), before);
    EXPECT_EQ(names(*screen), (std::vector<std::string>{"folder_name_frontfolder", "Old"}));
}

TEST_F(FolderRoad, AScreenOpenedAtADateHasATopRow) {
    auto screen = std::make_shared<ShareViewController>();
    // Set before the push, so the date is already there when the screen first loads.
    screen->jumpPath = "2026/12/13";
    push(screen);
    EXPECT_EQ(screen->leftButton()->currentTitle(), "button_home") << "the list sets the title at its first layout";
    tapRow("folder_name_myfolder2");
    // This row stands where My Folder otherwise has its parent row, and a tap on it shows the root
    // list.
    EXPECT_EQ(screen->dataArray.front()->uk, "UK_TOPFOLDER");
    tapRow("folder_name_topfolder");
    EXPECT_EQ(names(*screen), kRoot);
}

// A screen on which "Docs" opens on a browser of its own.
class UploadSetScreen : public ShareViewController {
public:
    bool isJumpToUploadSetFolder(const fileInformation& folder) const override { return folder.displayName == "Docs"; }
};

// The folder's list goes to a second browser pushed on top, while the first keeps its rows and its
// road of one entry. Popping the new browser therefore brings back My Folder as it was.
TEST_F(FolderRoad, AFolderForTheUploadFolderBrowserOpensOnANewScreen) {
    const auto screen = push(std::make_shared<UploadSetScreen>());
    tapRow("folder_name_myfolder2");
    const auto myFolder = names(*screen);
    tapRow("Docs");
    const auto browser = std::dynamic_pointer_cast<DirectoryBaseViewController>(navigation->topViewController());
    // Both halves matter: the top screen must be a folder browser, and it must not be the one that
    // was tapped.
    ASSERT_TRUE(browser && browser != screen);
    EXPECT_EQ(names(*browser), (std::vector<std::string>{"folder_name_frontfolder", "Plans", "a.txt"}));
    EXPECT_EQ(browser->leftButton()->currentTitle(), "button_top");
    EXPECT_EQ(names(*screen), myFolder);
    EXPECT_EQ(screen->accessDirInfoArray.size(), 1U);

    navigation->popViewControllerAnimated(false);
    driver.settle();
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(names(*screen), myFolder);
}

}  // namespace
}  // namespace qv::test
