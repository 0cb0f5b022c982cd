// The photo viewer against the in-process emulator: pictures of a folder of My Folder opened by
// the storage facade's opener, paged, zoomed, loaded whole, and their title and comment changed.
#include "support/NavigationEmulatorTest.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/PhotoComment.h"
#include "media/PicViewCommitDialogIOS7.h"
#include "media/PicViewController.h"
#include "media/UITouchScrollView.h"
#include "offline/OffLineLog.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/net/Reachability.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "storage/facade/FileKindIcons.h"
#include "storage/opening/ViewerOpeners.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qv::test {
namespace {

// Encodes one flat colour of the asked size, as PNG or as JPEG at quality 0.9. Flat is enough: the
// tests compare sizes, shared bitmaps and embedded texts and read no pixel of a photo.
pf::Bytes drawn(int width, int height, pf::Color colour, bool png = false) {
    pf::BitmapContext context(pf::Size{static_cast<double>(width), static_cast<double>(height)}, 1, true);
    context.setFillColor(colour);
    context.fillRect(pf::Rect(0, 0, width, height));
    return png ? context.pngData() : context.image().jpegData(0.9);
}

// Copies byte for byte, so zero bytes inside an image survive the trip into a request or response
// body.
std::string text(const pf::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Gives each test a fresh folder "Pics" with three pictures and the helpers to open, page and
// inspect them. The pictures differ on purpose: a JPEG with a title and comment, a square PNG, and
// a wide JPEG with an upper-case extension.
class PhotoViewerTest : public NavigationEmulatorTest {
protected:
    void SetUp() override {
        NavigationEmulatorTest::SetUp();
        // Cache off and offline log on is the common start; tests about the cache or a silent log
        // change these on the record themselves.
        record->cacheOn = 0;
        record->disableOffLineLog = false;
        pics = folder("", "Pics");
        const auto commented = setPhotoComment(drawn(800, 600, pf::Color::fromRgb255(40, 120, 200)), "Pier", "Morning light");
        // Leaves before the optional is dereferenced below if the texts could not be written into
        // the JPEG.
        ASSERT_TRUE(commented);
        put("a.jpg", *commented);
        put("b.png", drawn(300, 300, pf::Color::fromRgb255(200, 80, 40), true));
        // The upper-case extension checks that the kind is told without regard to case, and the
        // 5:1 shape makes fitting to the width visible.
        put("c.JPG", drawn(1000, 200, pf::Color::fromRgb255(20, 160, 60)));
    }

    void put(const std::string& name, const pf::Bytes& bytes) { (void)file(pics.id, name, text(bytes)); }
    // Takes the row from the folder's listing by name and marks it as a picture itself, so the
    // tests do not depend on which kind the listing sets.
    std::shared_ptr<fileInformation> row(const std::string& name) {
        auto entry = listedRow("/FOLDER/" + pics.id, name);
        entry->fileExt = FileKindIcons::kKindPicture;
        return entry;
    }
    // Opens `name` as its folder does: the listed pictures in the hub, then the facade's opener.
    std::shared_ptr<PicViewController> open(const std::string& name, std::vector<std::string> listed = {"a.jpg", "b.png", "c.JPG"}) {
        std::vector<std::shared_ptr<fileInformation>> pictures;
        for (const auto& each : listed) pictures.push_back(row(each));
        hub->picArray = pictures;
        // The chosen record is the very object placed in the hub's list, not a second row for the
        // same file.
        std::shared_ptr<fileInformation> chosen;
        for (const auto& each : pictures) {
            if (fileInformation::textOf(each->displayName) == name) chosen = each;
        }
        // A name outside `listed` still gets a row, but one the hub's list does not hold; the test
        // with "broken.jpg" relies on this.
        if (!chosen) chosen = row(name);
        return openRecord(chosen);
    }
    // For records a test has altered itself; hub->picArray has to be filled before the call. The
    // result is null when the controller on top is not a photo viewer, so callers assert it first.
    std::shared_ptr<PicViewController> openRecord(const std::shared_ptr<fileInformation>& chosen) {
        ViewerOpeners::openPicViewer(chosen, navigation);
        driver.settle();
        return std::dynamic_pointer_cast<PicViewController>(navigation->topViewController());
    }
    // The method must match exactly, while `part` may stand anywhere in the target. "/c.JPG"
    // therefore also counts "/c.JPG?thumbnail=...", and tests that want the whole file alone
    // compare counts before and after.
    size_t requestsLike(const std::string& method, const std::string& part) const {
        size_t count = 0;
        for (const auto& request : server->recorder().requests()) {
            if (request.method == method && request.target.find(part) != std::string::npos) ++count;
        }
        return count;
    }
    // Finds the segment by meaning because its index moves: zoom is at 0 for a single picture and
    // at 2 when the paging segments stand before it. A failed assertion here ends this helper but
    // not the calling test, which goes on to its own checks.
    void tapSegment(const std::shared_ptr<PicViewController>& viewer, PicViewController::Segment wanted) {
        for (size_t i = 0; i < viewer->seg()->numberOfSegments(); ++i) {
            if (viewer->segmentAt(static_cast<int64_t>(i)) == wanted) {
                ASSERT_TRUE(driver.tapSegment(viewer->seg(), i)) << driver.lastError();
                driver.settle();
                return;
            }
        }
        FAIL() << "no such segment";
    }
    // For steps where an alert may or may not come up: the first action closes it, so that it
    // cannot be mistaken for the alert a later step waits for.
    void dismissAlertIfAny() {
        driver.settle();
        if (const auto alert = driver.visibleAlert()) {
            EXPECT_TRUE(driver.tapAlertAction(alert->actions().front()->title()));
        }
    }
    // Before a log object exists the answer is an empty list, so callers can compare sizes without
    // a null check.
    std::vector<std::string> readLog() const {
        return hub->offlineLog ? hub->offlineLog->logNeedUploadArray() : std::vector<std::string>{};
    }
    // Writes the window to test-output/media under the working directory for people to look at. It
    // fails when the file cannot be written; the picture is not compared with anything.
    void snapshot(const std::string& name) {
        const auto folderPath = std::filesystem::current_path() / "test-output" / "media";
        std::filesystem::create_directories(folderPath);
        EXPECT_TRUE(pf::Renderer::writePNG(*window, (folderPath / (name + ".png")).string(), 2));
    }

    // Set in SetUp; its id leads to the folder's rows and to the stored files that tests read back
    // from the server.
    qvserver::StoredObject pics;
};

TEST_F(PhotoViewerTest, SegmentsFollowThePlaceInTheList) {
    struct Case {
        const char* name;
        std::vector<std::string> listed;
        size_t segments;
        int64_t index;
        bool lastEnabled;
        bool nextEnabled;
    };
    // A lone picture has just the zoom segment, and its two enabled flags go unchecked. Among
    // three pictures, index 0 can only go on, index 1 both ways, and index 2 only back.
    const std::vector<Case> cases = {
        {"a.jpg", {"a.jpg"}, 1, 0, false, false},
        {"a.jpg", {"a.jpg", "b.png", "c.JPG"}, 3, 0, false, true},
        {"b.png", {"a.jpg", "b.png", "c.JPG"}, 3, 1, true, true},
        {"c.JPG", {"a.jpg", "b.png", "c.JPG"}, 3, 2, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.listed.size()));
        const auto viewer = open(c.name, c.listed);
        ASSERT_TRUE(viewer);
        ASSERT_EQ(viewer->seg()->numberOfSegments(), c.segments);
        EXPECT_EQ(viewer->picIndex(), c.index);
        if (c.segments == 3) {
            EXPECT_EQ(viewer->seg()->isEnabledForSegmentAtIndex(0), c.lastEnabled);
            EXPECT_EQ(viewer->seg()->isEnabledForSegmentAtIndex(1), c.nextEnabled);
            // A tap on a disabled side does nothing.
            for (int64_t side : {0, 1}) {
                // Only disabled sides are tried: side 0 for "a.jpg" of three, side 1 for "c.JPG",
                // and neither for "b.png".
                if (viewer->seg()->isEnabledForSegmentAtIndex(static_cast<size_t>(side))) continue;
                const size_t before = server->recorder().requests().size();
                (void)driver.tapSegment(viewer->seg(), static_cast<size_t>(side));
                EXPECT_EQ(viewer->picIndex(), c.index);
                // Selecting the segment by hand and calling changeImage goes round the control's
                // disabled state, so the viewer itself has to refuse to step past either end and
                // must ask nothing of the server.
                viewer->seg()->setSelectedSegmentIndex(side);
                viewer->changeImage();
                EXPECT_EQ(viewer->picIndex(), c.index);
                EXPECT_EQ(server->recorder().requests().size(), before);
            }
        } else {
            EXPECT_EQ(viewer->segmentAt(0), PicViewController::Segment::zoom);
        }
        // Back to the root, so the next case opens its own viewer instead of stacking on this one.
        navigation->popToRootViewControllerAnimated(false);
        driver.settle();
    }
}

TEST_F(PhotoViewerTest, APngHasNoCommentButtonAndPagingToAJpegMakesADisabledOne) {
    const auto viewer = open("b.png");
    ASSERT_TRUE(viewer);
    // Opening asks for the 512x512 thumbnail exactly once; the whole file waits for the zoom
    // segment.
    EXPECT_EQ(requestsLike("GET", "/b.png?thumbnail=512x512"), 1u);
    EXPECT_FALSE(viewer->barButtonCommentEdit());
    EXPECT_FALSE(viewer->imageRemote().isNull());
    tapSegment(viewer, PicViewController::Segment::next);
    EXPECT_EQ(viewer->picIndex(), 2);
    ASSERT_TRUE(viewer->barButtonCommentEdit()) << "c.JPG counts as a JPEG";
    // With just the thumbnail loaded there is a button but nothing to edit yet; the zoom tap below
    // enables it.
    EXPECT_FALSE(viewer->barButtonCommentEdit()->isEnabled());
    snapshot("photo-thumbnail");
    // The thumbnail request made by paging already matches "/c.JPG", so the whole file is proved
    // by a rise of one, while the thumbnail count stays at one.
    const size_t fullBefore = requestsLike("GET", "/c.JPG");
    tapSegment(viewer, PicViewController::Segment::zoom);
    EXPECT_EQ(requestsLike("GET", "/c.JPG"), fullBefore + 1) << "the whole file";
    EXPECT_EQ(requestsLike("GET", "/c.JPG?thumbnail"), 1u);
    EXPECT_TRUE(viewer->barButtonCommentEdit()->isEnabled());
    ASSERT_TRUE(viewer->imageData());
    snapshot("photo-full-image");
    // Paging from index 2 back to the PNG must drop both the button and the whole file's bytes, or
    // the comment of one picture could be edited while another is shown.
    tapSegment(viewer, PicViewController::Segment::last);
    EXPECT_EQ(viewer->picIndex(), 1);
    EXPECT_FALSE(viewer->barButtonCommentEdit());
    EXPECT_FALSE(viewer->imageData());
}

TEST_F(PhotoViewerTest, AWideImageFitsTheWidthAndDoubleTapsZoomToThreeTimesAndBack) {
    const auto viewer = open("c.JPG");
    ASSERT_TRUE(viewer);
    // The expected frame is worked out from the thumbnail's real size, so rounding while scaling
    // down does no harm. For an exact 5:1 thumbnail the frame is 375 wide and 75 high, and y is
    // 333.5 - 37.5 = 296.
    const pf::Size thumb = viewer->imageRemote().size();
    ASSERT_GT(thumb.width, thumb.height);
    const pf::Rect frame = viewer->imageView()->frame();
    EXPECT_DOUBLE_EQ(frame.size.width, 375);
    EXPECT_NEAR(frame.size.height, 375 * thumb.height / thumb.width, 1e-6);
    EXPECT_NEAR(frame.origin.y, 667 / 2.0 - frame.size.height / 2, 1e-6);
    // The limits hang on zs, the scale at which the picture rests: for zs = 1 they are 0.8 and 3.
    // A double tap goes to the upper limit and the next one returns to zs, not to the lower limit.
    const double zs = viewer->zs();
    EXPECT_LE(zs, 1);
    EXPECT_DOUBLE_EQ(viewer->scrollView()->minimumZoomScale(), 0.8 * zs);
    EXPECT_DOUBLE_EQ(viewer->scrollView()->maximumZoomScale(), 3 * zs);
    viewer->handleDoubleTap();
    driver.settle();
    EXPECT_DOUBLE_EQ(viewer->scrollView()->zoomScale(), 3 * zs);
    snapshot("photo-zoomed");
    viewer->handleDoubleTap();
    driver.settle();
    EXPECT_DOUBLE_EQ(viewer->scrollView()->zoomScale(), zs);

    // A single tap switches the navigation bar, the status bar and the background together: bars
    // hidden on black, bars shown on white.
    viewer->handleSingleTap();
    driver.settle();
    EXPECT_FALSE(viewer->isShowNavigationBar());
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(viewer->prefersStatusBarHidden());
    EXPECT_EQ(viewer->scrollView()->backgroundColor(), pf::Color::black());
    snapshot("photo-bars-hidden");
    viewer->handleSingleTap();
    EXPECT_TRUE(viewer->isShowNavigationBar());
    EXPECT_EQ(viewer->scrollView()->backgroundColor(), pf::Color::white());
    // Hides the bars once more so that leaving happens with the navigation bar hidden, the state
    // from which it has to be restored for the folder below.
    viewer->handleSingleTap();
    navigation->popViewControllerAnimated(false);
    driver.settle();
    EXPECT_FALSE(navigation->isNavigationBarHidden()) << "leaving shows the bar again";
}

TEST_F(PhotoViewerTest, ANewTitleIsWrittenIntoTheFileAndSentInPlace) {
    const auto viewer = open("a.jpg");
    ASSERT_TRUE(viewer);
    // Taken before the save, because its key and timestamp are what the upload is checked against.
    const auto shown = viewer->currentInformation();
    // The commit button is enabled once the whole file is in, so zoom has to come before the
    // dialog.
    tapSegment(viewer, PicViewController::Segment::zoom);
    ASSERT_TRUE(viewer->barButtonCommentEdit()->isEnabled());
    ASSERT_TRUE(driver.tapBarButton("button_commit")) << driver.lastError();
    driver.settle();
    auto dialog = viewer->picViewCommitDialogIOS7();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->tag(), PicViewController::kEditDialogTag);
    EXPECT_EQ(dialog->titleField()->text(), "Pier");
    EXPECT_EQ(dialog->txtView()->text(), "Morning light");
    EXPECT_FALSE(dialog->isReadOnly());
    snapshot("photo-comment-dialog");
    dialog->titleField()->setText("Pier at dawn");

