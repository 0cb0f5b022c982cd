// Favourite shortcuts made from a folder screen: the server shortcut and its replace question,
// the favourites folder that is gone, the device store of offline shortcuts (its three answers,
// names that would leave it, deletion without a request) and the folder a shortcut opens.
#include "FolderScreenTestSupport.h"

#include "browser/ShortcutCreation.h"
#include "storage/files/FvrtFileInfo.h"
#include "storage/offline/OfflineShortcutStore.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/opening/ShortcutOpening.h"

#include "platform/foundation/FileUtil.h"

#include <filesystem>

namespace qv::test {
namespace {

// Each test starts inside /FOLDER/a/b with report.pdf selected and an empty request record.
// Shortcuts are then made from the selected row, so tests change the target by replacing the
// selection, and read the outcome from the recorded uploads, the alert or the device store.
class ShortcutCreationTest : public FolderScreenTest {
protected:
    void SetUp() override {
        FolderScreenTest::SetUp();
        // Fixes the wording of shortcut names, with the target's name in place of %@, so that the
        // tests can spell out full file names.
        pf::Localization::setTable({{"custom_shortcut_name", "Shortcut to %@"}});
        const auto a = folder("", "a");
        file(folder(a.id, "b").id, "report.pdf", "%PDF-1.4");
        screen = push();
        tapRow("folder_name_myfolder2");
        tapRow("a");
        tapRow("b");
        // Set by hand because addShortCutFile takes its target from the selection, not from an
        // argument.
        screen->currentSelectedFileInfo = rowNamed("report.pdf");
        server->recorder().clear();
    }

    std::shared_ptr<fileInformation> rowNamed(const std::string& name) const {
        for (const auto& row : screen->dataArray) {
            if (row->displayNameShow() == name) return row;
        }
        return nullptr;
    }
    // The shortcut uploads the emulator received: "METHOD target uptype".
    std::vector<std::string> uploads() const {
        std::vector<std::string> lines;
        for (const auto& request : server->recorder().requests()) {
            // Recognises a shortcut by its file name followed by the md5 query, which the GET
            // before an upload carries too, so both kinds of request are listed.
            if (request.target.find(".fvrt?md5=") == std::string::npos) continue;
            // Stays empty when the header is absent, which is why the lines of a GET end in a
            // blank.
            std::string uptype;
            for (const auto& [name, value] : request.headers) {
                if (pf::compareCaseInsensitive(name, "x-xqs-uptype") == 0) uptype = value;
            }
            lines.push_back(request.method + " " + request.target.substr(0, request.target.find('?')) + " " + uptype);
        }
        return lines;
    }
    // Uses the same filter and order as uploads(), so an index means the same request in both:
    // bodies()[1] belongs to uploads()[1].
    std::vector<std::string> bodies() const {
        std::vector<std::string> sent;
        for (const auto& request : server->recorder().requests()) {
            if (request.target.find(".fvrt?md5=") != std::string::npos) sent.push_back(request.body);
        }
        return sent;
    }
    // The title of the alert on screen, answered with `answer` (its first button unless told).
    std::string answerAlert(const std::string& answer = "") {
        // Lets pending answers arrive first; only then does "(none)" mean that no alert was
        // raised.
        driver.settle();
        const auto alert = driver.visibleAlert();
        if (!alert) return "(none)";
        // Read before the tap, which closes the alert.
        const std::string title = alert->title();
        (void)driver.tapAlertAction(answer.empty() ? alert->actions().front()->title() : answer);
        driver.settle();
        return title;
    }
    // Builds a row as an offline list would hold it; tests that need a server row switch the
    // offline mark off afterwards.
    std::shared_ptr<fileInformation> offlineRow(const std::string& key, uint64_t fileType) {
        auto row = std::make_shared<fileInformation>();
        row->uk = key;
        row->displayName = pf::FileUtil::lastComponent(key);
        row->fileType = fileType;
        row->isOffLineMode = true;
        return row;
    }

