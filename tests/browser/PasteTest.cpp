// The paste of a held item through the folder menu: copies over a same-named file with the
// overwrite question, cut folders, Share Folder's question and access flag, a same-named entry
// locked by another user, and where a held item is offered and enabled.
#include "FileMenuTestSupport.h"

#include "browser/PasteRules.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/FileUtil.h"
#include "CloudServiceSDK/CloudService/BatchThread.h"

namespace qv::test {
namespace {

// Adds two ways of using the folder menu: pasteItem() only looks at the paste entry and closes the
// sheet again, while paste() chooses it and leaves any question that follows for the test to
// answer.
class PasteTest : public FileMenuTest {
protected:
    // The folder menu's paste item: offered, and enabled.
    std::pair<bool, bool> pasteItem() {
        // A menu button that cannot be tapped reads the same as a menu without the paste entry.
        if (!driver.tap(screen->rightButton())) return {false, false};
        driver.settle();
        std::pair<bool, bool> item{false, false};
        if (const auto sheet = driver.visibleAlert()) {
            for (const auto& action : sheet->actions()) {
                if (action->title() == "button_paste") item = {true, action->isEnabled()};
            }
        }
        // The sheet has to go before the test continues, since the next tap is meant for the
        // screen beneath it.
        answer("button_cancel_japanese");
        return item;
    }
    void paste() {
        // A failing ASSERT leaves only this helper, not the calling test, and it needs the void
        // return type.
        ASSERT_TRUE(driver.tap(screen->rightButton()));
        driver.settle();
        answer("button_paste");
    }
};

TEST_F(PasteTest, ACopyOverASameNamedFileAsksAndOverwritesOnlyWhenTold) {
    const auto archive = folder(docs.id, "Archive");
    // Same name as the file copied below, so the paste into Archive collides.
    file(archive.id, "report.pdf", "older");
    openDocs();
    choose("report.pdf", "menu_file_copy");
    EXPECT_EQ(held()->optionText("isMenuCut"), "0");
    EXPECT_EQ(screen->pasteButtonUpdates > 0, true);
    tapRow("Archive");
    EXPECT_EQ(pasteItem(), std::make_pair(true, true));

    paste();
    EXPECT_EQ(titleAndMessage(), "message_question_file_exist_update / ");
    answer("alert_no");
    EXPECT_TRUE(held()) << "declined: still held";

    server->recorder().clear();
    paste();
    answer("alert_yes");
    EXPECT_TRUE(driver.runUntil([&] { return !held(); })) << "done: the slot is empty";
    // The first PUT is the attempt that led to the question, the second the rerun after yes; both
    // go to the destination folder's key.
    EXPECT_EQ(requestsOf("PUT"), (std::vector<std::string>{"PUT /FOLDER/Docs/Archive", "PUT /FOLDER/Docs/Archive"}));
    EXPECT_EQ(headerOf("PUT", "/FOLDER/Docs/Archive", "x-xqs-uptype"), "0") << "the rerun overwrites";
    EXPECT_EQ(pasteItem().first, false) << "nothing left to paste";
}

TEST_F(PasteTest, ACutFolderMovesWithItsEscapedKeyAndIsNotOfferedInItsOwnPlaces) {
    // The plus sign is what makes escaping visible: it stays as it is in the request target but
    // must become %2B in the rename header.
    const auto plus = folder(docs.id, "A+B");
    folder(plus.id, "Inner");
    folder(docs.id, "Archive");
    openDocs();
    const int updatesBeforeCut = screen->pasteButtonUpdates;
    choose("A+B", "menu_cut");
    EXPECT_EQ(screen->pasteButtonUpdates, updatesBeforeCut) << "cut does not refresh the paste button";
    EXPECT_EQ(pasteItem().first, false) << "its parent";
    tapRow("A+B");
    EXPECT_EQ(pasteItem().first, false) << "itself";
    tapRow("Inner");
    EXPECT_EQ(pasteItem().first, false) << "below itself";
    // Two steps up, from Inner to A+B and from there to Docs, where the sibling Archive is listed.
    tapRow("folder_name_frontfolder");
    tapRow("folder_name_frontfolder");
    tapRow("Archive");
    EXPECT_EQ(pasteItem(), std::make_pair(true, true)) << "a sibling";

    server->recorder().clear();
    paste();
    ASSERT_EQ(requestsOf("PUT").size(), 1u);
    // Drops the four characters of "PUT " so that the rest can serve as the target for the header
    // lookups.
    const std::string target = requestsOf("PUT").front().substr(4);
    EXPECT_EQ(target, "/FOLDER/Docs/Archive/A+B");
    EXPECT_EQ(headerOf("PUT", target, "x-xqs-folder-rename-src"), "/FOLDER/Docs/A%2BB");
    EXPECT_EQ(headerOf("PUT", target, "x-xqs-uptype"), "2");
    EXPECT_FALSE(held());
    // Archive was empty before, so two rows are the parent row and the folder that moved in. The
    // list is refreshed after the move, hence the wait.
    EXPECT_TRUE(driver.runUntil([&] { return names(*screen).size() == 2; }));
    EXPECT_EQ(names(*screen).back(), "A+B");
}

TEST_F(PasteTest, ShareFolderAsksForTheOthersPermissionAndRefusesAnotherUsersLock) {
    file(docs.id, "theirs.txt", "mine");
    auto theirs = file(team.id, "theirs.txt", "x", "ben");
    // The lock is set on a local object, so it counts for the server only once update() has put it
    // into the store.
    theirs.editpermission = 1;
    theirs.lockUserId = "ben";
    server->store().update(theirs);
    openDocs();
    choose("report.pdf", "menu_file_copy");
    tapRow("folder_name_frontfolder");
    tapRow("folder_name_frontfolder");
    tapRow("folder_name_sharefolder2");
    EXPECT_EQ(pasteItem().first, false) << "not at Share Folder's root";
    tapRow("Team");
    paste();
    EXPECT_EQ(titleAndMessage(), "button_paste / message_question_selected_file_paste");
    answer("alert_cancel");
    EXPECT_TRUE(held()) << "cancel keeps it";
    server->recorder().clear();
    paste();
    answer("button_paste_other_allow");
    EXPECT_EQ(headerOf("PUT", "/SHAREFOLDER/Team", "x-xqs-editpermission"), "1");
    EXPECT_FALSE(held());

    // Up from Team to Share Folder's root, then to the list of areas, and down into My Folder to
    // fetch the second source file.
    tapRow("folder_name_frontfolder");
    tapRow("folder_name_frontfolder");
    tapRow("folder_name_myfolder2");
    tapRow("Docs");
    choose("theirs.txt", "menu_file_copy");
    tapRow("folder_name_frontfolder");
    tapRow("folder_name_frontfolder");
    tapRow("folder_name_sharefolder2");
    tapRow("Team");
    server->recorder().clear();
    paste();
    // The lock is found before the permission question would come up, so this alert replaces it,
    // no PUT goes out and the item stays held for another place.
    EXPECT_EQ(titleAndMessage(), "title_error / message_can_not_update_for_no_permission")
        << "no question: the same-named file is another user's, and locked";
    EXPECT_TRUE(requestsOf("PUT").empty());
    EXPECT_TRUE(held());
}

TEST_F(PasteTest, OfferedOnlyOnScreensOfItsTitleAndShortcutsOnlyInTheFavourites) {
    openDocs();
    choose("report.pdf", "menu_file_copy");
    tapRow("folder_name_frontfolder");
    tapRow("folder_name_favoritefolder2");
    EXPECT_EQ(pasteItem().first, false) << "not a shortcut";
    // Changes the held row in place, so the screen and the source stay the same and only the kind
    // of item can turn the answer.
    held()->fileExt = 21;
    EXPECT_EQ(pasteItem(), std::make_pair(true, true)) << "a shortcut";

    // With this title the screen no longer counts as the file areas' screen, so a source ID that
    // differs from its own title rules the paste out. Setting the title back below lifts that
    // restriction.
    config->shareViewTitle.set("the file areas");
    hub->copyingSourceID.set(std::string("another screen"));
    EXPECT_EQ(pasteItem().first, false) << "taken on a screen of another title";
    config->shareViewTitle.set(screen->title());
    EXPECT_EQ(pasteItem().first, true) << "the file areas' screen takes any source";
    hub->copyingSourceID.set(std::nullopt);
    EXPECT_EQ(pasteItem().first, true) << "a received document, on the file areas' screen";
}

// Asks the paste rules directly with hand-made rows, since being offered and being enabled are
// separate answers that the menu shows only together.
TEST_F(PasteTest, ACutShareFolderFolderMovesOnlyWithinItsShareFolder) {
    const auto folderAt = [](const std::string& key) {
        auto row = std::make_shared<fileInformation>();
        row->uk = key;
        row->fileType = 1;
        row->fileExt = 15;
        row->folderid = "id";
        return row;
    };
    auto held = folderAt("/SHAREFOLDER/Team/A");
    // The option is what makes the held row a cut rather than a copy.
    held->addOptionValue(std::string("1"), "isMenuCut");
    hub->copyingSourceFileInfo.set(held);
    hub->copyingSourceID.set(screen->title());
    // The held folder is /SHAREFOLDER/Team/A. Its parent and the folders below it are not offered,
    // though still enabled because they lie in Team. /SHAREFOLDER/Other/B is offered, but disabled
    // because its first folder is Other and not Team.
    const struct {
        const char* folder;
        bool offered, enabled;
    } cases[] = {
        {"/SHAREFOLDER/Team/B", true, true},
        {"/SHAREFOLDER/Team", false, true},
        {"/SHAREFOLDER/Team/A/Inner", false, true},
        {"/SHAREFOLDER/Other/B", true, false},
    };
    for (const auto& c : cases) {
        screen->currentDirInfo = folderAt(c.folder);
        const PasteRules rules(*screen);
        EXPECT_EQ(rules.canShowPasteInDir(screen->currentDirInfo.get()), c.offered) << c.folder;
        EXPECT_EQ(rules.canPasteInDir(screen->currentDirInfo.get()), c.enabled) << c.folder;
    }
}

TEST_F(PasteTest, AReceivedDocumentReplacesASameNamedFileOfAnotherCaseAfterTheQuestion) {
    // Makes this the file areas' screen, which accepts the received document although its source
    // ID is empty.
    config->shareViewTitle.set(screen->title());
    const std::string local = Path::fullPathOfTempFile("Report.PDF", "inbox-test");
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(local, std::string("%PDF-1.4 new\n")));
    auto received = std::make_shared<fileInformation>();
    // Differs from the listed report.pdf in letter case only, which is enough to raise the
    // question here.
    received->displayName = "Report.PDF";
    received->url = "file://" + local;
    received->copyFromOtherApp = true;
    hub->copyingSourceFileInfo.set(received);
    hub->copyingSourceID.set(std::nullopt);
    openDocs();
    paste();
    EXPECT_EQ(titleAndMessage(), "message_question_update_for_same_folder_name / ");
    answer("alert_no");
    EXPECT_TRUE(held()) << "declined: still held";
    paste();
    answer("alert_yes");
    EXPECT_FALSE(held());
    // The slot empties on the answer already, while the upload is left to the batch, so the PUT
    // has to be waited for.
    EXPECT_TRUE(runBatchUntil([&] { return !requestsOf("PUT").empty(); }));
    ASSERT_FALSE(requestsOf("PUT").empty());
    // The target carries the listed file's id and its lower-case name, so Report.PDF replaces that
    // file instead of becoming a second one. The comparison stops at the question mark because the
    // query is not of interest.
    EXPECT_EQ(requestsOf("PUT").front().rfind("PUT /FILE/" + report.id + "/report.pdf?", 0), 0u)
        << "over the listed file's key: " << requestsOf("PUT").front();
}

TEST_F(PasteTest, TheEndOfTheUploadQueueListsTheFolderAgain) {
    openDocs();
    // The queue holds this single path, and the notification reports the same one as completed,
    // which leaves the queue empty and sets off the listing.
    commonAppDelegate::object()->addUploadingFile("/FILE/Docs/new.txt");
    pf::NotificationCenter::defaultCenter().post(
        std::string(BatchThread::kBatchCommandCompleted), nullptr,
        pf::Value::dictionary({{std::string(BatchThread::kCompletedPathsKey), pf::Value::array({pf::Value("/FILE/Docs/new.txt")})}}));
    EXPECT_TRUE(driver.runUntil([&] { return !requestsOf("GET").empty(); }));
    EXPECT_TRUE(commonAppDelegate::commonUploadingFileArray().empty());
}

}  // namespace
}  // namespace qv::test
