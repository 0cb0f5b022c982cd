/*
 * Runs the commands that save a PDF's annotation notes against an emulated server, first through a
 * stub viewer and then through the real page viewer. Notes start as shapes in the viewer's page
 * records and end either in the kept copy on the device or in an upload beside the source
 * document. The tests press alert buttons through the driver, then compare the alerts shown, the
 * recorded requests and the kept copy. That copy outlives a single viewer, so both fixtures remove
 * it before and after a test. Alerts have to be drained before the next step, or they would be
 * counted there.
 */
#include "AnnotationShapeFixtures.h"

#include "support/NavigationEmulatorTest.h"
#include "support/PageWorkEnd.h"

#include "viewer/AnnotationNotesViewer.h"
#include "viewer/AnnotationSaveCommands.h"
#include "viewer/ImageScrollView.h"
#include "viewer/PdfImageViewController.h"
#include "viewer/PdfPageSource.h"
#include "viewer/ViewerAnnotationHosting.h"
#include "viewer/annotation/PSEditBarButton.h"
#include "viewer/annotation/PSEditBarView.h"
#include "viewer/annotation/AnnotationNotesStore.h"
#include "viewer/annotation/AnnotationNotesXml.h"

#include "CloudServiceSDK/CloudService/CloudAppHooks.h"
#include "common/AlertView.h"
#include "config/EditionFactory.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"
#include "server/PageDocuments.h"
#include "storage/facade/DownloadAlerts.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qv::test {
namespace {

// A page viewer as far as the notes' commands see it: its records, its edit mode, its closing.
class NotesViewerStub : public pf::ViewController, public AnnotationNotesViewer {
public:
    // Hands out a copy of the list, but its shared pointers lead to the same records, so a shape a
    // test pushes into a record is seen by the commands at once.
    std::vector<std::shared_ptr<PSXMLDataObject>> notesRecords() override { return records; }
    bool isEditingNotes() override { return editing; }
    void switchNotesEditing() override {
        editing = !editing;
        // Counted as well as toggled, because two switches would leave the flag as it was and look
        // like none.
        ++switches;
    }
    // Closing is only counted and the stub stays usable, so one test can leave the same viewer
    // several times and follow the total.
    void closeViewer() override { ++closes; }
    bool isReadOnlyFile() const override { return readOnly; }
    std::shared_ptr<fileInformation> notesDocument() const override { return document; }
    std::shared_ptr<pf::View> notesOverlayParent() override { return view(); }
    // Carries a pressed button back to the commands by the alert's tag. Tests also call it
    // directly to skip the sheet: with kSaveSheetTag, index 0 is the save on the device and index
    // 1 opens the name dialog.
    void alertViewTag(int64_t tag, int64_t buttonIndex, const pf::StringMap& option) override {
        (void)commands->alertViewTag(tag, buttonIndex, option);
    }

    std::vector<std::shared_ptr<PSXMLDataObject>> records;
    std::shared_ptr<fileInformation> document;
    std::shared_ptr<AnnotationSaveCommands> commands;
    // On by default, since going back asks about unsaved notes in edit mode but not outside it.
    bool editing = true;
    bool readOnly = false;
    int switches = 0;
    int closes = 0;
};

class AnnotationSaveTest : public NavigationEmulatorTest {
protected:
    void SetUp() override {
        NavigationEmulatorTest::SetUp();
        // Set before the viewer is opened further down, so the commands already find the option on
        // when they are created.
        config->hasPhotoShop = true;
        // The storage client's own alerts shown as the application shows them.
        CloudAppHooks::setAlertPresenter([](const std::string& title, const std::string& message) {
            AlertView::alertWithTitle(title, message);
        });
        // A copy left behind by an earlier run would otherwise be loaded by openStub or change
        // which questions are asked.
        AnnotationNotesStore::remove();
        docs = folder("", "docs");
        source = file(docs.id, "a.pdf", "%PDF-1.4 source");
        viewer = openStub(documentNamed(source, "a.pdf"));
        // Added after the kept notes were loaded, so each test starts with one line on the first
        // page that has not been saved anywhere.
        viewer->records[0]->psImageArray()->items().push_back(qvtest::makeLine({10, 20}, {300, 40}));
        // Drops the requests made during the setup, so that the tests count just their own.
        server->recorder().clear();
    }
    void TearDown() override {
        viewer.reset();
        // The presenter is set for the whole process and not for this fixture, so it is taken back
        // before the base class tears down.
        CloudAppHooks::setAlertPresenter(nullptr);
        AnnotationNotesStore::remove();
        NavigationEmulatorTest::TearDown();
    }