    // First attempt without a network: the save must stop with an alert, keep the same dialog and
    // the typed title, and put nothing into the batch.
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    ASSERT_TRUE(driver.tap("button_save_space")) << driver.lastError();
    ASSERT_TRUE(driver.runUntil([this] { return driver.visibleAlert() != nullptr; }));
    EXPECT_EQ(alertText(), "Network Error / Can't connect to network.");
    EXPECT_EQ(viewer->picViewCommitDialogIOS7(), dialog) << "the dialog stays with the typed texts";
    EXPECT_EQ(dialog->titleField()->text(), "Pier at dawn");
    EXPECT_EQ(service->getBatchCount(), 0);

    pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
    // Forgets the loads made so far, so the requests gathered below belong to the save.
    server->recorder().clear();
    ASSERT_TRUE(driver.tap("button_save_space")) << driver.lastError();
    // The dialog closes at the tap itself; the upload goes on in the batch, which is run until its
    // count is 0.
    EXPECT_FALSE(viewer->picViewCommitDialogIOS7());
    ASSERT_TRUE(runBatchUntil([this] { return service->getBatchCount() == 0; }));
    const std::string key = Path::requestPathFromPath(fileInformation::textOf(shown->uk));
    std::vector<std::string> seen;
    for (const auto& request : server->recorder().requests()) {
        // Keeps the requests whose target begins with this file's path and cuts that path off,
        // leaving entries such as "PUT ?md5=...".
        if (request.target.rfind(key, 0) == 0) seen.push_back(request.method + " " + request.target.substr(key.size()));
    }
    // At least one request on the file comes before the upload. Its form is left open; what counts
    // is that the last one is the PUT with md5 and size.
    ASSERT_GE(seen.size(), 2u) << ::testing::PrintToString(targets());
    EXPECT_TRUE(seen.back().starts_with("PUT ?md5=")) << seen.back();
    EXPECT_NE(seen.back().find("&size="), std::string::npos);
    // The upload carries the timestamp of the record that was opened.
    EXPECT_EQ(header(key + "?md5", "x-xqs-timestamp"), fileInformation::textOf(shown->timestamp));
    EXPECT_EQ(header(key + "?md5", "x-xqs-editpermission"), "<none>");
    const auto stored = server->store().child(pics.id, "a.jpg");
    ASSERT_TRUE(stored);
    // Reads the file back from the server's store, which proves that the new title went into the
    // image bytes and that the untouched comment survived.
    const auto bytes = pf::FileUtil::read(server->store().contentPath(stored->id).string());
    ASSERT_TRUE(bytes);
    const auto texts = readPhotoComment(*bytes);
    ASSERT_TRUE(texts);
    EXPECT_EQ((*texts)[0], "Pier at dawn");
    EXPECT_EQ((*texts)[1], "Morning light");
}

