// The album's shooting loop on the emulator, used through the driver as a person uses it: the
// camera, the save bar and its menu, the location roads, the movie question, the reopening and
// its cover, the gates before the camera and the library, and the picked items' hand-over.

#include "support/NavigationEmulatorTest.h"
#include "support/TempFolder.h"

#include "CloudServiceSDK/CloudService/BatchThread.h"
#include "CloudServiceSDK/CloudService/Rfc1123Date.h"
#include "common/PhotoComment.h"
#include "common/SingleSelectDialogIOS7.h"
#include "media/AlbumSaveBar.h"
#include "media/AlbumViewController.h"
#include "media/GpsInfo.h"
#include "media/PhotoFileNames.h"
#include "media/PicViewCommitDialogIOS7.h"
#include "media/PickedMediaUpload.h"
#include "media/PhotoQuality.h"
#include "media/VeskImagePickerController.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageMetadata.h"
#include "platform/photos/CameraFeed.h"
#include "platform/photos/CaptureDevice.h"
#include "platform/photos/ImagePickerController.h"
#include "platform/photos/LocationManager.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "support/PhotoLibraryFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qv::test {
namespace {

using Answer = pf::LocationManager::Answer;
using Status = pf::PhotoAuthorizationStatus;

// The file names expected below spell this instant down to the milliseconds, 20261213090507_009,
// so a change here has to be carried into them, into kDayFolder and into the path in storedInDay.
constexpr double kShotTime = 1797152707.009;  // 2026-12-13 09:05:07.009 UTC
const char* const kDayFolder = "/FILE/Photos/2026/12/13/";

// Draws a two-coloured picture and writes it as a JPEG. A failed ASSERT leaves only this function,
// not the test that called it; the same holds for the other void helpers here.
void writePicture(const std::string& path, int width, int height) {
    pf::BitmapContext context({static_cast<double>(width), static_cast<double>(height)}, 1, true);
    context.setFillColor(pf::Color(0.2, 0.4, 0.7));
    context.fillRect({0, 0, static_cast<double>(width), static_cast<double>(height)});
    context.setFillColor(pf::Color(0.9, 0.8, 0.2));
    context.fillRect({0, 0, width / 2.0, height / 3.0});
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(path, context.image().jpegData(0.9)));
}