    static std::shared_ptr<fileInformation> documentNamed(const qvserver::StoredObject& object, const std::string& name) {
        auto document = std::make_shared<fileInformation>();
        // The key has the form /FILE/<id>/<name>. The id and name return in the upload's srcid, so
        // a key /FILE/7/a.pdf gives srcid=7/a.pdf.
        document->uk = "/FILE/" + object.id + "/" + name;
        document->displayName = name;
        // The folder part of this path decides where an upload goes: /docs/a.pdf saved as "new" is
        // posted to /PDF/docs/new.pdf.
        document->fullPath = "/docs/" + name;
        document->fileExt = 8;
        document->canEdit = 1;
        return document;
    }
    // A viewer of three pages over the document, its notes loaded as the page viewer loads them.
    std::shared_ptr<NotesViewerStub> openStub(std::shared_ptr<fileInformation> document) {
        auto stub = std::make_shared<NotesViewerStub>();
        // The document has to be in place before loadKeptNotes, as kept notes are loaded only for
        // the document whose key they carry.
        stub->document = std::move(document);
        stub->commands = std::make_shared<AnnotationSaveCommands>(std::static_pointer_cast<AnnotationNotesViewer>(stub));
        // Gives one record a page even when nothing is kept, which is why tests may index records
        // 0 to 2 without a check.
        stub->records = stub->commands->loadKeptNotes(3);
        navigation->pushViewController(stub, false);
        driver.settle();
        return stub;
    }
    std::string notes() const { return viewer->commands->notesDocument(); }
    std::string uk() const { return fileInformation::textOf(viewer->document->uk); }

    // The save button, then "save as" with the name typed.
    void saveAs(const std::string& name) {
        // Opens the sheet of save choices; the name dialog appears only after the tap below. A
        // failed ASSERT leaves this helper but not the calling test, which goes on to its own
        // checks. The result alert is left open for the caller to read with alerts().
        viewer->commands->savePSInfo();
        driver.settle();
        ASSERT_TRUE(driver.tapAlertAction("button_save_with_name")) << driver.lastError();
        const auto dialog = driver.visibleAlert();
        ASSERT_TRUE(dialog && dialog->textFields().size() == 1);
        dialog->textFields().front()->setText(name);
        ASSERT_TRUE(driver.tapAlertAction("alert_ok")) << driver.lastError();
        driver.settle();
    }
    // "title / message" of every alert shown in turn, each closed with its first button.
    std::vector<std::string> alerts() {
        std::vector<std::string> shown;
        // alertText closes the alert it reads, which lets the next one come up, and answers
        // "(none)" when there is none left. A question is thus answered with its first button, and
        // what follows from that answer lands in the same list.
        for (std::string text = alertText(); text != "(none)"; text = alertText()) shown.push_back(text);
        return shown;
    }
    std::vector<qvserver::RecordedRequest> notesUploads() const {
        std::vector<qvserver::RecordedRequest> posts;
        for (const auto& request : server->recorder().requests()) {
            // Keeps just the requests to the two notes targets, in the order they arrived, so
            // other traffic such as folder listings does not disturb the counts.
            if (request.target.starts_with("/PDF/") || request.target.starts_with("/SHAREPDF/")) posts.push_back(request);
        }
        return posts;
    }
    static std::string headerOf(const qvserver::RecordedRequest& request, const std::string& name) {
        for (const auto& [key, value] : request.headers) {
            // Header names are compared without regard to case, as HTTP treats them. The marker
            // returned at the end tells a missing header from one with an empty value.
            if (pf::compareCaseInsensitive(key, name) == 0) return value;
        }
        return "<none>";
    }