// A shared photo whose file is gone (410) is made anew in its own area, "/SHAREFILE" + its
// fullPath, never in My Folder.
TEST_F(PhotoViewerTest, ASharedPhotoGoneOnTheServerIsMadeAnewInTheShareFolder) {
    const auto stored = server->store().child(pics.id, "a.jpg");
    const auto content = pf::FileUtil::read(server->store().contentPath(stored->id).string());
    ASSERT_TRUE(content);
    // Works on a copy of the row. The key and fullPath differ on purpose, "team1" against "Team",
    // so the requests show which of the two each step used.
    auto shared = std::make_shared<fileInformation>(*row("a.jpg"));
    shared->uk = "/SHAREFILE/team1/a.jpg";
    shared->fullPath = "/Team/a.jpg";
    shared->isReadOnly = false;
    answerWith("GET", "/SHAREFILE/team1/a.jpg", 200, text(*content), 3);
    // The one upload to the key is answered 410, which has to lead to a POST at "/SHAREFILE" +
    // "/Team/a.jpg".
    answerWith("PUT", "/SHAREFILE/team1/a.jpg", 410, "", 1);
    hub->picArray = {shared};
    const auto viewer = openRecord(shared);
    ASSERT_TRUE(viewer);
    tapSegment(viewer, PicViewController::Segment::zoom);
    ASSERT_TRUE(viewer->imageData());
    ASSERT_TRUE(driver.tapBarButton("button_commit")) << driver.lastError();
    driver.settle();
    ASSERT_TRUE(viewer->picViewCommitDialogIOS7());
    // The texts are left as they were; saving sends the file all the same.
    ASSERT_TRUE(driver.tap("button_save_space")) << driver.lastError();
    // Polled while the batch runs; it is satisfied once the POST has been recorded, whatever its
    // answer.
    const auto posted = [this] {
        for (const auto& request : server->recorder().requests()) {
            if (request.method == "POST" && request.target.rfind("/SHAREFILE/Team/a.jpg", 0) == 0) return true;
        }
        return false;
    };
    EXPECT_TRUE(runBatchUntil(posted)) << ::testing::PrintToString(targets());
    for (const auto& request : server->recorder().requests()) {
        EXPECT_NE(request.target.rfind("/FILE/Team", 0), 0u) << request.method << " " << request.target;
    }
}