// Puts an album screen on the navigation stack with a camera that serves files from a temporary
// folder, a clock moved by hand and a storage server whose requests and stored files can be read
// back. Tests act through the driver, then compare what the screen shows with what reached the
// server.
class AlbumCameraTest : public NavigationEmulatorTest {
protected:
    void SetUp() override {
        NavigationEmulatorTest::SetUp();
        // File names and the day folder are expected in UTC; under another zone the same instant
        // could give another hour or even another day.
        ASSERT_TRUE(pf::TimeZone::setDefault("UTC"));
        clock_->set(kShotTime);
        PhotoFileNames::forgetHandedOutForTesting();  // the names follow this test's clock
        pf::CaptureDevice::setHasCamera(true);
        pf::CaptureDevice::setAuthorizationStatusForVideo(Status::Authorized);
        pf::LocationManager::reset();
        GpsInfo::forgetKeptFix();
        writePicture(feed.path("pier.jpg"), 800, 600);
        // Not a playable movie, just 3000 equal bytes, which is enough to compare the upload byte
        // for byte.
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(feed.path("harbour.mov"), std::string(3000, 'm')));
        pf::CameraFeed::setFolder(feed.root().string());
        (void)folder("", "Photos");
        album = std::make_shared<AlbumViewController>();
        navigation->pushViewController(album, false);
        driver.settle();
    }
    // Background hand-overs are waited for first, since they can outlast the screen. The shared
    // camera, location and library states are then put back so that nothing leaks into the next
    // test, and the base goes last because the steps before it still use its driver and
    // navigation.
    void TearDown() override {
        PickedMediaUpload::waitForBackgroundTasks();
        album.reset();
        navigation->popToRootViewControllerAnimated(false);
        driver.settle();
        pf::CameraFeed::reset();
        pf::CaptureDevice::reset();
        pf::LocationManager::reset();
        pf::PhotoLibrary::shared().reset();
        GpsInfo::forgetKeptFix();
        NavigationEmulatorTest::TearDown();
    }

    // Null when nothing is presented and also when the presented controller is not a camera, so
    // tests use it to check that the camera is gone.
    std::shared_ptr<pf::ImagePickerController> camera() const {
        return std::dynamic_pointer_cast<pf::ImagePickerController>(album->presentedViewController());
    }
    void openCamera() {
        ASSERT_TRUE(driver.tap("btn_camera_enter_sel")) << driver.lastError();
        ASSERT_TRUE(driver.runUntil([this] { return camera() != nullptr; }));
    }
    void shoot() { ASSERT_TRUE(driver.tap(std::string(pf::ImagePickerController::kShutterLabel))) << driver.lastError(); }
    // The 2.0 s of the reopening pass; the new camera is on screen.
    void reopen() {
        // The clock does not move by itself in these tests, so the new camera comes only after
        // this step. Waiting for the camera alone would not show that the reopening pass has
        // ended, hence the second condition below.
        clock_->advance(AlbumViewController::kReopenSeconds);
        driver.settle();
        ASSERT_TRUE(driver.runUntil([this] { return camera() != nullptr && !album->isReopening(); }));
    }
    // The dialog is looked up inside the camera's view, so there is none to find while no camera
    // is presented.
    std::shared_ptr<pf::View> sizeDialog() const {
        return camera() ? camera()->view()->viewWithTag(AlbumViewController::kSizeDialogTag) : nullptr;
    }
    // The tick button of the size dialog's row reading `label`.
    std::shared_ptr<pf::View> tickOf(const std::string& label) const {
        // Every row's tick carries the same tag, so the search goes from the label up to its
        // parent and only then down to the tick; a search from the dialog could not tell the rows
        // apart.
        auto text = driver.find(label);
        return text && text->superview() ? text->superview()->viewWithTag(ListSelectDialog::kTickTag) : nullptr;
    }
    // Searches the window and not the album's view, so a cover left behind by a screen that has
    // gone is still found.
    bool coverShown() const { return window->viewWithTag(AlbumViewController::kCameraCoverTag) != nullptr; }
    // The queued uploads run on the emulator.
    bool uploadsDone() {
        // An empty queue meets this condition too, so success alone does not prove that anything
        // was sent; the tests look at the posts or the stored file as well.
        return runBatchUntil([this] { return service->getBatchCount() == 0; });
    }
    // Gives each recorded POST below `prefix` as its name and status, in the order received. A
    // target of kDayFolder plus "a.jpg?x=1" answered with 200 becomes "a.jpg 200". Failed requests
    // are listed too, with their own status, and the list grows through the whole test.
    std::vector<std::string> postsTo(const std::string& prefix) const {
        std::vector<std::string> posts;
        for (const auto& request : server->recorder().requests()) {
            // rfind with position 0 can match only at the start, which makes this a prefix test.
            if (request.method == "POST" && request.target.rfind(prefix, 0) == 0) {
                const std::string name = request.target.substr(prefix.size());
                // Without a query, find returns npos and substr keeps the whole name.
                posts.push_back(name.substr(0, name.find('?')) + " " + std::to_string(request.status));
            }
        }
        return posts;
    }
    // The stored file of today's photo folder.
    std::optional<pf::Bytes> storedInDay(const std::string& name) {
        // Walks the server's own store one folder at a time from the root and gives nothing as
        // soon as a part is missing. Reading the content from disk sends no request, so the
        // recorded list stays as it was.
        std::string id = myRoot().id;
        for (const char* part : {"Photos", "2026", "12", "13"}) {
            const auto child = server->store().child(id, part);
            if (!child) return std::nullopt;
            id = child->id;
        }
        const auto stored = server->store().child(id, name);
        if (!stored) return std::nullopt;
        return pf::FileUtil::read(server->store().contentPath(stored->id).string());
    }
    // The button titled `title` inside `view`.
    static std::shared_ptr<pf::View> buttonIn(const std::shared_ptr<pf::View>& view, const std::string& title) {
        // Depth first, the view itself before its children, and the first match wins. Needed
        // because the save bar and the dialogs share titles such as "button_save_space", which a
        // search of the whole screen could not tell apart. `view` must not be null, as its
        // subviews are read.
        if (auto button = std::dynamic_pointer_cast<pf::Button>(view); button && button->currentTitle() == title) return view;
        for (const auto& child : view->subviews()) {
            if (auto found = buttonIn(child, title)) return found;
        }
        return nullptr;
    }
    // Settles first so that an alert just raised is on screen. The "(none)" text turns a missing
    // alert into a readable mismatch instead of a null access.
    std::string alertMessage() {
        driver.settle();
        auto alert = driver.visibleAlert();
        return alert ? alert->message() : "(none)";
    }

    // Holds pier.jpg and harbour.mov, the picture and the movie the camera delivers. Tests may
    // remove a file here to make a recording fail.
    qvtest::TempFolder feed;
    // One of the owners of the screen, next to the navigation stack: after a pop the screen lives
    // on until this is reset too.
    std::shared_ptr<AlbumViewController> album;
};