    qvserver::StoredObject docs;
    qvserver::StoredObject source;
    std::shared_ptr<NotesViewerStub> viewer;
};

TEST_F(AnnotationSaveTest, SavingAsPostsTheNotesBesideTheSourceAndForgetsTheKeptCopy) {
    // A copy kept earlier for this same document, so the test can show that the upload removes it.
    ASSERT_TRUE(AnnotationNotesStore::write(uk(), "<pdf/>"));
    // Declared before the observer that captures it by reference, so it is destroyed after the
    // observer is gone.
    int refreshes = 0;
    auto& center = pf::NotificationCenter::defaultCenter();
    const pf::ScopedObserver refresh(center, center.addObserver(std::string(DownloadAlerts::kFolderNeedRefresh), nullptr,
                                                                [&](const pf::Notification&) { ++refreshes; }));

    saveAs("new");
    const auto posts = notesUploads();
    ASSERT_EQ(posts.size(), 1u);
    // The target names the new file in the source's folder, with the extension added to the typed
    // "new", and srcid points to the document the notes belong to.
    EXPECT_EQ(posts[0].method + " " + posts[0].target, "POST /PDF/docs/new.pdf?srcid=" + source.id + "/a.pdf");
    // The value 1 goes with a first attempt under a new name; a confirmed replacement sends 0.
    EXPECT_EQ(headerOf(posts[0], "x-xqs-uptype"), "1");
    EXPECT_EQ(posts[0].body, notes());
    EXPECT_NE(posts[0].body.find("<item type=\"line\">"), std::string::npos);
    EXPECT_EQ(alerts(), std::vector<std::string>{"message_save_edits_to_pdf / "});
    EXPECT_FALSE(AnnotationNotesStore::read()) << "the notes live in the new document now";
    EXPECT_EQ(viewer->commands->savedPDFFileName(), "new.pdf");
    EXPECT_FALSE(driver.isShowing("word_loading2")) << "the overlay is gone";

    // The upload alone posts no refresh. It is held until viewerClosed, so the folder lists are
    // not reloaded while the viewer is still open.
    EXPECT_EQ(refreshes, 0);
    viewer->commands->viewerClosed();
    EXPECT_EQ(refreshes, 1) << "the folder lists refresh when the viewer closes";

    // The line is still in the records and no copy is kept, yet nothing is asked, because the
    // upload itself counts as a save.
    viewer->commands->goBack();
    EXPECT_EQ(alerts(), std::vector<std::string>{}) << "Back right after the upload asks nothing";
    EXPECT_EQ(viewer->closes, 1);
}

TEST_F(AnnotationSaveTest, ATakenNameIsReplacedOnlyAfterTheQuestion) {
    saveAs("new");
    (void)alerts();
    // Forgets the upload that created new.pdf, so the counts below cover the second attempt alone.
    server->recorder().clear();

    saveAs("new");
    // The first attempt is sent as for a new name, and the question comes up only after it.
    // Answering yes sends a second post to the same target, now with 0 in place of 1.
    ASSERT_EQ(notesUploads().size(), 1u);
    EXPECT_EQ(headerOf(notesUploads()[0], "x-xqs-uptype"), "1");
    ASSERT_EQ(alertText(), "message_question_file_exist_update / ") << "closed with yes";
    const auto posts = notesUploads();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1].target, posts[0].target);
    EXPECT_EQ(headerOf(posts[1], "x-xqs-uptype"), "0");
    EXPECT_EQ(headerOf(posts[1], "x-xqs-editpermission"), "0") << "the source's permission when replacing";
    EXPECT_EQ(alerts(), std::vector<std::string>{"message_save_edits_to_pdf / "});
}

TEST_F(AnnotationSaveTest, NamesAndSourceKeysReachTheServerAsTheyWere) {
    struct Case {
        const char* sourceName;
        const char* typed;
        const char* expectedTarget;  // after "/PDF/docs/", with <id> for the source's id
    };
    const std::vector<Case> cases = {
        {"a.pdf", "Notes.PDF", "Notes.PDF?srcid=<id>/a.pdf"},
        {"R&D #1+=?.pdf", "plan b", "plan%20b.pdf?srcid=<id>/R%26D%20%231%2B%3D%3F.pdf"},
        {"50% off.pdf", "x", "x.pdf?srcid=<id>/50%25%20off.pdf"},
    };
    for (const Case& c : cases) {
        const auto object = file(docs.id, c.sourceName, "%PDF-1.4");
        // The commands ask the viewer for its document when they need it, so changing it here is
        // enough and the same viewer serves each case.
        viewer->document = documentNamed(object, c.sourceName);
        server->recorder().clear();
        saveAs(c.typed);
        const auto posts = notesUploads();
        ASSERT_EQ(posts.size(), 1u) << c.typed;
        std::string expected = std::string("/PDF/docs/") + c.expectedTarget;
        // Four is the length of "<id>". The real id is known only once the store has made the
        // object, so the table cannot hold it.
        expected.replace(expected.find("<id>"), 4, object.id);
        EXPECT_EQ(posts[0].target, expected);
        EXPECT_EQ(headerOf(posts[0], "x-xqs-uptype"), "1") << "a notes upload, not a file's: " << c.typed;
        EXPECT_EQ(alerts(), std::vector<std::string>{"message_save_edits_to_pdf / "}) << "the server found the source";
    }
}