TEST_F(PhotoViewerTest, AnOfflineCopyLoadsWholeAtOnceIsLoggedAndReadOnly) {
    auto kept = std::make_shared<fileInformation>(*row("a.jpg"));
    const std::string key = fileInformation::textOf(kept->uk);
    const auto stored = server->store().child(pics.id, "a.jpg");
    const auto content = pf::FileUtil::read(server->store().contentPath(stored->id).string());
    ASSERT_TRUE(content);
    const std::string copy = *Path::getOffLineLocalPath(key);
    ASSERT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(copy)));
    // An offline copy starts with a head of kOfflineHeadBytes before the content. It is filled
    // with 'h' here, so the viewer has to get past it to reach the JPEG.
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(copy, std::string(CloudServiceCommand::kOfflineHeadBytes, 'h') + text(*content)));
    kept->isOffLineMode = true;
    kept->fullPath = "/Pics/a.jpg";
    auto other = row("b.png");
    // The offline photo sits at index 1, so "last" leads away to the PNG and "next" leads back
    // onto it.
    hub->picArray = {other, kept};
    // Building the rows may have asked the server, so the record is emptied to make the count of
    // zero speak for the opening alone.
    server->recorder().clear();

    const auto viewer = openRecord(kept);
    ASSERT_TRUE(viewer);
    EXPECT_EQ(requestsLike("GET", "a.jpg"), 0u) << "nothing asked of the server";
    // The whole image is already there, so zoom has nothing left to load.
    EXPECT_FALSE(viewer->seg()->isEnabledForSegmentAtIndex(2)) << "zoom disabled";
    ASSERT_TRUE(viewer->imageData());
    EXPECT_TRUE(viewer->barButtonCommentEdit()->isEnabled());
    const auto log = readLog();
    ASSERT_EQ(log.size(), 1u);
    // The logged path ends in the record's fullPath, "/Pics/a.jpg", behind the two folder names.
    EXPECT_NE(log[0].find("folder_name_offlinefolder2/folder_name_myfolder2/Pics/a.jpg"), std::string::npos) << log[0];

    // With the cache on, the offline copy's full image still goes at paging: the cache keeps
    // only what came from the server.
    record->cacheOn = 1;
    // Read before paging, while the viewer still points at the full image it made from the offline
    // copy.
    const std::string offlineFull = viewer->lastPhotoPath().value_or("");
    ASSERT_FALSE(offlineFull.empty());
    ASSERT_TRUE(pf::FileUtil::exists(offlineFull));
    tapSegment(viewer, PicViewController::Segment::last);
    EXPECT_FALSE(pf::FileUtil::exists(offlineFull));
    tapSegment(viewer, PicViewController::Segment::next);
    // One entry from opening and one from coming back; showing the PNG in between adds none.
    EXPECT_EQ(readLog().size(), 2u) << "one entry per paging onto it";
    ASSERT_TRUE(driver.tapBarButton("button_commit"));
    driver.settle();
    const auto dialog = viewer->picViewCommitDialogIOS7();
    ASSERT_TRUE(dialog);
    // An offline photo gets the read-only dialog: the same texts, but its own tag and no save
    // button, so cancel is the way out.
    EXPECT_EQ(dialog->tag(), PicViewController::kReadOnlyDialogTag);
    EXPECT_TRUE(dialog->isReadOnly());
    EXPECT_EQ(dialog->titleField()->text(), "Pier");
    EXPECT_FALSE(driver.isShowing("button_save_space"));
    ASSERT_TRUE(driver.tap("alert_cancel")) << driver.lastError();
    EXPECT_FALSE(viewer->picViewCommitDialogIOS7());
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();

    record->disableOffLineLog = true;
    (void)openRecord(kept);
    // Opening the photo again would have made it three entries.
    EXPECT_EQ(readLog().size(), 2u) << "none with the log off";
}