TEST_F(AlbumCameraTest, ASavedPhotoGoesToTodaysFolderWithItsTitleAndCommentAndTheCameraComesBack) {
    openCamera();
    shoot();
    ASSERT_TRUE(album->saveBar().saveImageView()->superview());
    ASSERT_TRUE(driver.tap("take_photo_menu")) << driver.lastError();
    ASSERT_TRUE(driver.tap("button_commit")) << driver.lastError();
    // The comment dialog is taken as the last subview, the topmost one in the camera's view, so
    // this has to run while nothing else lies above it.
    auto dialog = std::dynamic_pointer_cast<PicViewCommitDialogIOS7>(camera()->view()->subviews().back());
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(driver.tap(dialog->titleField())) << driver.lastError();
    ASSERT_TRUE(driver.typeText("Pier")) << driver.lastError();
    ASSERT_TRUE(driver.tap(dialog->txtView())) << driver.lastError();
    ASSERT_TRUE(driver.typeText("Morning light")) << driver.lastError();
    // This stores the texts in the album only. The photo itself goes out with the save bar's
    // button of the same title, after the menu has been closed.
    ASSERT_TRUE(driver.tap(buttonIn(dialog, "button_save_space"))) << driver.lastError();
    driver.settle();
    EXPECT_EQ(album->picCommentTitle(), "Pier");
    EXPECT_EQ(album->picCommentContent(), "Morning light");
    ASSERT_TRUE(driver.tap("word_close")) << driver.lastError();
    driver.settle();
    ASSERT_TRUE(driver.tap("button_save_space")) << driver.lastError();
    driver.settle();
    // The clock has not moved since the tap, so the reopening is still pending: the cover is up
    // and there is no camera yet.
    EXPECT_TRUE(coverShown());
    EXPECT_EQ(camera(), nullptr);
    ASSERT_TRUE(uploadsDone());
    // Comparing the whole list also proves that the photo was sent once and that nothing else went
    // to the folder.
    EXPECT_EQ(postsTo(kDayFolder), std::vector<std::string>{"20261213090507_009.jpg 200"});
    EXPECT_EQ(header(std::string(kDayFolder) + "20261213090507_009.jpg", "x-xqs-uptype"), "2");

    const auto stored = storedInDay("20261213090507_009.jpg");
    ASSERT_TRUE(stored);
    const pf::Image picture = pf::Image::decode(*stored);
    EXPECT_EQ(picture.pixelWidth(), 800);
    EXPECT_EQ(picture.pixelHeight(), 600);
    // Read from the stored bytes, so the title and comment travelled inside the picture file.
    const auto texts = readPhotoComment(*stored);
    ASSERT_TRUE(texts);
    EXPECT_EQ((*texts)[0], "Pier");
    EXPECT_EQ((*texts)[1], "Morning light");
    EXPECT_FALSE(pf::ImageMetadata::read(*stored)->gpsPosition());  // the switch is off

    reopen();
    EXPECT_EQ(camera()->cameraCaptureMode(), pf::ImagePickerController::kCaptureModePhoto);
    EXPECT_FALSE(coverShown());
}

TEST_F(AlbumCameraTest, AChosenShareFolderTakesThePhoto) {
    // The folder is set under /SHAREFOLDER while the upload goes to /SHAREFILE, so the posts have
    // to be looked for under the second prefix.
    record->uploadFolderOfAlbum.set("/SHAREFOLDER/Team");
    openCamera();
    shoot();
    ASSERT_TRUE(driver.tap("button_save_space")) << driver.lastError();
    ASSERT_TRUE(uploadsDone());
    const auto posts = postsTo("/SHAREFILE/Team/");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_TRUE(posts[0].ends_with(".jpg 200")) << posts[0];
}