// The source's folder is part of the path, whatever its name holds: nothing of it reaches the
// query, and the notes document is made in that folder.
TEST_F(AnnotationSaveTest, AFolderNameWithQueryCharactersStaysInThePath) {
    // Holds characters that would end the path or start an escape if they were sent as they are: a
    // question mark, a hash and a percent sign, besides a space and a letter outside ASCII.
    const std::string folderName = "R&D ?#%+ é";
    const auto odd = folder("", folderName);
    const auto object = file(odd.id, "a.pdf", "%PDF-1.4");
    viewer->document = documentNamed(object, "a.pdf");
    viewer->document->fullPath = "/" + folderName + "/a.pdf";
    server->recorder().clear();
    saveAs("plan");
    const auto posts = notesUploads();
    ASSERT_EQ(posts.size(), 1u);
    // In the path, & and + may stand as they are, while ?, #, %, the space and the two UTF-8 bytes
    // of é are escaped. In the srcid of the test above, & and + are escaped too, because they have
    // a meaning in a query.
    EXPECT_EQ(posts[0].target, "/PDF/R&D%20%3F%23%25+%20%C3%A9/plan.pdf?srcid=" + object.id + "/a.pdf");
    EXPECT_EQ(alerts(), std::vector<std::string>{"message_save_edits_to_pdf / "});
    EXPECT_TRUE(server->store().child(odd.id, "plan.pdf"));
}

TEST_F(AnnotationSaveTest, FailedUploadsSayWhyAndKeepTheNotes) {
    struct Case {
        const char* name;
        int status;  // the server's answer; 0 for the network down
        std::vector<std::string> alerts;
    };
    const std::vector<Case> cases = {
        {"too large", 413, {"message_upload_size_too_big / "}},  // the upload says so itself, alone
        {"server error", 500, {"warning / get_folder_failed"}},
        {"source gone", 404, {"warning / get_folder_failed"}},
        {"network down", 0, {"Network Error / Can't connect to network."}},
    };
    // The text need not be real notes. It differs from what the viewer holds, so a save that
    // wrongly touched the copy would show.
    ASSERT_TRUE(AnnotationNotesStore::write(uk(), "kept"));
    for (const Case& c : cases) {
        server->recorder().clear();
        // With status 0 no answer is prepared and the network is reported as down, so the request
        // never reaches the server and the expected count is zero.
        if (c.status != 0) answerWith("POST", "/PDF/*", c.status, "", 1);
        else pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
        saveAs("new");
        // Restored before the checks and the next round, because the forced status is shared by
        // the whole process.
        pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
        EXPECT_EQ(alerts(), c.alerts) << c.name;
        EXPECT_EQ(notesUploads().size(), c.status != 0 ? 1u : 0u) << c.name;
        EXPECT_EQ(AnnotationNotesStore::read()->notes, "kept") << c.name;
        // A failed upload must leave no trace of success, or Back would skip its question and
        // closing would refresh the folders for nothing.
        EXPECT_TRUE(viewer->commands->uploadSucessString().empty()) << c.name;
        EXPECT_FALSE(viewer->commands->isFolderNeedRefresh()) << c.name;
    }
}