    std::shared_ptr<ShareViewController> screen;
};

TEST_F(ShortcutCreationTest, RecordsAndNamesOfTheTargets) {
    const auto report = screen->currentSelectedFileInfo;
    ASSERT_TRUE(report);
    const FvrtFileInfo made = ShortcutCreation::shortcutOf(*report);
    EXPECT_EQ(made.linkType, FvrtFileInfo::kServerFile);
    EXPECT_EQ(made.linkFullPath, "/FOLDER/a/b");
    EXPECT_EQ(made.uk, fileInformation::textOf(report->uk));
    // The whole display name goes into the pattern and the extension is added again before
    // ".fvrt", hence the double ".pdf".
    EXPECT_EQ(ShortcutCreation::fileNameOf(*report), "Shortcut to report.pdf.pdf.fvrt");

    struct Case {
        const char* what;
        const char* key;
        const char* fullPath;
        uint64_t fileType;
        bool offline;
        int64_t linkType;
        const char* path;
        const char* name;
    };
    // The link type is 0 for a folder and 1 for a file, plus 2 when the target is offline, so an
    // offline file gives 3. A file's path is the folder that holds it: "/SHAREFILE/Team/plan"
    // gives "/SHAREFOLDER/Team", and a file at the top gives just "/FOLDER". In the names,
    // "folder" or "unknown" stands where there is no extension to use.
    const Case cases[] = {
        {"shared file at the top", "/SHAREFILE/Team/plan", "/Team/plan", 0, false, 1, "/SHAREFOLDER/Team",
         "Shortcut to plan.unknown.fvrt"},
        {"file without a folder in its path", "/FILE/x.txt", "x.txt", 0, false, 1, "/FOLDER", "Shortcut to x.txt.txt.fvrt"},
        {"server folder", "/FOLDER/a/b", "/a/b", 1, false, 0, "/FOLDER/a/b", "Shortcut to b.folder.fvrt"},
        {"offline folder", "/SHAREFOLDER/Team", "/Team", 1, true, 2, "/SHAREFOLDER/Team", "Shortcut to Team.folder.fvrt"},
        {"offline file", "/FILE/a/c.doc", "/a/c.doc", 0, true, 3, "/FOLDER/a", "Shortcut to c.doc.doc.fvrt"},
    };
    for (const Case& c : cases) {
        auto row = offlineRow(c.key, c.fileType);
        row->isOffLineMode = c.offline;
        row->fullPath = c.fullPath;
        const FvrtFileInfo shortcut = ShortcutCreation::shortcutOf(*row);
        EXPECT_EQ(shortcut.linkType, c.linkType) << c.what;
        EXPECT_EQ(shortcut.linkFullPath, c.path) << c.what;
        // Only links to files carry the target's key; for folders the path alone identifies it.
        EXPECT_EQ(shortcut.uk, shortcut.isFileLink() ? c.key : "") << c.what;
        EXPECT_EQ(ShortcutCreation::fileNameOf(*row), c.name) << c.what;
    }
}

TEST_F(ShortcutCreationTest, ASecondServerShortcutAsksAndReplacesWithTheSameBody) {
    screen->addShortCutFile(false);
    EXPECT_EQ(answerAlert(), "(none)");
    const std::string target = "/FILE/.Favorite./Shortcut%20to%20report.pdf.pdf.fvrt";
    // A GET for the same target goes ahead of the upload. The POST carries uptype 1, which the
    // server refuses once the name exists, where 0 replaces.
    EXPECT_EQ(uploads(), (std::vector<std::string>{"GET " + target + " ", "POST " + target + " 1"}));
    const FvrtFileInfo expected = ShortcutCreation::shortcutOf(*screen->currentSelectedFileInfo);
    const pf::Bytes written = expected.xmlDataWithOwner("ann");
    // One body for the GET and one for the POST; the shortcut's XML is in the second.
    ASSERT_EQ(bodies().size(), 2U);
    EXPECT_EQ(bodies()[1], std::string(written.begin(), written.end()));

    server->recorder().clear();
    screen->addShortCutFile(false);
    EXPECT_EQ(answerAlert("alert_yes"), "message_question_update_for_same_folder_name");
    const auto sent = uploads();
    // A lower bound, because only the refused POST and the final one are pinned, not what is sent
    // between them.
    ASSERT_GE(sent.size(), 3U);
    EXPECT_EQ(sent[1], "POST " + target + " 1") << "refused with 409";
    EXPECT_EQ(sent.back(), "POST " + target + " 0") << "the question's yes replaces";
    EXPECT_EQ(bodies().back(), bodies()[1]) << "an identical body";
    EXPECT_EQ(answerAlert(), "(none)");

    server->recorder().clear();
    screen->addShortCutFile(false);
    EXPECT_EQ(answerAlert("alert_no"), "message_question_update_for_same_folder_name");
    // Just the GET and the refused POST.
    EXPECT_EQ(uploads().size(), 2U) << "no answer, no second upload";
}

TEST_F(ShortcutCreationTest, AGoneFavouritesFolderIsForgottenAndTriedOnceMore) {
    // The setting names a folder by its /SHAREFOLDER key, while a file put into it is addressed
    // under /SHAREFILE, so the fault below is set for that form.
    record->uploadFolderOfFvrt.set("/SHAREFOLDER/Team/Gone");
    answerWith("POST", "/SHAREFILE/Team/Gone/*", 410, "", 10);
    screen->addShortCutFile(false);
    EXPECT_EQ(answerAlert(), "(none)");
    // Emptying the setting is what sends the second try to the default favourites folder, and
    // keeps later shortcuts from trying the gone one.
    EXPECT_EQ(record->uploadFolderOfFvrt.get(), "");
    const auto sent = uploads();
    ASSERT_FALSE(sent.empty());
    EXPECT_TRUE(sent.back().starts_with("POST /FILE/.Favorite./")) << sent.back();

    // The default folder gone as well: one alert, no third try.
    server->recorder().clear();
    answerWith("POST", "/FILE/.Favorite./*", 410, "", 10);
    screen->addShortCutFile(true);
    EXPECT_EQ(answerAlert(), "message_sharefolder_gone");
    size_t posts = 0;
    for (const auto& line : uploads()) posts += line.starts_with("POST /FILE/.Favorite./") ? 1 : 0;
    // Two attempts, each of which the upload itself tries once more at its URL path.
    EXPECT_EQ(posts, 4U) << ::testing::PrintToString(uploads());
    // The single alert has been answered, and no other was waiting behind it.
    EXPECT_EQ(answerAlert(), "(none)");
}

TEST_F(ShortcutCreationTest, UploadAnswersShowTheirAlerts) {
    struct Case {
        int status;
        const char* body;
        const char* alert;
    };
    // The status alone does not decide: a 409 that names a copy in progress gets its own message
    // instead of the replace question, and a 400 reads differently with and without an error code.
    // A 500 shows no alert.
    const Case cases[] = {
        {409, "<Error><Code>FileStatusError_isCopySource</Code></Error>", "FileCopySourceErrorMessage"},
        {409, "<Error><Code>FileStatusError_isCopyDest</Code></Error>", "FileCopyDestErrorMessage"},
        {400, "<Error><Code>InvalidArgument</Code></Error>", "message_error_bad_requst_400"},
        {400, "", "message_network_error_ex_css"},
        {500, "", "(none)"},
    };
    for (const Case& c : cases) {
        // Removes the previous case's answer, so that it cannot be served to this one.
        server->faults().clear();
        answerWith("POST", "/FILE/.Favorite./*", c.status, c.body, 1);
        screen->addShortCutFile(false);
        EXPECT_EQ(answerAlert(), c.alert) << c.status << " " << c.body;
    }
}

TEST_F(ShortcutCreationTest, NoNetworkForAServerTarget) {
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    screen->addShortCutFile(false);
    EXPECT_EQ(answerAlert(), "Network Error");
    // The check comes before any request, so not even the GET is sent.
    EXPECT_TRUE(targets().empty());
}

TEST_F(ShortcutCreationTest, OfflineShortcutsAnswerThreeWaysAndStayInTheirFolder) {
    using Write = OfflineShortcutStore::Write;
    const pf::Bytes data = {'x'};
    EXPECT_EQ(ShortcutCreation::createOfflineFvrtFile("s.folder.fvrt", data, false), Write::written);
    // Different data under the same name, so that the next line can tell a kept file from an
    // overwritten one.
    EXPECT_EQ(ShortcutCreation::createOfflineFvrtFile("s.folder.fvrt", pf::Bytes{'y'}, false), Write::exists);
    EXPECT_EQ(pf::FileUtil::readText(*OfflineShortcutStore::pathOf("s.folder.fvrt")), "x") << "kept";
    // The last argument allows replacing; with it an existing file is no obstacle.
    EXPECT_EQ(ShortcutCreation::createOfflineFvrtFile("s.folder.fvrt", pf::Bytes{'y'}, true), Write::written);
    EXPECT_EQ(pf::FileUtil::readText(*OfflineShortcutStore::pathOf("s.folder.fvrt")), "y");
    // A missing name, an empty name and missing data are each reported as failed and not as an
    // exception.
    EXPECT_EQ(ShortcutCreation::createOfflineFvrtFile(std::nullopt, data, false), Write::failed);
    EXPECT_EQ(ShortcutCreation::createOfflineFvrtFile("", data, false), Write::failed);
    EXPECT_EQ(ShortcutCreation::createOfflineFvrtFile("n.fvrt", std::nullopt, false), Write::failed);

    EXPECT_EQ(OfflineShortcutStore::pathOf("."), OfflineShortcutStore::pathOf("..")) << "both made \"_\"";
    // These names would climb out of the store if joined to its folder as they are. The path made
    // from each must sit directly in the folder, and the write then succeeds there under the
    // changed name.
    for (const char* name : {"../../escape.fvrt", "..", "a/../../b.fvrt"}) {
        const auto path = OfflineShortcutStore::pathOf(name);
        ASSERT_TRUE(path) << name;
        EXPECT_EQ(std::filesystem::path(*path).parent_path().string(), OfflineShortcutStore::folder()) << name;
        EXPECT_EQ(ShortcutCreation::createOfflineFvrtFile(name, data, false), Write::written) << name;
    }
    EXPECT_FALSE(pf::FileUtil::exists(OfflineShortcutStore::folder() + "/../../escape.fvrt"));

    // The folder cannot be made: a file stands in its place.
    ASSERT_TRUE(pf::FileUtil::remove(OfflineShortcutStore::folder()));
    // A regular file at the folder's path keeps the directory from being created, so the write has
    // to report failed.
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(OfflineShortcutStore::folder(), std::string("not a folder")));
    EXPECT_EQ(ShortcutCreation::createOfflineFvrtFile("t.fvrt", data, false), Write::failed);
}

TEST_F(ShortcutCreationTest, AnOfflineTargetIsWrittenOnTheDeviceAndAsksBeforeReplacing) {
    const auto engine = std::make_shared<OffLineBatchThread>();
    // Creating the shortcut refreshes the favourites of the engine found in the hub, so one must
    // be registered; the test keeps its own pointer to look at the result.
    hub->offlineThread.set(engine);
    ASSERT_TRUE(pf::FileUtil::createDirectories(OfflineShortcutStore::folder()));
    // Lies beside the shortcut in the store, so the single entry expected below shows that other
    // files are skipped.
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(OfflineShortcutStore::folder() + "/notes.txt", std::string("not listed")));
    screen->currentSelectedFileInfo = offlineRow("/FOLDER/Docs", 1);
    screen->addShortCutFile(false);
    EXPECT_EQ(answerAlert(), "(none)");
    const auto written = OfflineShortcutStore::pathOf("Shortcut to Docs.folder.fvrt");
    ASSERT_TRUE(written && pf::FileUtil::exists(*written));
    ASSERT_EQ(engine->fvrtFolderInfos.size(), 1U) << "the offline favourites rebuilt from the device";
    const auto& listed = *engine->fvrtFolderInfos.front();
    EXPECT_EQ(listed.displayName, "Shortcut to Docs.folder.fvrt");
    // The listed row points at the file on the device, and the opener check below depends on this
    // path.
    EXPECT_EQ(listed.fullPath, *written);
    EXPECT_EQ(listed.fileExt, fileInformation::kFileExtShortCut);
    EXPECT_TRUE(listed.isOffLineMode);
    EXPECT_EQ(listed.owner, "ann");
    EXPECT_EQ(ShortcutOpening::offlineShortcutFile(listed), *written) << "the opener reads it where it was written";
    const auto read = FvrtFileInfo::createFileInfoFromNSData(pf::FileUtil::read(*written));
    EXPECT_EQ(read->linkType, FvrtFileInfo::kOfflineFolder);
    EXPECT_EQ(read->linkFullPath, "/FOLDER/Docs");
    EXPECT_TRUE(targets().empty()) << "nothing goes to the server";