// The roads of Save with the location switch: whether it waits, asks again and stamps.
TEST_F(AlbumCameraTest, SaveRoadsOfTheLocationSwitch) {
    struct Case {
        const char* what;
        bool switchOn;
        bool networkUp;
        // A fix is on offer in each case, even where none should be asked for, so a photo without
        // a position shows that the road was not taken and not that the service had no answer.
        Answer answer;
        // Location requests expected by the time the tap on Save returns; the count starts again
        // from zero with the reset in each round.
        int starts;
        bool stamped;
    };
    const std::vector<Case> cases = {
        {"switch off", false, true, Answer::fix(1, 2), 0, false},
        {"network down", true, false, Answer::fix(1, 2), 0, false},
        {"a fix", true, true, Answer::fix(-33.8568, 151.2153), 1, true},
    };
    int shot = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pf::LocationManager::reset();
        pf::LocationManager::setNextAnswer(c.answer);
        // A fix kept from an earlier round must not stand in for a new request, or the count of
        // starts would no longer show the road taken.
        GpsInfo::forgetKeptFix();
        record->defaultRedirectSave = c.switchOn;
        record->firstUseGPS = false;
        pf::Reachability::forceStatus(c.networkUp ? pf::Reachability::Status::reachableViaWiFi
                                                  : pf::Reachability::Status::notReachable);
        // Only the first round taps the camera button. After each save the album brings the camera
        // back by itself, so later rounds just let the reopening time pass.
        if (shot == 0) {
            openCamera();
        } else {
            reopen();
        }
        // Ten seconds more for each shot, so the names differ: 09:05:17, 09:05:27 and 09:05:37. It
        // comes after reopen(), which moves the clock as well.
        clock_->set(kShotTime + 10 * ++shot);
        shoot();
        ASSERT_TRUE(driver.tap("button_save_space")) << driver.lastError();
        EXPECT_EQ(pf::LocationManager::startCount(), c.starts);
        // A photo saved while the network was down is still queued; the connection has to be back
        // before the queue can empty.
        pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
        (void)StorageServiceLogic::startBatch(false);  // as the network's return does
        ASSERT_TRUE(uploadsDone());
        const auto posts = postsTo(kDayFolder);
        // The recorder keeps the posts of earlier rounds, so the count equals the number of shots
        // and the newest entry is this round's photo.
        ASSERT_EQ(posts.size(), static_cast<size_t>(shot));
        const auto stored = storedInDay(posts.back().substr(0, posts.back().find(' ')));
        ASSERT_TRUE(stored);
        const auto metadata = pf::ImageMetadata::read(*stored);
        ASSERT_TRUE(metadata);
        const auto position = metadata->gpsPosition();
        EXPECT_EQ(position.has_value(), c.stamped);
        if (position) {
            // The expected value goes through GpsInfo::positionOf as well, so the comparison is
            // between two positions in the same form and not with the raw coordinates.
            EXPECT_EQ(*position, GpsInfo::positionOf({-33.8568, 151.2153}));
        }
    }
}

TEST_F(AlbumCameraTest, ALocationErrorAsksRetrySaveWithoutOrCancel) {
    // The switch is set on the record directly and its first use is marked as past, so the request
    // counted later comes from Save and not from switching it on.
    record->defaultRedirectSave = true;
    record->firstUseGPS = false;
    pf::LocationManager::setNextAnswer(Answer::failure());
    openCamera();
    shoot();
    ASSERT_TRUE(driver.tap("button_save_space")) << driver.lastError();
    EXPECT_EQ(alertMessage(), "messgae_failed_to_obtain_location_info");
    ASSERT_TRUE(driver.tapAlertAction("alert_cancel"));  // the bar stays, nothing queued
    driver.settle();
    EXPECT_TRUE(album->saveBar().saveImageView()->superview());
    EXPECT_EQ(service->getBatchCount(), 0);

    ASSERT_TRUE(driver.tap("button_save_space")) << driver.lastError();
    ASSERT_TRUE(driver.tapAlertAction("button_retry"));  // a new request and a new wait
    // One start for the first Save, one for the second and one for the retry. Saving without the
    // position must leave the count at 3.
    EXPECT_EQ(pf::LocationManager::startCount(), 3);
    EXPECT_EQ(alertMessage(), "messgae_failed_to_obtain_location_info");
    ASSERT_TRUE(driver.tapAlertAction("button_save_without_update"));
    driver.settle();
    EXPECT_EQ(pf::LocationManager::startCount(), 3);
    ASSERT_TRUE(uploadsDone());
    ASSERT_EQ(postsTo(kDayFolder).size(), 1u);
    const auto stored = storedInDay("20261213090507_009.jpg");
    ASSERT_TRUE(stored);
    const auto metadata = pf::ImageMetadata::read(*stored);
    ASSERT_TRUE(metadata);
    // The photo goes up in spite of the error, just without a position.
    EXPECT_FALSE(metadata->gpsPosition());
}