TEST_F(AnnotationSaveTest, TheLocalSaveKeepsKeyAndNotesAndAReopenedViewerStartsWithThem) {
    viewer->commands->savePSInfo();
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("button_save_editing_photo_note"));
    EXPECT_EQ(alerts(), std::vector<std::string>{"message_save_edits_in_device / "});
    EXPECT_EQ(viewer->closes, 0) << "the viewer stays";
    const auto kept = AnnotationNotesStore::read();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->uk, uk());
    EXPECT_EQ(kept->notes, notes());
    EXPECT_TRUE(notesUploads().empty());

    // A second viewer over the same document stands for leaving and opening it again. It reads the
    // copy just written, so its record already holds the line without any shape being added.
    const auto reopened = openStub(viewer->document);
    EXPECT_TRUE(reopened->commands->isLoadFromLocalFile());
    ASSERT_EQ(reopened->records.size(), 3u);
    EXPECT_EQ(reopened->records[0]->psImageArray()->items().size(), 1u);
    EXPECT_EQ(reopened->commands->notesDocument(), kept->notes);
    EXPECT_FALSE(reopened->commands->canShowPSExitDialog()) << "nothing changed since the save";

    // Every shape deleted: the save removes the copy and says so all the same.
    reopened->records[0]->psImageArray()->items().clear();
    reopened->commands->savePSInfo();
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("button_save_editing_photo_note")) << "loaded notes may be saved empty";
    EXPECT_EQ(alerts(), std::vector<std::string>{"message_save_edits_in_device / "});
    EXPECT_FALSE(AnnotationNotesStore::read());

    // With the copy gone and no shapes drawn, neither side has anything to save, so no sheet
    // appears.
    const auto empty = openStub(viewer->document);
    EXPECT_FALSE(empty->commands->isLoadFromLocalFile());
    empty->commands->savePSInfo();
    driver.settle();
    EXPECT_FALSE(driver.visibleAlert()) << "nothing to save, nothing kept: the button does nothing";
}

TEST_F(AnnotationSaveTest, AFailedLocalSaveSaysSoAndTheViewerStays) {
    // A directory with content stands at the store's own path, which makes the write fail without
    // any special hook in the store.
    std::filesystem::create_directories(AnnotationNotesStore::path() + "/blocked");  // no file can take its place
    viewer->alertViewTag(AnnotationSaveCommands::kSaveSheetTag, 0, {});
    EXPECT_EQ(alerts(), std::vector<std::string>{"message_save_failed_please_try_again / "});
    viewer->alertViewTag(AnnotationSaveCommands::kExitQuestionTag, 0, {});
    // The same failure after the exit question carries its text as the message and not as the
    // title, hence the slash in front. The viewer must stay open, or the unsaved notes would be
    // lost.
    EXPECT_EQ(alerts(), std::vector<std::string>{" / message_save_failed_please_try_again"});
    EXPECT_EQ(viewer->closes, 0);
    // Removed with its content, so that the path can be written again by the tests that follow.
    std::filesystem::remove_all(AnnotationNotesStore::path());
}

TEST_F(AnnotationSaveTest, AnotherDocumentsNotesAreReplacedOnlyAfterTheQuestion) {
    const std::string otherNotes = notes();
    // The notes are real ones and only the key is foreign, so it is the key that keeps them from
    // being loaded.
    ASSERT_TRUE(AnnotationNotesStore::write("/FILE/other/b.pdf", otherNotes));
    const auto fresh = openStub(viewer->document);
    // Starts outside edit mode, so that a yes to the question shows up as one switch into it.
    fresh->editing = false;
    EXPECT_FALSE(fresh->commands->isLoadFromLocalFile()) << "another document's notes are not loaded";
    EXPECT_EQ(fresh->commands->notesDocument(), AnnotationNotesXml::kEmptyDocument);
    EXPECT_FALSE(fresh->commands->canPressPSEdit());

    fresh->commands->showDialogDeleteXmlFile();
    driver.settle();
    ASSERT_EQ(driver.visibleAlert()->title(), "message_save_again_to_delete_editing_data");
    ASSERT_TRUE(driver.tapAlertAction("alert_no"));
    driver.settle();
    EXPECT_EQ(fresh->switches, 0);
    // Saying no leaves the block in place, so the next press of the button asks again.
    EXPECT_FALSE(fresh->commands->canPressPSEdit());

    fresh->commands->showDialogDeleteXmlFile();
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("alert_yes"));
    driver.settle();
    EXPECT_EQ(fresh->switches, 1) << "edit mode";
    EXPECT_TRUE(fresh->commands->canPressPSEdit());
    // The yes only permits editing. The other document's copy goes when this one is saved, so
    // backing out before that loses nothing.
    EXPECT_EQ(AnnotationNotesStore::read()->uk, "/FILE/other/b.pdf") << "kept until this document's notes are saved";

    fresh->records[1]->psImageArray()->items().push_back(qvtest::makeRect({5, 5}, {50, 60}));
    fresh->alertViewTag(AnnotationSaveCommands::kSaveSheetTag, 0, {});
    (void)alerts();
    EXPECT_EQ(AnnotationNotesStore::read()->uk, uk());
}