    // Overwritten by hand because a second shortcut to the same folder could have the same bytes;
    // with "old" in place, a replacement is visible.
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(*written, std::string("old")));
    screen->addShortCutFile(false);
    EXPECT_EQ(answerAlert("alert_no"), "message_question_update_for_same_folder_name");
    EXPECT_EQ(pf::FileUtil::readText(*written), "old");
    screen->addShortCutFile(false);
    EXPECT_EQ(answerAlert("alert_yes"), "message_question_update_for_same_folder_name");
    EXPECT_NE(pf::FileUtil::readText(*written), "old");
}

TEST_F(ShortcutCreationTest, AnOfflineShortcutIsDeletedOnTheDeviceWithoutARequest) {
    ASSERT_EQ(ShortcutCreation::createOfflineFvrtFile("k.folder.fvrt", pf::Bytes{'k'}, false),
              OfflineShortcutStore::Write::written);
    const auto local = *OfflineShortcutStore::pathOf("k.folder.fvrt");
    auto row = offlineRow("/OFFLINEFOLDER/.Favorite./k.folder.fvrt", 0);
    row->fileExt = fileInformation::kFileExtShortCut;
    row->fullPath = local;
    // Added by hand, so that its removal from the screen's list can be checked along with the
    // file.
    screen->dataArray.push_back(row);
    server->recorder().clear();
    // True means the row was an offline shortcut and has been dealt with here; the last check gets
    // false for a server file.
    EXPECT_TRUE(ShortcutCreation::deleteOfflineShortcut(*screen, row));
    EXPECT_FALSE(pf::FileUtil::exists(local));
    EXPECT_EQ(std::count(screen->dataArray.begin(), screen->dataArray.end(), row), 0);
    EXPECT_TRUE(targets().empty());

    // A row whose path leaves the store deletes nothing there.
    const std::string outside = OfflineShortcutStore::folder() + "/../keep.fvrt";
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(outside, std::string("keep")));
    row->fullPath = outside;
    // Still true although the file is left alone: the result tells what kind of row it was, not
    // that something was deleted.
    EXPECT_TRUE(ShortcutCreation::deleteOfflineShortcut(*screen, row));
    EXPECT_TRUE(pf::FileUtil::exists(outside));
    EXPECT_FALSE(ShortcutCreation::deleteOfflineShortcut(*screen, screen->currentSelectedFileInfo)) << "not an offline shortcut";
}