TEST_F(PhotoViewerTest, FailedThumbnailsCancelsDamagedBytesAndUnlistedRecords) {
    answerWith("GET", "*/a.jpg", 500, "", 1);  // the first is the thumbnail
    auto viewer = open("a.jpg");
    ASSERT_TRUE(viewer);
    // Either the same bitmap or a picture of the same size passes as the placeholder.
    EXPECT_TRUE(viewer->imageRemote().sharesBitmapWith(pf::Image::named("pic_get_cancelled")) ||
                viewer->imageRemote().size() == pf::Image::named("pic_get_cancelled").size());
    dismissAlertIfAny();
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();

    // Plain text under a .jpg name: the server delivers it without error, but it cannot be decoded
    // as an image.
    put("broken.jpg", pf::Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    viewer = open("broken.jpg", {"a.jpg", "b.png"});
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->pictures().size(), 1u) << "a record missing from the list is a list of its own";
    EXPECT_EQ(viewer->picIndex(), 0);
    EXPECT_EQ(viewer->seg()->numberOfSegments(), 1u);
    dismissAlertIfAny();
    // The whole file arrives but does not decode, which must end in the format alert with the
    // button still disabled and the earlier picture kept.
    tapSegment(viewer, PicViewController::Segment::zoom);
    ASSERT_TRUE(driver.runUntil([this] { return driver.visibleAlert() != nullptr; }));
    EXPECT_EQ(alertText(), "title_error / message_format_unknown");
    EXPECT_FALSE(viewer->barButtonCommentEdit()->isEnabled());
    EXPECT_FALSE(viewer->imageRemote().isNull()) << "the view keeps what it showed";
}