TEST_F(AnnotationSaveTest, TheNameFieldKeepsTwoHundredWithTheExtensionAndTheOwnNameAsksOrRefuses) {
    viewer->commands->savePSInfo();
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("button_save_with_name"));
    auto dialog = driver.visibleAlert();
    ASSERT_TRUE(dialog && dialog->textFields().size() == 1);
    auto field = dialog->textFields().front();
    EXPECT_EQ(dialog->title(), "button_pdf_file_save");
    EXPECT_EQ(field->tag(), AnnotationSaveCommands::kNameFieldTag);
    EXPECT_EQ(field->text(), "a.pdf");
    field->setText("");
    ASSERT_TRUE(driver.tap(field)) << driver.lastError();
    ASSERT_TRUE(driver.paste(std::string(300, 'x')));
    // The field leaves room for ".pdf": 200 less 4 characters is 196, so 104 of the 300 pasted are
    // dropped.
    EXPECT_EQ(field->text(), std::string(196, 'x'));

    // The own name would replace the document: asked first, refused for read-only access.
    field->setText("a");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    EXPECT_EQ(alertText(), "message_question_file_exist_update / ") << "closed with yes";
    EXPECT_EQ(headerOf(notesUploads().at(0), "x-xqs-uptype"), "0");
    (void)alerts();

    // Both permissions are withdrawn, so from here on the document may no longer be replaced under
    // its own name.
    viewer->document->canEdit = 0;
    viewer->document->editpermission = 0;
    viewer->alertViewTag(AnnotationSaveCommands::kSaveSheetTag, 1, {});
    driver.settle();
    driver.visibleAlert()->textFields().front()->setText("A.PDF");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    EXPECT_NE(viewer->commands->savedPDFFileName(), "a.pdf") << "another spelling is another name";
    (void)alerts();
    // Forgets the uploads made so far, so the later check proves that the refused name sent
    // nothing.
    server->recorder().clear();
    viewer->alertViewTag(AnnotationSaveCommands::kSaveSheetTag, 1, {});
    driver.settle();
    // The exact own name without edit access is refused before any request, and closing the
    // refusal brings the name dialog back for another try.
    driver.visibleAlert()->textFields().front()->setText("a.pdf");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    driver.settle();
    ASSERT_EQ(driver.visibleAlert()->title(), "message_can_not_update_for_no_permission");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    driver.settle();
    ASSERT_TRUE(driver.visibleAlert());
    EXPECT_EQ(driver.visibleAlert()->title(), "button_pdf_file_save") << "the dialog comes back";
    EXPECT_TRUE(notesUploads().empty());
    ASSERT_TRUE(driver.tapAlertAction("alert_cancel"));

    viewer->readOnly = true;
    viewer->commands->savePSInfo();
    driver.settle();
    ASSERT_TRUE(driver.visibleAlert());
    EXPECT_EQ(driver.visibleAlert()->actions().size(), 1u) << "a read-only document is only kept on the device";
}

TEST_F(AnnotationSaveTest, LeavingAsksOnlyAboutUnsavedNotes) {
    viewer->commands->goBack();
    driver.settle();
    ASSERT_EQ(driver.visibleAlert()->title(), "message_question_editing_pdf_note_save");
    // Cancel neither saves nor closes, so the same question must come again on the next press of
    // Back.
    ASSERT_TRUE(driver.tapAlertAction("alert_cancel"));
    driver.settle();
    EXPECT_EQ(viewer->closes, 0);

    viewer->commands->goBack();
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("alert_no"));
    driver.settle();
    EXPECT_EQ(viewer->closes, 1) << "closed without saving";
    EXPECT_FALSE(AnnotationNotesStore::read());

    viewer->commands->goBack();
    // Yes runs the local save, and its confirmation is a second alert. The viewer closes when that
    // one is dismissed, not when the question is answered.
    EXPECT_EQ(alertText(), "message_question_editing_pdf_note_save / ") << "closed with yes";
    EXPECT_EQ(alertText(), "message_save_edits_in_device / ");
    EXPECT_EQ(viewer->closes, 2) << "the saved alert's button closes";
    EXPECT_EQ(AnnotationNotesStore::read()->notes, notes());

    viewer->commands->goBack();
    EXPECT_EQ(alerts(), std::vector<std::string>{}) << "the notes equal the kept copy";
    // A new shape makes the notes differ from the kept copy again, so the silence that follows is
    // due to the edit mode being off.
    viewer->records[2]->psImageArray()->items().push_back(qvtest::makeCurve({{1, 1}, {5, 9}, {20, 3}}));
    viewer->editing = false;
    viewer->commands->goBack();
    EXPECT_EQ(alerts(), std::vector<std::string>{}) << "outside edit mode nothing is asked";
    // The four closes are the answer no, the saved alert, the notes equal to the copy, and leaving
    // outside edit mode; the cancel added none.
    EXPECT_EQ(viewer->closes, 4);
}