// No answer is set after the reset in SetUp, so the location service stays silent and only the
// time limit can end the wait.
TEST_F(AlbumCameraTest, ASilentLocationServiceEndsTheWaitAfterThirtySeconds) {
    record->defaultRedirectSave = true;
    record->firstUseGPS = false;
    openCamera();
    shoot();
    // The wait turns the main loop; time moves on from another thread meanwhile.
    std::atomic<bool> waiting{true};
    // The tap on Save returns only once the wait is over, so this thread cannot advance the clock
    // itself. One second for every 2 ms brings a thirty-second limit within about 30 steps, well
    // under a second of real time.
    std::thread time([&] {
        while (waiting.load()) {
            clock_->advance(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    // Read after the thread has started, so seconds that passed before the tap do not count
    // towards the wait.
    const double before = pf::Clock::currentTime();
    ASSERT_TRUE(driver.tap("button_save_space")) << driver.lastError();
    waiting = false;
    // Joining before the checks stops the clock and ends the use of `waiting` and clock_ by the
    // other thread.
    time.join();
    EXPECT_GE(pf::Clock::currentTime() - before, AlbumViewController::kLocationWaitLimitSeconds);
    EXPECT_EQ(alertMessage(), "messgae_failed_to_obtain_location_info");
    EXPECT_EQ(service->getBatchCount(), 0);
}

TEST_F(AlbumCameraTest, AMovieIsAskedForAndGoesUpAsAFileOrNotAtAll) {
    openCamera();
    ASSERT_TRUE(driver.tap(std::string(pf::ImagePickerController::kModeLabel))) << driver.lastError();
    shoot();
    driver.settle();
    ASSERT_TRUE(album->tempVideoFilePath());
    // A copy, because the path is checked after the save, when the album's own value may have
    // changed.
    const std::string recorded = *album->tempVideoFilePath();
    EXPECT_EQ(alertMessage(), "message_question_movie_save");
    ASSERT_TRUE(driver.tapAlertAction("button_save"));
    driver.settle();
    EXPECT_FALSE(pf::FileUtil::exists(recorded));  // moved into the queue
    ASSERT_TRUE(uploadsDone());
    EXPECT_EQ(postsTo(kDayFolder), std::vector<std::string>{"20261213090507_009.mov 200"});
    // The movie arrives unaltered, all 3000 bytes.
    EXPECT_EQ(storedInDay("20261213090507_009.mov"), pf::Bytes(3000, 'm'));
    reopen();
    // The reopened camera keeps the mode it was left in; after a photo the same step gives photo
    // mode.
    EXPECT_EQ(camera()->cameraCaptureMode(), pf::ImagePickerController::kCaptureModeVideo);

    // Cancelling the question drops the movie but still brings the camera back; the queue stays
    // empty and the only post is the first movie's.
    shoot();
    ASSERT_TRUE(driver.tapAlertAction("alert_cancel"));
    reopen();
    EXPECT_EQ(camera()->cameraCaptureMode(), pf::ImagePickerController::kCaptureModeVideo);
    EXPECT_EQ(service->getBatchCount(), 0);
    EXPECT_EQ(postsTo(kDayFolder).size(), 1u);

    ASSERT_TRUE(pf::FileUtil::remove(feed.path("harbour.mov")));  // the recording makes no file
    shoot();
    // The question is asked even though there is no file; the failure shows only after Save is
    // chosen.
    ASSERT_TRUE(driver.tapAlertAction("button_save"));
    EXPECT_EQ(alertMessage(), "word_save_failed_please_try_again");
}

TEST_F(AlbumCameraTest, TheMenuSwitchAsksOnceAndTheSizeDialogStoresOnlyOnSave) {
    openCamera();
    shoot();
    EXPECT_EQ(album->picSizeSelectedIndex(), 1);
    // The second round repeats the same taps and still expects one location start in total, which
    // shows that only the first switch-on asks.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(driver.tap("take_photo_menu")) << driver.lastError();
        auto locationSwitch = album->saveBar().locationSwitch();
        ASSERT_TRUE(locationSwitch);
        ASSERT_TRUE(driver.tap(locationSwitch)) << driver.lastError();  // on
        EXPECT_TRUE(record->defaultRedirectSave.load());
        EXPECT_EQ(pf::LocationManager::startCount(), 1);  // the first switch-on only
        ASSERT_TRUE(driver.tap(locationSwitch)) << driver.lastError();  // off
        EXPECT_FALSE(record->defaultRedirectSave.load());
        ASSERT_TRUE(driver.tap("word_close")) << driver.lastError();
        driver.settle();
        EXPECT_FALSE(album->firtstGPSInfo());
    }
    EXPECT_FALSE(record->firstUseGPS.load());

    ASSERT_TRUE(driver.tap("take_photo_menu")) << driver.lastError();
    ASSERT_TRUE(driver.tap("button_image_quality_space")) << driver.lastError();
    // Ticking a row alone changes nothing: after Cancel both the album's index and the stored one
    // are still 1.
    ASSERT_TRUE(driver.tap(tickOf("button_image_quality_level4"))) << driver.lastError();
    // The save bar has an "alert_cancel" too, so the button is looked for inside the dialog only.
    ASSERT_TRUE(driver.tap(buttonIn(sizeDialog(), "alert_cancel"))) << driver.lastError();
    driver.settle();
    EXPECT_EQ(album->picSizeSelectedIndex(), 1);
    EXPECT_EQ(record->defaultPicSizeSelectedIndex.load(), 1);
    ASSERT_TRUE(driver.tap("button_image_quality_space")) << driver.lastError();
    ASSERT_TRUE(driver.tap(tickOf("button_image_quality_level1"))) << driver.lastError();
    ASSERT_TRUE(driver.tap(buttonIn(sizeDialog(), "button_save_space"))) << driver.lastError();
    driver.settle();
    // The titles count from 1 and the index from 0, so level1 is stored as 0.
    EXPECT_EQ(album->picSizeSelectedIndex(), 0);
    EXPECT_EQ(record->defaultPicSizeSelectedIndex.load(), 0);
}

TEST_F(AlbumCameraTest, LeavingAPhotoUnsavedAsksFirstAndTheNextPhotoStartsAfresh) {
    openCamera();
    shoot();
    ASSERT_TRUE(driver.tap("alert_cancel")) << driver.lastError();
    EXPECT_EQ(alertMessage(), "message_question_exit_not_save");
    // Cancel in the alert means staying: the photo and its bar remain, and the question can be
    // asked again.
    ASSERT_TRUE(driver.tapAlertAction("alert_cancel"));
    driver.settle();
    EXPECT_TRUE(album->saveBar().saveImageView()->superview());
    ASSERT_TRUE(driver.tap("alert_cancel")) << driver.lastError();
    ASSERT_TRUE(driver.tapAlertAction("button_exit_not_save"));
    driver.settle();
    // Leaving without saving takes the same way back as a save, with the cover first and the new
    // camera after the wait, only with nothing queued.
    EXPECT_TRUE(coverShown());
    reopen();
    EXPECT_FALSE(coverShown());
    EXPECT_EQ(service->getBatchCount(), 0);
}

TEST_F(AlbumCameraTest, LeavingDuringTheReopenWaitLeavesNoCoverAndNoCamera) {
    openCamera();
    shoot();
    ASSERT_TRUE(driver.tap("button_save_space")) << driver.lastError();
    EXPECT_TRUE(coverShown());
    ASSERT_TRUE(album->isReopening());
    // The test still holds the album, so the screen leaves the stack but is not destroyed; the
    // second half covers destruction.
    navigation->popViewControllerAnimated(false);  // the cover takes the person's taps meanwhile
    driver.settle();
    EXPECT_FALSE(coverShown());
    // Moves past the moment the camera was due, so a reopening that was still pending would show
    // itself in the checks that follow.
    clock_->advance(AlbumViewController::kReopenSeconds + 1);
    driver.settle();
    EXPECT_EQ(camera(), nullptr);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);

    // a screen destroyed during the wait takes its cover with it
    auto second = std::make_shared<AlbumViewController>();
    navigation->pushViewController(second, false);
    driver.settle();
    ASSERT_TRUE(driver.tap("btn_camera_enter_sel")) << driver.lastError();
    // camera() looks at `album` only, so the second screen needs its own condition.
    ASSERT_TRUE(driver.runUntil([&] { return second->presentedViewController() != nullptr; }));
    shoot();
    ASSERT_TRUE(driver.tap("button_save_space")) << driver.lastError();
    EXPECT_TRUE(coverShown());
    navigation->popViewControllerAnimated(false);
    // Gives up the test's reference after the pop, so the screen can be destroyed while its
    // reopening is still pending.
    second.reset();
    driver.settle();
    EXPECT_FALSE(coverShown());
    // The photos already queued go up although the screens that took them have left.
    ASSERT_TRUE(uploadsDone());
}

TEST_F(AlbumCameraTest, TheGatesShowTheirAlertAndOpenNothing) {
    struct Case {
        const char* what;
        const char* button;
        // Runs after the loop has put back the state that lets each gate pass, so a case spoils
        // only its own condition and the alert can be traced to it.
        std::function<void()> arrange;
        std::string alert;
    };
    const std::vector<Case> cases = {
        {"album off by policy", "btn_camera_enter_sel", [this] { record->disableAlbum = 1; },
         "message_capability_not_provided"},
        {"no camera", "btn_camera_enter_sel", [] { pf::CaptureDevice::setHasCamera(false); }, "word_camera_not_exist"},
        {"camera denied", "btn_camera_enter_sel",
         [] { pf::CaptureDevice::setAuthorizationStatusForVideo(Status::Denied); }, "messgae_privacy_camera_setting"},
        {"library denied", "ic_menu_gallery",
         [] { pf::PhotoLibrary::shared().setAuthorizationStatus(Status::Denied); }, "messgae_load_image_setting"},
        {"library refused", "ic_menu_gallery",
         [] { pf::PhotoLibrary::shared().setAnswerToAccessQuestion(Status::Denied); }, "message_album_not_exist"},
        {"no album", "ic_menu_gallery",
         [] {
             // Access is granted first, so the missing album and not the permission is what stops
             // the library.
             pf::PhotoLibrary::shared().setAuthorizationStatus(Status::Authorized);
             pf::PhotoLibrary::shared().setSavedPhotosAlbumAvailable(false);
         },
         "message_album_not_exist"},
    };
    config->showAlertIfFunctionDisabled = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        record->disableAlbum = 0;
        pf::CaptureDevice::setHasCamera(true);
        pf::CaptureDevice::setAuthorizationStatusForVideo(Status::Authorized);
        pf::PhotoLibrary::shared().reset();
        c.arrange();
        ASSERT_TRUE(driver.tap(c.button)) << driver.lastError();
        // The alert may come later than the tap, so the loop is turned until it shows.
        ASSERT_TRUE(driver.runUntil([this] { return driver.visibleAlert() != nullptr; }));
        EXPECT_EQ(alertMessage(), c.alert);
        EXPECT_EQ(camera(), nullptr);
        EXPECT_EQ(album->veskImgPickerCtr(), nullptr);
        auto alert = driver.visibleAlert();
        // Closes the alert by its first action, whatever its title, so that the next case can tap
        // the screen again.
        ASSERT_TRUE(driver.tapAlertAction(alert->actions().front()->title()));
        driver.settle();
    }
}

TEST_F(AlbumCameraTest, PickedItemsAreHandedOverEvenWhenTheScreenGoes) {
    qvtest::TempFolder library;
    pf::PhotoLibrary::shared().setFolder(library.root().string());
    pf::PhotoLibrary::shared().setAuthorizationStatus(Status::Authorized);
    // The picture is dated 09:03:27 and the movie 09:04:17, both before the shot time, so a
    // creation date taken from the clock would be noticed.
    qvtest::writeLibraryPicture(library.path("beach.png"), kShotTime - 100, pf::Color::fromRgb255(240, 200, 90));
    qvtest::writeLibraryMovie(library.path("waves.mov"), kShotTime - 50);
    ASSERT_TRUE(driver.tap("ic_menu_gallery")) << driver.lastError();
    ASSERT_TRUE(driver.runUntil([this] { return album->veskImgPickerCtr() != nullptr; }));
    ASSERT_TRUE(driver.runUntil([this] { return driver.isShowing("Recents"); }));
    ASSERT_TRUE(driver.tap("Recents")) << driver.lastError();
    ASSERT_TRUE(driver.runUntil([this] { return driver.isShowing("beach.png"); }));
    // Tapped in reverse of the grid order, so that an upload in tap order would fail the check
    // below.
    ASSERT_TRUE(driver.tap("waves.mov")) << driver.lastError();
    ASSERT_TRUE(driver.tap("beach.png")) << driver.lastError();
    ASSERT_TRUE(driver.tapBarButton("Done")) << driver.lastError();
    // The export is real work on a global queue: the clock is held while it runs.
    ASSERT_TRUE(pf::RunLoop::main()->runUntil([this] { return album->finishInfo().size() == 2; }, 10,
                                              pf::RunLoop::VirtualTime::hold));
    // By now the picked items have arrived but need not be queued yet. Popping and releasing the
    // screen here makes the rest of the hand-over run without it.
    navigation->popViewControllerAnimated(false);
    album.reset();
    // Has to come before the queue is checked: a queue not filled yet is empty as well and would
    // pass for finished.
    PickedMediaUpload::waitForBackgroundTasks();
    ASSERT_TRUE(uploadsDone());
    const auto posts = postsTo(kDayFolder);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_NE(posts[0], posts[1]);
    // In grid order, whatever the order of the taps: the picture first, each named by its kind
    // and sent with the item's creation date.
    const std::vector<std::pair<std::string, double>> expected = {{".jpg 200", kShotTime - 100}, {".mov 200", kShotTime - 50}};
    for (size_t i = 0; i < posts.size(); ++i) {
        EXPECT_TRUE(posts[i].ends_with(expected[i].first)) << posts[i];
        const std::string name = posts[i].substr(0, posts[i].find(' '));
        EXPECT_EQ(header(std::string(kDayFolder) + name, "x-xqs-creationdate"),
                  Rfc1123Date::rfc1123String(pf::Date(expected[i].second)));
    }
}

// The picture-size table: the level's quality over the photo's longer side, and the stored
// JPEG encoded once at that quality.
TEST(PhotoQualityTable, LevelsOverTheLongerSide) {
    struct Case {
        pf::Size size;
        int64_t level;
        double quality;
    };
    // Bases for a longer side up to 1680 and above it. Each level below 3 adds a third of the way
    // to 1: on the first base levels 3, 2, 1 and 0 give about 0.7, 0.8, 0.9 and 1.0, on the second
    // level 2 gives about 0.6. Levels outside 0 to 3 give 1.0.
    const double b7 = static_cast<double>(0.7f), b4 = static_cast<double>(0.4f);
    for (const Case& c : {Case{{1680, 1260}, 0, 1.0}, Case{{1680, 1260}, 1, b7 + 2 * (1 - b7) / 3},
                          Case{{1680, 1260}, 2, b7 + (1 - b7) / 3}, Case{{1680, 1260}, 3, b7},
                          Case{{1681, 1000}, 1, b4 + 2 * (1 - b4) / 3}, Case{{1681, 1000}, 3, b4},
                          Case{{1260, 2000}, 3, b4}, Case{{4000, 3000}, 2, b4 + (1 - b4) / 3},
                          Case{{800, 600}, 7, 1.0}, Case{{800, 600}, -1, 1.0}}) {
        // Allows only a few units in the last place, tight enough to tell 0.7f from 0.7.
        EXPECT_DOUBLE_EQ(PhotoQuality::jpegQuality(c.size, c.level), c.quality) << c.size.width << " " << c.level;
    }
    EXPECT_NE(b7, 0.7);  // the single-precision base, as stored
}

// The quantisation tables (DQT segments) of a JPEG.
std::vector<pf::Bytes> quantisationTables(const pf::Bytes& jpeg) {
    std::vector<pf::Bytes> tables;
    // Starts behind the two-byte start marker, which has no length, and goes on only while a
    // marker and its length can be read in full.
    for (size_t i = 2; i + 4 <= jpeg.size();) {
        if (jpeg[i] != 0xFF) break;
        const uint8_t marker = jpeg[i + 1];
        // Big-endian, and it counts its own two bytes. With i = 20 and a length of 67, the payload
        // is bytes 24 to 88 and the next marker is at 89.
        const size_t length = (static_cast<size_t>(jpeg[i + 2]) << 8) | jpeg[i + 3];
        if (marker == 0xDB) tables.emplace_back(jpeg.begin() + static_cast<long>(i + 4), jpeg.begin() + static_cast<long>(i + 2 + length));
        // Compressed data follows the scan header without segment lengths, so the walk cannot go
        // further.
        if (marker == 0xDA) break;
        i += 2 + length;
    }
    return tables;
}

TEST_F(AlbumCameraTest, TheStoredPhotoIsEncodedOnceAtItsLevelsQuality) {
    // Set before the camera opens. The 800 by 600 picture is on the small side of the table, so
    // level 3 means a quality of about 0.7.
    record->defaultPicSizeSelectedIndex = 3;
    openCamera();
    shoot();
    ASSERT_TRUE(driver.tap("button_save_space")) << driver.lastError();
    ASSERT_TRUE(uploadsDone());
    const auto stored = storedInDay("20261213090507_009.jpg");
    ASSERT_TRUE(stored);
    const pf::Image shot = pf::Image::fromFile(feed.path("pier.jpg"));
    const auto expected = quantisationTables(shot.jpegData(PhotoQuality::jpegQuality(shot.size(), 3)));
    // Without this, two empty lists would count as equal and the comparison would prove nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(quantisationTables(*stored), expected);
    // Shows that the tables do tell qualities apart, so the match above means the chosen level was
    // used.
    EXPECT_NE(quantisationTables(*stored), quantisationTables(shot.jpegData(1.0)));
}

}  // namespace
}  // namespace qv::test