// The overlay's close button cancels the request in hand (4): the whole file's load keeps the
// thumbnail with the comment button disabled, a thumbnail's shows "pic_get_cancelled"; each says
// "alert" / "message_canceled", and nothing else.
TEST_F(PhotoViewerTest, CancellingWithTheOverlaysCloseButtonSaysSoAndKeepsWhatItCan) {
    const auto viewer = open("a.jpg");
    ASSERT_TRUE(viewer);
    const pf::Image thumbnail = viewer->imageRemote();
    // The flag is raised before the tap because the request starts within it.
    RequestWait::setCancelPressed(true);  // pressed as the whole file's request starts
    tapSegment(viewer, PicViewController::Segment::zoom);
    EXPECT_EQ(alertText(), "alert / message_canceled");
    EXPECT_TRUE(viewer->imageRemote().sharesBitmapWith(thumbnail));
    EXPECT_FALSE(viewer->barButtonCommentEdit()->isEnabled());
    EXPECT_FALSE(viewer->imageData());
    // Reading again finds no alert, so the cancel was reported once and no error message followed
    // it.
    EXPECT_EQ(alertText(), "(none)");

    RequestWait::setCancelPressed(true);  // pressed as the next thumbnail's request starts
    tapSegment(viewer, PicViewController::Segment::next);
    // Paging itself goes through although its thumbnail was cancelled: the index moves on and the
    // placeholder stands in for the picture.
    EXPECT_EQ(viewer->picIndex(), 1);
    EXPECT_EQ(viewer->imageRemote().size(), pf::Image::named("pic_get_cancelled").size());
    EXPECT_EQ(alertText(), "alert / message_canceled");
    EXPECT_EQ(alertText(), "(none)");
    // The cancel has used up the flag; left raised, it would also stop the next request.
    EXPECT_FALSE(RequestWait::cancelPressed());
}