// The same commands on the page viewer itself, under the test edition: the edit bar's save
// button, Back, and a reopened document.
class NotesOnThePageViewerTest : public NavigationEmulatorTest {
protected:
    void SetUp() override {
        NavigationEmulatorTest::SetUp();
        // The override has to come before createConfig, which builds the configuration from the
        // edition in force, and the application is given the result before a viewer opens.
        EditionFactory::overrideForTesting(EditionFactory::createTestEdition);
        config = EditionFactory::createConfig();
        commonAppDelegate::setConfig(config);
        record->enablePDFViewer = true;
        record->disablePDFNote = false;
        // The bar's items fit beside Back with the item's own short title.
        pf::Localization::setTable({{ViewerAnnotationHosting::kNoteItemLabel, "Notes"}});
        AnnotationNotesStore::remove();
        // Puts a document of three pages in the server's store. The fields below repeat its id,
        // path and change time, so that the viewer's page requests match it.
        made = qvserver::PageDocuments::make(server->store(), server->config(), {"ann", "Docs/Guide.pdf", 3, 620, 877, "jpeg", {}});
        document = std::make_shared<fileInformation>();
        document->uk = "/FILE/" + made.id + "/Guide.pdf";
        document->displayName = "Guide.pdf";
        document->fullPath = "/Docs/Guide.pdf";
        document->fileExt = 8;
        document->canEdit = 1;
        document->timestamp = std::to_string(made.modifiedMs);
    }
    void TearDown() override {
        // Ends the page work while the viewer, the navigation and the clock still exist; the base
        // class takes down its part last.
        endPageWork(viewer, *navigation, *clock_);
        EditionFactory::overrideForTesting({});
        AnnotationNotesStore::remove();
        NavigationEmulatorTest::TearDown();
    }
    void open() {
        // Goes through the same entry as opening a file from a list, so the viewer loads kept
        // notes by itself and not through a test helper.
        StorageServiceLogic::openFile(document, nullptr, false, navigation);
        driver.settle();
        viewer = std::dynamic_pointer_cast<PdfImageViewController>(navigation->topViewController());
        ASSERT_TRUE(viewer);
        // Waits out the delay before the full image is asked for, so that this work does not fall
        // into the middle of a test's steps.
        driver.wait(ImageScrollView::kFullImageDelay);
    }
    // Back on the viewer's own bar; true when the viewer closed.
    bool back() {
        EXPECT_TRUE(driver.tapBarButton(ImageViewController::kBackLabel)) << driver.lastError();
        driver.settle();
        // The fixture still holds the viewer, so the comparison is valid after it has left the
        // stack. While a question is open the viewer is still on top and the result is false.
        return navigation->topViewController() != viewer;
    }
    // Tools are found by their place in the bar, 9 being the save button, so a change in the bar's
    // order has to be followed here and in the tests.
    [[nodiscard]] bool pressSave() { return driver.tap(viewer->annotationHosting().psEditBarView()->btnArray()[9]); }
    size_t shapesOnPage1() { return viewer->psXmlDataArray().at(0)->psImageArray()->items().size(); }

    qvserver::StoredObject made;
    std::shared_ptr<fileInformation> document;
    std::shared_ptr<PdfImageViewController> viewer;
};