TEST_F(ShortcutCreationTest, AFolderShortcutOpensItsFolder) {
    FvrtFileInfo shortcut;
    shortcut.linkType = FvrtFileInfo::kServerFolder;
    shortcut.linkFullPath = "/FOLDER/a/b";
    screen->fvrtFileOpen(shortcut);
    driver.settle();
    EXPECT_EQ(fileInformation::textOf(screen->currentDirInfo->uk), "/FOLDER/a/b");
    // The screen already stood in /FOLDER/a/b, so this mark is what shows that the shortcut opened
    // it.
    EXPECT_EQ(screen->currentDirInfo->optionText("isFvrtFolderOpen"), "1");
    EXPECT_EQ(names(*screen), (std::vector<std::string>{"folder_name_frontfolder", "report.pdf"}));

    server->recorder().clear();
    shortcut.linkFullPath = "/SHAREFOLDER/Team";
    screen->fvrtFileOpen(shortcut);
    const auto lines = targets();
    ASSERT_EQ(lines.size(), 2U);
    // Opening a folder in Share Folder takes two requests in this order, whereas the target is
    // listed only by the second.
    EXPECT_EQ(lines[0], "GET /SHAREFOLDER") << "the Share Folder tops first";
    EXPECT_EQ(lines[1], "GET /SHAREFOLDER/Team");

    server->recorder().clear();
    shortcut.linkType = FvrtFileInfo::kOfflineFolder;
    // The dot segments would lead out of the offline area, so the link is refused with an alert
    // and the screen stays in Team.
    shortcut.linkFullPath = "/FOLDER/../../../etc";
    screen->fvrtFileOpen(shortcut);
    EXPECT_EQ(answerAlert(), "title_error");
    EXPECT_EQ(fileInformation::textOf(screen->currentDirInfo->uk), "/SHAREFOLDER/Team") << "nothing opened";

    // A link path without a slash is dropped silently, unlike the one above. The record was
    // cleared before both, so the last check covers the two of them.
    shortcut.linkFullPath = "no-slash";
    screen->fvrtFileOpen(shortcut);
    EXPECT_EQ(answerAlert(), "(none)");
    EXPECT_TRUE(targets().empty());
}

}  // namespace
}  // namespace qv::test