TEST_F(PhotoViewerTest, FullImagesGoAtTheNextLoadPagingAndLeavingUnlessTheCacheKeepsThem) {
    for (const int64_t cache : {0, 1}) {
        SCOPED_TRACE(cache ? "cache on" : "cache off");
        record->cacheOn = cache;
        // The record and the storage client hold the switch separately, so both are set to the
        // same value on each pass.
        hub->storageConfig->useCache = cache;  // the cache switch as the sign-in hands it to the client
        auto viewer = open("a.jpg");
        ASSERT_TRUE(viewer);
        tapSegment(viewer, PicViewController::Segment::zoom);
        ASSERT_TRUE(viewer->lastPhotoPath()) << ::testing::PrintToString(targets()) << alertText();
        const std::string first = *viewer->lastPhotoPath();
        ASSERT_TRUE(pf::FileUtil::exists(first));
        tapSegment(viewer, PicViewController::Segment::zoom);
        ASSERT_TRUE(viewer->lastPhotoPath());
        const std::string second = *viewer->lastPhotoPath();
        // With the cache off the first file must be gone, unless the second load wrote to the same
        // path; then the file found there is the new one.
        EXPECT_EQ(pf::FileUtil::exists(first), cache == 1 || first == second) << "at the next load";
        tapSegment(viewer, PicViewController::Segment::next);
        EXPECT_EQ(pf::FileUtil::exists(second), cache == 1) << "at paging";
        tapSegment(viewer, PicViewController::Segment::zoom);
        // This one belongs to "b.png", since the viewer paged on before the third load.
        const std::string third = viewer->lastPhotoPath().value_or("");
        ASSERT_FALSE(third.empty());
        navigation->popToRootViewControllerAnimated(false);
        driver.settle();
        // Gives up the test's own hold on the viewer, so the check covers files removed when it is
        // popped as well as when it is destroyed.
        viewer.reset();
        EXPECT_EQ(pf::FileUtil::exists(third), cache == 1) << "at leaving";
    }
}

}  // namespace
}  // namespace qv::test