TEST_F(NotesOnThePageViewerTest, KeptNotesReopenInEditModeAndAnUploadLeavesNothingToAsk) {
    open();
    EXPECT_EQ(viewer->psXmlDataArray().size(), 3u) << "one record a page";
    EXPECT_FALSE(viewer->isPSEditing());
    ASSERT_TRUE(driver.tapBarButton(ViewerAnnotationHosting::kNoteItemLabel)) << driver.lastError();
    ASSERT_TRUE(driver.tap(viewer->annotationHosting().psEditBarView()->btnArray()[4]));  // the line tool
    ASSERT_TRUE(driver.drag({60, 200}, {300, 400}, 5));
    driver.settle();
    ASSERT_EQ(shapesOnPage1(), 1u);

    ASSERT_TRUE(pressSave()) << driver.lastError();
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("button_save_editing_photo_note")) << driver.lastError();
    EXPECT_EQ(alertText(), "message_save_edits_in_device / ");
    const auto kept = AnnotationNotesStore::read();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->uk, fileInformation::textOf(document->uk));
    // Compared with what the viewer would upload: the kept copy and the uploaded document share
    // one format.
    EXPECT_EQ(kept->notes, viewer->createUploadXmlDataFromXmlDataArray());
    EXPECT_TRUE(back()) << "saved notes ask nothing";
    // The fixture keeps the closed viewer alive, so its page loading is stopped by hand before
    // open() puts a new viewer in its place.
    viewer->pageSource()->cancel();

    open();
    EXPECT_TRUE(viewer->isPSEditing()) << "kept notes open in edit mode";
    EXPECT_FALSE(viewer->annotationHosting().psEditBarView()->isHidden());
    EXPECT_EQ(shapesOnPage1(), 1u);
    EXPECT_TRUE(viewer->notesCommands().isLoadFromLocalFile());

    int refreshes = 0;
    auto& center = pf::NotificationCenter::defaultCenter();
    // Registered after the reopening, so that only a refresh caused by the upload and the closing
    // is counted.
    const pf::ScopedObserver refresh(center, center.addObserver(std::string(DownloadAlerts::kFolderNeedRefresh), nullptr,
                                                                [&](const pf::Notification&) { ++refreshes; }));
    ASSERT_TRUE(pressSave());
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("button_save_with_name"));
    driver.settle();
    driver.visibleAlert()->textFields().front()->setText("Guide notes");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    EXPECT_EQ(alertText(), "message_save_edits_to_pdf / ");
    EXPECT_FALSE(AnnotationNotesStore::read());
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(back()) << "Back right after the upload asks nothing";
    // The real viewer reports its own closing to the commands, which then post the refresh they
    // held back, exactly once.
    EXPECT_EQ(refreshes, 1);
}

TEST_F(NotesOnThePageViewerTest, BackWithUnsavedNotesAsksAndYesKeepsThemBeforeClosing) {
    open();
    ASSERT_TRUE(driver.tapBarButton(ViewerAnnotationHosting::kNoteItemLabel));
    ASSERT_TRUE(driver.tap(viewer->annotationHosting().psEditBarView()->btnArray()[6]));  // the rectangle tool
    ASSERT_TRUE(driver.drag({80, 250}, {250, 420}, 5));
    driver.settle();
    ASSERT_EQ(shapesOnPage1(), 1u);
    // Back is stopped by the question, so the viewer is still on top at this point.
    EXPECT_FALSE(back());
    EXPECT_EQ(alertText(), "message_question_editing_pdf_note_save / ") << "closed with yes";
    EXPECT_EQ(alertText(), "message_save_edits_in_device / ");
    driver.settle();
    EXPECT_NE(navigation->topViewController(), viewer) << "the saved alert closes the viewer";
    EXPECT_EQ(AnnotationNotesStore::read()->uk, fileInformation::textOf(document->uk));
}

TEST_F(NotesOnThePageViewerTest, TheNotesButtonAsksBeforeAnotherDocumentsNotesAreReplaced) {
    // Even an empty notes document under another key counts as kept notes, and the question is
    // asked for it.
    ASSERT_TRUE(AnnotationNotesStore::write("/FILE/other/b.pdf", std::string(AnnotationNotesXml::kEmptyDocument)));
    open();
    EXPECT_FALSE(viewer->isPSEditing()) << "another document's notes do not open here";
    ASSERT_TRUE(driver.tapBarButton(ViewerAnnotationHosting::kNoteItemLabel));
    EXPECT_EQ(alertText(), "message_save_again_to_delete_editing_data / ") << "closed with yes";
    EXPECT_TRUE(viewer->isPSEditing());
    EXPECT_EQ(AnnotationNotesStore::read()->uk, "/FILE/other/b.pdf") << "replaced only by a save";
    // Two taps leave edit mode and enter it again. The answer given before still holds, although
    // the other document's copy is still there.
    ASSERT_TRUE(driver.tapBarButton(ViewerAnnotationHosting::kNoteItemLabel));
    ASSERT_TRUE(driver.tapBarButton(ViewerAnnotationHosting::kNoteItemLabel));
    EXPECT_EQ(alertText(), "(none)") << "asked once";
    EXPECT_TRUE(viewer->isPSEditing());
}

}  // namespace
}  // namespace qv::test
