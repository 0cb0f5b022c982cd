// A chat post's attachment against the emulator: where each kind is named and what reaches the
// server before the post names it, the camera's and the library's gates, and the viewer's
// opening of what another user's post names.

#include "ChatScreenTest.h"

#include "browser/ChatFolderOpenShareViewController.h"
#include "chat/ChatAttachmentUploads.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/photos/CaptureDevice.h"
#include "platform/photos/PhotoLibrary.h"
#include "screens/VeskImagePickerControllerDelegate.h"

#include <atomic>
#include <regex>
#include <thread>

namespace qv::test {
namespace {

// Checks the attachment of a chat post from both ends: the editor that picks, names and uploads
// it, and the viewer that opens it. The tests hand the editor a pick as the share browser, My
// Folder, the camera or the album would, then compare the path in its attachment with the files
// and requests on the emulator. Uploads run beside the main thread, so their results are waited
// for and not read at once. Camera and photo library state is shared by the whole process, so it
// is reset after each test.
class ChatAttachmentTest : public ChatScreenTest {
protected:
    void TearDown() override {
        pf::CaptureDevice::reset();
        pf::PhotoLibrary::shared().reset();
        ChatScreenTest::TearDown();
    }
    // A device file to hand over, as the camera or the picker leaves one.
    static std::string deviceFile(const std::string& name, const std::string& content) {
        // The file is really written to the temporary folder, because the upload code moves and
        // reads it; the content is what should arrive at the server.
        const std::string path = pf::Sandbox::tmp() + "/" + name;
        EXPECT_TRUE(pf::FileUtil::writeCrashSafe(path, pf::Bytes(content.begin(), content.end())));
        return path;
    }
    static pf::Value albumItem(const std::string& file, std::string_view type) {
        return pf::Value::dictionary({{std::string(VeskImagePickerControllerDelegate::kMediaURL), pf::Value(file)},
                                      {std::string(VeskImagePickerControllerDelegate::kMediaType), pf::Value(std::string(type))}});
    }
    bool attachmentFolderHolds(const std::string& name) {
        // Also false while the team has no attachment folder yet, so it can be polled before the
        // first upload has created one.
        const auto folder = server->store().child(team.id, "Attachment_Folder");
        return folder && folder->folder && server->store().child(folder->id, name).has_value();
    }
    static const std::regex& timeName(const std::string& extension) {
        // Matches names made from the time, fourteen digits, an underscore and three digits, as in
        // 20260101090000_123.jpg. Each pattern is compiled once per extension, and the returned
        // reference stays valid because a map does not move its entries when it grows. The
        // extension goes into the pattern as it is, so it should be plain letters.
        static std::map<std::string, std::regex> names;
        auto [at, added] = names.try_emplace(extension, "/SHAREFILE/Team/Attachment_Folder/[0-9]{14}_[0-9]{3}\\." + extension);
        return at->second;
    }
};

TEST_F(ChatAttachmentTest, ShareFolderItemsAreNamedWhereTheyAre) {
    const auto editor = openEditor();
    editor->insertFile(sharePick("Team/Handbook.pdf", "Handbook.pdf", false));
    // A file is named under /SHAREFILE and a folder under /SHAREFOLDER; the last argument of the
    // pick tells which it is.
    EXPECT_EQ(editor->attachment()->path, "/SHAREFILE/Team/Handbook.pdf");
    EXPECT_EQ(editor->fileNameLabel()->text(), "Handbook.pdf");
    // With an attachment present, this call removes it, which makes room for the next pick.
    editor->addFile();
    editor->insertFile(sharePick("Team/Plans", "Plans", true));
    EXPECT_EQ(editor->attachment()->path, "/SHAREFOLDER/Team/Plans");
    EXPECT_TRUE(editor->deviceButton()->isHidden());
    driver.settle();
    // Checked after settling, so that a copy started in the background would have shown up among
    // the requests.
    EXPECT_TRUE(targets().empty()) << "nothing copied";
}

TEST_F(ChatAttachmentTest, AMyFolderFileIsCopiedIntoTheRoomsAttachmentFolder) {
    const auto docs = folder("", "Docs");
    const auto report = file(docs.id, "report.txt", "numbers");
    const auto editor = openEditor();
    // The pick carries two paths: the one shown to the user and the one by id under which the
    // server holds the file. The post uses neither, but the name of the copy in the team's
    // attachment folder.
    editor->insertFile(pick("/folder_name_myfolder2/Docs/report.txt", "report.txt", false,
                            "/FILE/" + report.id + "/report.txt"));
    EXPECT_EQ(editor->attachment()->path, "/SHAREFILE/Team/Attachment_Folder/report.txt");
    // The emulator records a request once it has answered it: wait for the record too.
    ASSERT_TRUE(driver.runUntil([&] {
        return attachmentFolderHolds("report.txt") && header("/SHAREFILE/Team/Attachment_Folder", "x-xqs-uptype") != "<none>";
    })) << ::testing::PrintToString(targets());
    EXPECT_EQ(header("/SHAREFILE/Team/Attachment_Folder", "x-xqs-uptype"), "0");
    EXPECT_EQ(storedText(server->store().child(team.id, "Attachment_Folder")->id, "report.txt"), "numbers");

    // Removed, then a photo: the post names the photo alone.
    editor->addFile();
    // The photo comes as an image in memory without a file, and still gets a time name, ending in
    // jpg.
    editor->imagePickerDidFinishPickingMediaWithInfo(
        *std::make_shared<pf::ImagePickerController>(),
        pf::ImagePickerMediaInfo{std::string(pf::ImagePickerController::kMediaTypeImage), pf::Image::blank(8, 6), {}});
    driver.settle();
    ASSERT_TRUE(editor->attachment());
    EXPECT_TRUE(std::regex_match(editor->attachment()->path, timeName("jpg"))) << editor->attachment()->path;
    ASSERT_TRUE(driver.typeText("x")) << driver.lastError();
    editor->saveChatClick();
    // The post is taken to be the last request recorded, so nothing else may be sent between the
    // save and this line.
    const std::string body = server->recorder().requests().back().body;
    EXPECT_NE(body.find("<attach><![CDATA[" + editor->attachment()->path + "]]>"), std::string::npos) << body;
    // The removed file was already uploaded, yet its name must not be left in the post.
    EXPECT_EQ(body.find("report.txt"), std::string::npos);
}

TEST_F(ChatAttachmentTest, CameraAndAlbumItemsGetTimeNamesAndAreUploaded) {
    const auto editor = openEditor();
    editor->imagePickerDidFinishPickingMediaWithInfo(
        *std::make_shared<pf::ImagePickerController>(),
        pf::ImagePickerMediaInfo{std::string(pf::ImagePickerController::kMediaTypeMovie), {}, deviceFile("take.mov", "movie")});
    driver.settle();
    ASSERT_TRUE(editor->attachment());
    EXPECT_TRUE(std::regex_match(editor->attachment()->path, timeName("mov"))) << editor->attachment()->path;
    // The name is kept now, because the next pick replaces the attachment and the upload is
    // checked only at the end.
    const std::string movie = ChatPostFormat::lastPathComponent(editor->attachment()->path);
    EXPECT_TRUE(driver.runUntil([] { return !pf::FileUtil::exists(pf::Sandbox::tmp() + "/take.mov"); }))
        << "moved aside before it is queued";

    editor->addFile();
    // The second name is built from the clock too. Without this step both movies could get the
    // same name, and one upload would take the place of the other.
    clock_->advance(0.01);
    // An album item that is not a photo is a movie.
    editor->albumItemsPicked({albumItem(deviceFile("clip.m4v", "clip"), VeskImagePickerControllerDelegate::kTypeVideo)});
    // Album items are prepared by a task off the main thread, so the attachment appears only after
    // a while. The clip arrives as m4v and is named mov.
    ASSERT_TRUE(driver.runUntil([&] { return editor->attachment().has_value(); }));
    EXPECT_TRUE(std::regex_match(editor->attachment()->path, timeName("mov"))) << editor->attachment()->path;
    const std::string clip = ChatPostFormat::lastPathComponent(editor->attachment()->path);

    // The emulator records a request once it has answered it: wait for the records too.
    const auto uploaded = [&](const std::string& name) {
        return attachmentFolderHolds(name) && header("/SHAREFILE/Team/Attachment_Folder/" + name, "x-xqs-uptype") != "<none>";
    };
    // Camera and album files are queued, so the batch has to run before they reach the server.
    // Both are awaited together, as neither has to finish first.
    ASSERT_TRUE(runBatchUntil([&] { return uploaded(movie) && uploaded(clip); })) << ::testing::PrintToString(targets());
    EXPECT_EQ(header("/SHAREFILE/Team/Attachment_Folder/" + clip, "x-xqs-uptype"), "2");
}

TEST_F(ChatAttachmentTest, CameraAndLibraryGates) {
    struct Case {
        const char* what;
        std::function<void()> set;
        // True presses the device button's action, false the album's.
        bool camera;
        const char* alert;
    };
    const std::vector<Case> cases = {
        {"no camera", [] { pf::CaptureDevice::setHasCamera(false); }, true, "title_error / word_camera_not_exist"},
        {"camera denied", [] { pf::CaptureDevice::setAuthorizationStatusForVideo(pf::PhotoAuthorizationStatus::Denied); },
         true, " / messgae_privacy_camera_setting"},
        {"camera restricted",
         [] { pf::CaptureDevice::setAuthorizationStatusForVideo(pf::PhotoAuthorizationStatus::Restricted); }, true,
         " / messgae_privacy_camera_setting"},
        {"library denied",
         [] { pf::PhotoLibrary::shared().setAuthorizationStatus(pf::PhotoAuthorizationStatus::Denied); }, false,
         "title_error / messgae_load_image_setting"},
        {"library refused when asked",
         [] {
             // Here the user is asked first and the answer is Limited. That counts as a refusal
             // and gives another alert than access denied beforehand.
             pf::PhotoLibrary::shared().setAuthorizationStatus(pf::PhotoAuthorizationStatus::NotDetermined);
             pf::PhotoLibrary::shared().setAnswerToAccessQuestion(pf::PhotoAuthorizationStatus::Limited);
         },
         false, "title_error / message_album_not_exist"},
        {"album switched off", [this] { record->disableAlbum = 1; }, true, " / message_capability_not_provided"},
    };
    const auto editor = openEditor();
    for (const Case& c : cases) {
        // Every case starts with camera and library allowed, so the alert can come only from the
        // one thing that the case changes. The album switch is set back as well; its own case goes
        // through the camera action and shows that the switch blocks that too.
        pf::CaptureDevice::reset();
        pf::CaptureDevice::setHasCamera(true);
        pf::CaptureDevice::setAuthorizationStatusForVideo(pf::PhotoAuthorizationStatus::Authorized);
        pf::PhotoLibrary::shared().reset();
        record->disableAlbum = 0;
        c.set();
        if (c.camera) {
            editor->deviceAction();
        } else {
            editor->albumAction();
        }
        ASSERT_TRUE(driver.runUntil([&] { return driver.visibleAlert() != nullptr; })) << c.what;
        EXPECT_EQ(alertText(), c.alert) << c.what;
        // A closed gate must leave the user in the editor, with no picker pushed or presented over
        // it.
        EXPECT_EQ(navigation->topViewController(), editor) << c.what;
        EXPECT_FALSE(editor->presentedViewController()) << c.what;
    }
}

TEST_F(ChatAttachmentTest, TheViewerOpensOnlyWhatIsStillThereInShareFolder) {
    struct Case {
        const char* what;
        std::string path;
        std::string alert;
        // Whether the viewer may ask the server at all. The first two paths are refused by their
        // form alone, one for its root and one for its dot-dot parts; the others look right and
        // are looked up.
        bool sends;
    };
    // This file does exist, so its case shows that a slide list is refused by kind, with the same
    // alert as a missing file.
    file(team.id, "deck.slist", "<SlideListInfo/>", "ben");
    const std::vector<Case> cases = {
        {"a My Folder path", "/FILE/Docs/a.pdf", "alert / file_not_exist", false},
        {"a path climbing out", "/SHAREFILE/Team/../../FILE/x.pdf", "alert / file_not_exist", false},
        {"a deleted file", "/SHAREFILE/Team/Gone.pdf", "alert / file_not_exist", true},
        {"a slide list", "/SHAREFILE/Team/deck.slist", "alert / file_not_exist", true},
        {"a deleted folder", "/SHAREFOLDER/Team/Old", "alert / message_folder_all_deleted", true},
    };
    for (const Case& c : cases) {
        const auto viewer = openViewer(ChatPostFormat::postName(kMarker, "see", c.path), "see");
        // Cleared after the viewer has opened, so only requests caused by opening the attachment
        // are counted.
        server->recorder().clear();
        // In the viewer the same call opens the attachment named in the post.
        viewer->addFile();
        EXPECT_EQ(alertText(), c.alert) << c.what;
        EXPECT_EQ(!targets().empty(), c.sends) << c.what << ": " << ::testing::PrintToString(targets());
        (void)navigation->popToRootViewControllerAnimated(false);
        driver.settle();
    }

    const auto viewer = openViewer(ChatPostFormat::postName(kMarker, "see", "/SHAREFOLDER/Team/Plans"), "see");
    // The counterpart to the refusals: a folder that is still there opens in the share browser and
    // lists its content.
    ASSERT_TRUE(driver.tap(viewer->addAttachmentButton())) << driver.lastError();
    ASSERT_TRUE(driver.runUntil([&] { return driver.isShowing("Roadmap.xlsx"); })) << driver.dump();
    EXPECT_TRUE(std::dynamic_pointer_cast<ChatFolderOpenShareViewController>(navigation->topViewController()));
}

// The album's upload task hands its attachment to the main thread while the main thread reads
// the attachment (run under the thread sanitizer).
TEST_F(ChatAttachmentTest, AnAlbumUploadFinishingWhileTheMainThreadReadsTheAttachment) {
    const auto editor = openEditor();
    // Starting with an attachment gives the loop below a known old value, so the change made by
    // the upload task can be recognised.
    editor->insertFile(sharePick("Team/Handbook.pdf", "Handbook.pdf", false));
    editor->albumItemsPicked({albumItem(deviceFile("pier.jpg", "jpeg"), VeskImagePickerControllerDelegate::kTypePhoto)});
    std::string seen;
    ASSERT_TRUE(driver.runUntil([&] {
        // Read again on every turn of the main loop, so that reads and the hand-over overlap. An
        // empty attachment would end the loop too, and then fail the name check.
        seen = editor->attachment() ? editor->attachment()->path : "";
        return seen != "/SHAREFILE/Team/Handbook.pdf";
    }));
    EXPECT_TRUE(std::regex_match(seen, timeName("jpg"))) << seen;
    // Path and label have to change together: a new path beside the old file name would mean a
    // half-finished hand-over.
    EXPECT_EQ(editor->fileNameLabel()->text(), ChatPostFormat::lastPathComponent(seen));
}

}  // namespace
}  // namespace qv::test
