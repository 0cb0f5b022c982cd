/*
 * Tests the photo picker from the library it reads to the files it hands on. A library folder with
 * optional library.json entries supplies albums and items; the picker lists the albums, opens one
 * as a grid, and on Done exports the chosen items to files whose paths go to the delegate. Some
 * tests drive the library or the export directly, others go through the presented screens with a
 * recording delegate. The export runs on a background queue, so those tests wait for the
 * delegate's list, and the movie tests hold or fail the library's writes to reach the states in
 * between.
 */
#include "PhotoLibraryFixture.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "media/AlbumPickerController.h"
#include "media/AssetCell.h"
#include "media/AssetTablePicker.h"
#include "media/AssetView.h"
#include "media/ModelCollectionThumnail.h"
#include "media/ModelPHAssetOne.h"
#include "media/PickedAssetExport.h"
#include "media/VeskImagePickerController.h"
#include "platform/graphics/Image.h"
#include "platform/time/ClockCondition.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "support/HeifFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

namespace {

using PhotoLibraryStandIn = qvtest::PhotoLibraryTest;
using Picker = qv::VeskImagePickerController;

const double kMonday = 1765800000;  // 2025-12-15 12:00 UTC

// Only the folder of this path matters to the callers; x.bin is a name to ask with and is not
// written here.
std::string exportFolder() { return qv::Path::fullPathOfTempFile("x.bin", qv::Path::keepCategory("bin"), true); }

// A folder that cannot be listed counts as 0. Files of earlier exports can still lie in it, so the
// tests compare the count before and after and do not expect a fixed number.
size_t filesInExportFolder() {
    const auto names = pf::FileUtil::list(pf::FileUtil::parentFolder(exportFolder()));
    return names ? names->size() : 0;
}

TEST_F(PhotoLibraryStandIn, CollectionsItemsAndTheLibraryFile) {
    addPicture("b.png", kMonday + 60, pf::Color::fromRgb255(200, 0, 0));
    addMovie("clip.MOV", kMonday + 30);
    addFile("notes.txt", {'x'}, kMonday);
    std::filesystem::create_directories(library.path("Trips"));
    std::filesystem::create_directories(library.path("Empty"));
    addPicture("Trips/pier.png", kMonday + 90, pf::Color::fromRgb255(0, 0, 200));
    addMovie("Trips/walk.mov", kMonday + 10);
    // The entry for walk.mov replaces what the file itself would tell: length, creation date and
    // whether it is in the cloud only. The entry "x" is a plain number and names no item, and it
    // must not spoil the reading of the others.
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(
        library.path("Trips/library.json"),
        std::string(R"({"walk.mov": {"cloudOnly": true, "duration": 65.7, "creationDate": 1765700000}, "x": 3})")));

    auto& photos = pf::PhotoLibrary::shared();
    const auto user = photos.fetchUserLibrary();
    ASSERT_EQ(user.size(), 1u);
    EXPECT_EQ(user[0].localizedTitle, "Recents");
    const auto albums = photos.fetchAlbums();
    // The albums are the subfolders, an empty one included, and they come by name although Trips
    // was created first.
    ASSERT_EQ(albums.size(), 2u);
    EXPECT_EQ(albums[0].localizedTitle, "Empty");
    EXPECT_EQ(albums[1].localizedTitle, "Trips");
    EXPECT_TRUE(photos.fetchAssetsInCollection(albums[0]).empty());

    const auto everything = photos.fetchAssetsInCollection(user[0]);
    std::vector<std::string> names;
    for (const auto& asset : everything) names.push_back(asset.name);
    // The library's own collection also takes in the items of the albums and runs from the oldest
    // to the newest. The text file is left out, and the upper-case .MOV ending still counts as a
    // movie.
    EXPECT_EQ(names, (std::vector<std::string>{"walk.mov", "clip.MOV", "b.png", "pier.png"}));
    const auto& walk = everything[0];
    EXPECT_TRUE(walk.cloudOnly);
    EXPECT_DOUBLE_EQ(walk.duration, 65.7);
    EXPECT_EQ(walk.creationDate.secondsSince1970, 1765700000);

    EXPECT_FALSE(photos.requestImageData(walk, false));  // a movie has no image data
    const auto png = photos.requestImageData(everything[2], false);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->dataUTI, "public.png");
    EXPECT_EQ(png->data, *pf::FileUtil::read(everything[2].path));
    std::optional<bool> playable;
    photos.requestPlayerItemForVideo(walk, false, [&](bool answer) { playable = answer; });
    EXPECT_FALSE(playable) << "answered on the main queue, never inside the call";
    ASSERT_TRUE(pf::RunLoop::main()->runUntil([&] { return playable.has_value(); }, 5));
    EXPECT_FALSE(*playable) << "cloud-only with the network off";
    // The tile has exactly the size asked for, although the 60 by 40 source has another shape.
    const pf::Image tile = photos.requestImage(everything[2], pf::Size{30, 50});
    EXPECT_EQ(tile.pixelWidth(), 30);
    EXPECT_EQ(tile.pixelHeight(), 50);

    // A folder that does not exist acts as an empty library, not as an error.
    photos.setFolder(library.path("missing"));
    EXPECT_TRUE(photos.assets().empty());
    EXPECT_TRUE(photos.fetchAlbums().empty());
}

TEST_F(PhotoLibraryStandIn, TheAccessQuestionIsAnsweredOffTheCallingThread) {
    auto& photos = pf::PhotoLibrary::shared();
    EXPECT_EQ(photos.authorizationStatus(), pf::PhotoAuthorizationStatus::NotDetermined);
    photos.setAnswerToAccessQuestion(pf::PhotoAuthorizationStatus::Denied);
    // Starts at -1 to mean "not answered yet". Both variables are atomic because the callback
    // writes them on another thread while this one waits.
    std::atomic<int> answer{-1};
    std::atomic<bool> sameThread{true};
    const auto caller = std::this_thread::get_id();
    // The thread is noted before the answer is stored. The wait below ends on the answer, so by
    // then the thread comparison is in place.
    photos.requestAuthorization([&](pf::PhotoAuthorizationStatus status) {
        sameThread = std::this_thread::get_id() == caller;
        answer = static_cast<int>(status);
    });
    ASSERT_TRUE(pf::RunLoop::main()->runUntil([&] { return answer.load() >= 0; }, 5));
    EXPECT_EQ(answer.load(), static_cast<int>(pf::PhotoAuthorizationStatus::Denied));
    EXPECT_FALSE(sameThread.load());
    EXPECT_EQ(photos.authorizationStatus(), pf::PhotoAuthorizationStatus::Denied);
    EXPECT_EQ(photos.accessQuestionsAsked(), 1);
}

TEST(PhotoPickerTiles, AMoviesLengthInMinutesAndSeconds) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0:00"}, {12.9, "0:12"}, {59.99, "0:59"}, {65.7, "1:05"}, {600, "10:00"}, {3725, "62:05"}, {-3, "0:00"}};
    for (const auto& [seconds, shown] : cases) EXPECT_EQ(qv::AssetView::durationText(seconds), shown) << seconds;
}

// Keeps every list it is given and not just the last, so a test can tell an empty list from no
// list and notice a second hand-over. It does not close the picker; the tests do that themselves.
struct RecordingDelegate : qv::VeskImagePickerControllerDelegate {
    std::vector<pf::Value::Array> finished;
    int cancelled = 0;
    int willFinish = 0;
    void veskImagePickerControllerDidFinishPickingMediaWithInfo(Picker&, const pf::Value::Array& info) override {
        finished.push_back(info);
    }
    void veskImagePickerControllerDidCancel(Picker&) override { ++cancelled; }
    void veskImagePickerControllerWillFinish(qv::AssetTablePicker&) override { ++willFinish; }
};

// A picker presented over a plain screen, its delegate recording what it is told.
class PickerScreen : public qvtest::PhotoLibraryTest {
protected:
    void SetUp() override {
        PhotoLibraryTest::SetUp();
        appDelegate->window = window;  // where alerts are shown
        pf::Application::shared().setDelegate(appDelegate);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // The library is one shared object, so a mode of holding or failing writes is put back
        // before the base class clears the rest.
        pf::PhotoLibrary::shared().setResourceWrites(pf::PhotoLibrary::ResourceWrites::normal);
        PhotoLibraryTest::TearDown();
    }

    void present(std::shared_ptr<Picker> made) {
        picker = std::move(made);
        // The delegate is set before the picker appears, so nothing can be reported before there
        // is a listener. The wait then ends when the album list shows its title, and its rows can
        // be tapped from there on.
        picker->setDelegateVesk(delegate);
        root->presentViewController(picker, true);
        ASSERT_TRUE(driver.runUntil([this] { return picker->albumList() && picker->albumList()->navigationItem().title() ==
                                                                                 "word_album_select"; }));
    }
    // Opens the album row titled `title` and waits until its grid has judged its items.
    std::shared_ptr<qv::AssetTablePicker> openAlbum(const std::string& title, const std::string& gridTitle = "word_photo_select") {
        EXPECT_TRUE(driver.tap(title)) << driver.lastError();
        std::shared_ptr<qv::AssetTablePicker> grid;
        // The tap only starts the push, so both the kind of the top screen and its title are
        // awaited. The title tells how far the grid has come: an album without items stays at
        // "word_loading", which is why a caller can name another title.
        EXPECT_TRUE(driver.runUntil([&] {
            grid = std::dynamic_pointer_cast<qv::AssetTablePicker>(picker->topViewController());
            return grid && grid->navigationItem().title() == gridTitle;
        })) << title;
        driver.settle();
        return grid;
    }
    const pf::Value::Array& waitForResult() {
        // The export is real work on a global queue: the clock is held while it runs.
        EXPECT_TRUE(pf::RunLoop::main()->runUntil([this] { return !delegate->finished.empty(); }, 10,
                                                  pf::RunLoop::VirtualTime::hold));
        driver.settle();
        // Static, because the function returns a reference and needs something that outlives the
        // call when no list came. Otherwise the reference points into the delegate's record and
        // ends with the next list or a clear, so callers that go on to another picker take a copy.
        static const pf::Value::Array none;
        return delegate->finished.empty() ? none : delegate->finished.back();
    }
    // Writes the window as a picture below the working directory for people to look at. Nothing is
    // compared; only a failed write counts as an error.
    void snapshot(const std::string& name) {
        const auto folder = std::filesystem::current_path() / "test-output" / "media";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(pf::Renderer::writePNG(*window, (folder / (name + ".png")).string(), 2));
    }

    std::shared_ptr<pf::ApplicationDelegate> appDelegate = std::make_shared<pf::ApplicationDelegate>();
    std::shared_ptr<pf::ViewController> root = std::make_shared<pf::ViewController>();
    std::shared_ptr<pf::Window> window = std::make_shared<pf::Window>();
    std::shared_ptr<Picker> picker;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    pf::Driver driver;
};

TEST_F(PickerScreen, TheAlbumListStartsWithTheLibraryAndEmptyOrCloudAlbumsGiveEmptyGrids) {
    addPicture("sunrise.png", kMonday, pf::Color::fromRgb255(250, 160, 40), 80, 40);
    std::filesystem::create_directories(library.path("Empty"));
    std::filesystem::create_directories(library.path("Cloud"));
    addPicture("Cloud/far.png", kMonday + 5, pf::Color::fromRgb255(0, 90, 0));
    addMovie("Cloud/far.mov", kMonday + 6);
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(library.path("Cloud/library.json"),
                                             std::string(R"({"far.png": {"cloudOnly": true}, "far.mov": {"cloudOnly": true}})")));
    present(Picker::initImagePicker());
    const auto albums = picker->albumList();
    ASSERT_EQ(albums->assetGroups().size(), 3u);
    EXPECT_EQ(albums->assetGroups()[0]->collection.localizedTitle, "Recents");
    EXPECT_EQ(albums->assetGroups()[1]->collection.localizedTitle, "Cloud");
    EXPECT_EQ(albums->assetGroups()[2]->collection.localizedTitle, "Empty");
    // Covers arrive after the list is shown. Waiting for the first one gives the loading time to
    // run, so that the missing cover of the empty album means something.
    ASSERT_TRUE(driver.runUntil([&] { return !albums->assetGroups()[0]->imageThumnail.isNull(); }));
    driver.settle();
    EXPECT_TRUE(albums->assetGroups()[2]->imageThumnail.isNull()) << "an empty album has no cover";
    snapshot("picker-albums");

    auto empty = openAlbum("Empty", "word_loading");
    // A second passes to show that the title is not just late: with no items there is nothing to
    // judge and the grid stays as it was.
    driver.wait(1);
    EXPECT_EQ(empty->navigationItem().title(), "word_loading");
    EXPECT_EQ(empty->tableView()->numberOfRowsInSection(0), 0);
    ASSERT_TRUE(driver.goBack());
    driver.settle();
    // Unlike the empty album, this one has items to judge. The title changes to the finished one
    // although both items are then left out and no row remains.
    auto cloud = openAlbum("Cloud");
    EXPECT_TRUE(cloud->pickerAssetViews().empty());
    EXPECT_EQ(cloud->tableView()->numberOfRowsInSection(0), 0);
    ASSERT_TRUE(driver.goBack());
    driver.settle();
    ASSERT_TRUE(driver.tapBarButton("Cancel")) << driver.lastError();
    EXPECT_EQ(delegate->cancelled, 1);
    EXPECT_TRUE(delegate->finished.empty());
    EXPECT_EQ(root->presentedViewController(), picker) << "the delegate closes it";
}

TEST_F(PickerScreen, TheGridLeavesOutCloudItemsAndItsShortLastRowIgnoresTaps) {
    for (int i = 0; i < 8; ++i) addPicture("p" + std::to_string(i) + ".png", kMonday + i, pf::Color::fromRgb255(20 * i, 90, 200));
    addMovie("m.mov", kMonday + 20);
    addMovie("cloud.mov", kMonday + 21);
    addFile("song.m4a", {'a', 'b'}, kMonday + 22);
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(library.path("library.json"),
                                             std::string(R"({"m.mov": {"duration": 65.7}, "cloud.mov": {"cloudOnly": true}})")));
    present(Picker::initImagePicker());
    const auto grid = openAlbum("Recents");
    // Eight pictures and one movie remain of the eleven files. At four tiles a row that makes rows
    // of 4, 4 and 1, so the third row holds m.mov and three unused tiles.
    ASSERT_EQ(grid->pickerAssetViews().size(), 9u) << "the cloud movie and the sound are left out";
    ASSERT_EQ(grid->tableView()->numberOfRowsInSection(0), 3);
    snapshot("picker-grid");
    const auto lastRow = std::dynamic_pointer_cast<qv::AssetCell>(grid->tableView()->cellForRowAtIndexPath(pf::IndexPath::forRow(2, 0)));
    ASSERT_TRUE(lastRow);
    const auto& tiles = lastRow->assetViews();
    EXPECT_EQ(tiles[0]->accessibilityLabel(), "m.mov");
    EXPECT_EQ(tiles[0]->videoLabel()->text(), "1:05");
    EXPECT_FALSE(tiles[0]->videoLabel()->isHidden());
    for (size_t i = 1; i < tiles.size(); ++i) {
        EXPECT_FALSE(tiles[i]->model()) << i;
        // An unused tile has no item behind it, so toggling it must neither show the selection
        // mark nor change the count checked below.
        tiles[i]->toggleSelection();
        EXPECT_FALSE(tiles[i]->isOverlayShown()) << i;
    }
    EXPECT_EQ(grid->selectedAssetCount(), 0);
    // The first tile starts at 4 and each further one 79 later, so the second stands at 83.
    EXPECT_DOUBLE_EQ(tiles[1]->frame().origin.x, 4 + 79);
}

TEST_F(PickerScreen, ALimitOfOneRefusesASecondAndSinglePickFinishesAtTheFirstTap) {
    addPicture("a.png", kMonday, pf::Color::fromRgb255(200, 0, 0));
    addPicture("b.png", kMonday + 1, pf::Color::fromRgb255(0, 200, 0));
    // This maker sets a limit of one but leaves the choice open: the second tap is refused with an
    // alert, and nothing is handed on until Done.
    present(Picker::initImagePicker2(1));
    auto grid = openAlbum("Recents");
    ASSERT_TRUE(driver.tap("a.png"));
    ASSERT_TRUE(driver.tap("b.png"));
    ASSERT_TRUE(driver.runUntil([this] { return driver.visibleAlert() != nullptr; }));
    EXPECT_EQ(qvtest::visibleAlertMessage(driver), "message_can_not_select_more_photo2");
    // The alert has to be closed before the grid can take further taps.
    ASSERT_TRUE(driver.tapAlertAction(driver.visibleAlert()->actions().front()->title()));
    EXPECT_EQ(grid->selectedAssetCount(), 1);
    // Tapping the chosen picture again frees the single place, so b.png is now accepted. It is
    // item 1 of the grid because it is the newer one.
    ASSERT_TRUE(driver.tap("a.png"));
    ASSERT_TRUE(driver.tap("b.png"));
    EXPECT_EQ(grid->selectedAssetCount(), 1);
    EXPECT_TRUE(grid->pickerAssetViews()[1]->isSelected);
    EXPECT_TRUE(delegate->finished.empty());
    // The picker does not close itself here, and root can present the next one only after this one
    // is gone.
    root->dismissViewControllerAnimated(false);
    driver.settle();

    auto single = Picker::initImagePicker();
    // Here the limit is set on an ordinary picker instead, and that turns it into a single pick:
    // the first tap starts the export without Done.
    single->setMaxSelectedCount(1);
    present(single);
    openAlbum("Recents");
    ASSERT_TRUE(driver.tap("b.png"));
    const auto& info = waitForResult();
    EXPECT_EQ(delegate->willFinish, 1);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(pf::FileUtil::read(info[0].get("UIImagePickerControllerMediaURL").toString()),
              pf::FileUtil::read(library.path("b.png")));
}

TEST_F(PickerScreen, ResultsComeInGridOrderAsBinFilesWithHeicMadeJpeg) {
    // The encoder may not be available where the tests run. The HEIF item is then left out and the
    // rest of the test still holds, with one result fewer.
    const auto heif = qvtest::encodeHeif(96, 64, 30, 120, 220);
    if (heif) addFile("dawn.heic", *heif, kMonday);
    addPicture("sea.png", kMonday + 10, pf::Color::fromRgb255(30, 110, 200));
    addMovie("waves.mov", kMonday + 20);
    present(Picker::initImagePicker());
    openAlbum("Recents");
    // Tapped from the newest to the oldest, the reverse of the grid. The results below start with
    // the oldest, so the order of the taps has no influence.
    ASSERT_TRUE(driver.tap("waves.mov"));
    ASSERT_TRUE(driver.tap("sea.png"));
    if (heif) {
        ASSERT_TRUE(driver.tap("dawn.heic"));
    }
    snapshot("picker-chosen");
    ASSERT_TRUE(driver.tapBarButton("Done")) << driver.lastError();
    const auto info = waitForResult();
    EXPECT_EQ(delegate->willFinish, 1);
    ASSERT_EQ(info.size(), heif ? 3u : 2u);
    // Index of the first picture that is not HEIF: 0 without an encoder, 1 with one, because
    // dawn.heic is the oldest and comes first.
    size_t i = 0;
    if (heif) {
        const auto jpeg = pf::FileUtil::read(info[i].get("UIImagePickerControllerMediaURL").toString());
        ASSERT_TRUE(jpeg);
        ASSERT_GE(jpeg->size(), 2u);
        // FF D8 is the start marker of a JPEG. The HEIF picture was therefore converted, while its
        // pixel size and creation date were kept.
        EXPECT_EQ((*jpeg)[0], 0xFF);
        EXPECT_EQ((*jpeg)[1], 0xD8);
        EXPECT_EQ(pf::Image::pixelSizeOf(*jpeg), (pf::Size{96, 64}));
        EXPECT_EQ(info[i].get("UIImagePickerControllerCreateDate"), pf::Value(pf::Date(kMonday)));
        ++i;
    }
    // A PNG is passed on byte for byte, and so is the movie further down; only the HEIF picture is
    // converted.
    EXPECT_EQ(pf::FileUtil::read(info[i].get("UIImagePickerControllerMediaURL").toString()),
              pf::FileUtil::read(library.path("sea.png")));
    EXPECT_EQ(info[i].get("UIImagePickerControllerMediaType").toString(), "ALAssetTypePhoto");
    EXPECT_EQ(info[i + 1].get("UIImagePickerControllerMediaType").toString(), "ALAssetTypeVideo");
    EXPECT_EQ(pf::FileUtil::read(info[i + 1].get("UIImagePickerControllerMediaURL").toString()),
              pf::FileUtil::read(library.path("waves.mov")));
    for (const auto& item : info) {
        const std::string path = item.get("UIImagePickerControllerMediaURL").toString();
        // The files have the .bin ending whatever their content, so the media type in the result
        // is what tells a picture from a movie.
        EXPECT_TRUE(path.ends_with(".bin")) << path;
        EXPECT_EQ(pf::FileUtil::lastComponent(pf::FileUtil::parentFolder(path)), "do_not_delete_bin");
    }
    root->dismissViewControllerAnimated(false);
    driver.settle();

    // waitForResult() returns as soon as any list is recorded, so the earlier one has to go first.
    // The results above were copied and are not needed any more.
    delegate->finished.clear();
    present(Picker::initImagePicker());
    openAlbum("Recents");
    ASSERT_TRUE(driver.tapBarButton("Done"));
    EXPECT_TRUE(waitForResult().empty()) << "Done with nothing chosen hands on an empty list";
    // The wait also returns an empty list when none came, so the count shows that one was really
    // handed on.
    EXPECT_EQ(delegate->finished.size(), 1u);
}

TEST_F(PickerScreen, AMovieWriteIsWaitedForAndAFailedOneIsLeftOutWithOneAlert) {
    addPicture("sea.png", kMonday, pf::Color::fromRgb255(30, 110, 200));
    addMovie("waves.mov", kMonday + 20);
    auto& photos = pf::PhotoLibrary::shared();
    photos.setResourceWrites(pf::PhotoLibrary::ResourceWrites::hold);
    present(Picker::initImagePicker());
    openAlbum("Recents");
    ASSERT_TRUE(driver.tap("waves.mov"));
    ASSERT_TRUE(driver.tapBarButton("Done"));
    // The export reaches the write on its own queue in real time. The virtual clock stands still
    // meanwhile, so the time limit for a movie write cannot run out while waiting.
    ASSERT_TRUE(pf::RunLoop::main()->runUntil([&] { return photos.heldWriteCount() == 1; }, 10,
                                              pf::RunLoop::VirtualTime::hold));
    // One second is far below the sixty the export allows for a movie, so the list must still be
    // open and not given up.
    driver.wait(1);
    EXPECT_TRUE(delegate->finished.empty()) << "the list waits for the movie's file";
    photos.releaseHeldWrites();
    const auto held = waitForResult();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(pf::FileUtil::read(held[0].get("UIImagePickerControllerMediaURL").toString()),
              pf::FileUtil::read(library.path("waves.mov")));
    EXPECT_EQ(driver.visibleAlert(), nullptr);
    root->dismissViewControllerAnimated(false);
    driver.settle();

    // Counted after the first hand-over, whose movie file is still in the folder. From here one
    // more file is expected, that of the picture.
    const size_t before = filesInExportFolder();
    delegate->finished.clear();
    photos.setResourceWrites(pf::PhotoLibrary::ResourceWrites::fail);
    present(Picker::initImagePicker());
    openAlbum("Recents");
    ASSERT_TRUE(driver.tap("waves.mov"));
    ASSERT_TRUE(driver.tap("sea.png"));
    ASSERT_TRUE(driver.tapBarButton("Done"));
    const auto failed = waitForResult();
    // One failed item does not spoil the rest: the picture is handed on alone, and the failure is
    // told by an alert instead of in the list.
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].get("UIImagePickerControllerMediaType").toString(), "ALAssetTypePhoto");
    EXPECT_EQ(filesInExportFolder(), before + 1) << "the failed movie's file is gone";
    ASSERT_TRUE(driver.runUntil([this] { return driver.visibleAlert() != nullptr; }));
    EXPECT_EQ(qvtest::visibleAlertTitle(driver), "word_save_failed");
    EXPECT_EQ(qvtest::visibleAlertMessage(driver), "word_save_failed_please_try_again");
    ASSERT_TRUE(driver.tapAlertAction(driver.visibleAlert()->actions().front()->title()));
    driver.settle();
    // A second alert would come up after the first was closed, so the check follows the closing
    // and a settle.
    EXPECT_EQ(driver.visibleAlert(), nullptr) << "one alert for the hand-over";
}

// The forced logout's stop comes from the main thread while the export waits for a movie on its
// queue: the picker closes, the delegate gets an empty list, and the movie's file is gone.
TEST_F(PickerScreen, AStopFromTheMainThreadDuringAMovieWriteHandsOnNothing) {
    addPicture("sea.png", kMonday, pf::Color::fromRgb255(30, 110, 200));
    addMovie("waves.mov", kMonday + 20);
    auto& photos = pf::PhotoLibrary::shared();
    photos.setResourceWrites(pf::PhotoLibrary::ResourceWrites::hold);
    present(Picker::initImagePicker());
    openAlbum("Recents");
    ASSERT_TRUE(driver.tap("sea.png"));
    ASSERT_TRUE(driver.tap("waves.mov"));
    const size_t before = filesInExportFolder();
    ASSERT_TRUE(driver.tapBarButton("Done"));
    // Waiting for the held write makes sure that the picture, which is older and comes first, has
    // been written and that the export is now stopped at the movie.
    ASSERT_TRUE(pf::RunLoop::main()->runUntil([&] { return photos.heldWriteCount() == 1; }, 10,
                                              pf::RunLoop::VirtualTime::hold));
    // Called on the main thread while the export is blocked. The picker must close right away, so
    // its absence is checked before the write is released.
    picker->setIsWillBack(true);
    driver.settle();
    EXPECT_EQ(root->presentedViewController(), nullptr) << "the picker closes";
    // Lets the blocked export go on. It finds the stop, drops the movie's file and hands on an
    // empty list, without an alert since a stop is not a failure.
    photos.releaseHeldWrites();
    EXPECT_TRUE(waitForResult().empty());
    EXPECT_EQ(filesInExportFolder(), before + 1) << "the picture's file stays for the clean-up, the movie's is gone";
    EXPECT_EQ(driver.visibleAlert(), nullptr);
}

TEST_F(PhotoLibraryStandIn, AMovieWriteThatNeverEndsIsAFailureAfterSixtySeconds) {
    addMovie("waves.mov", kMonday);
    auto& photos = pf::PhotoLibrary::shared();
    photos.setResourceWrites(pf::PhotoLibrary::ResourceWrites::hold);
    const auto assets = photos.assets();
    std::atomic<bool> willBack{false};
    std::optional<qv::PickedAssetExport::Result> result;
    std::mutex lock;
    // The export blocks until the write ends or its time is up, so it needs a thread of its own;
    // this one has to stay free to move the clock.
    std::thread exporter([&] {
        auto done = qv::PickedAssetExport::exportAssets(assets, willBack, {});
        std::lock_guard hold(lock);
        result = std::move(done);
    });
    // The clock may be moved only once the exporter is waiting on it. Moved earlier, the 59
    // seconds would pass before the limit starts to count, and the steps below would no longer
    // reach it.
    ASSERT_TRUE(pf::ClockCondition::waitForSleepingThreads(1, 5));
    clock_->advance(59);
    {
        // The result is written on the exporter's thread under the same lock, so reading it here
        // without the lock would be a race if the export ended too early.
        std::lock_guard hold(lock);
        EXPECT_FALSE(result);
    }
    // 59 + 2 makes 61 seconds, just past the limit of 60. The export then returns by itself and
    // can be joined.
    clock_->advance(2);
    exporter.join();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->info.empty());
    // Tells a failure from a stop: both give an empty list, but only an item that failed sets this
    // flag.
    EXPECT_TRUE(result->anyLeftOut);
    EXPECT_EQ(photos.heldWriteCount(), 1u) << "never released: the fixture drops it";
}

TEST_F(PhotoLibraryStandIn, StoppingAfterAnItemHandsOnNothingAndWritesNoFurtherFile) {
    addPicture("a.png", kMonday, pf::Color::fromRgb255(200, 0, 0));
    addPicture("b.png", kMonday + 1, pf::Color::fromRgb255(0, 200, 0));
    addPicture("c.png", kMonday + 2, pf::Color::fromRgb255(0, 0, 200));
    const auto assets = pf::PhotoLibrary::shared().assets();
    std::atomic<bool> willBack{false};
    const size_t before = filesInExportFolder();
    std::vector<double> steps;
    // Runs on this thread, so the list of steps needs no lock. The progress call comes once per
    // item, and setting the stop inside the second call shows that the export looks at it again
    // after reporting.
    const auto result = qv::PickedAssetExport::exportAssets(assets, willBack, [&](double fraction) {
        steps.push_back(fraction);
        if (steps.size() == 2) willBack = true;
    });
    EXPECT_TRUE(result.info.empty());
    EXPECT_FALSE(result.anyLeftOut);
    // Each step is the number of finished items divided by all: 1/3, then 2/3. There is no 3/3
    // because the third picture is not started.
    EXPECT_EQ(steps, (std::vector<double>{1.0 / 3, 2.0 / 3}));
    EXPECT_EQ(filesInExportFolder(), before + 1) << "the first item's file stays, the second's is deleted, no third";
}

TEST(PickedImageData, HeifBecomesJpegOthersStayAndDamageIsNothing) {
    // Only the first bytes look like a PNG; the rest is no picture. It comes back unchanged under
    // the PNG type, so such data is not decoded, while the same bytes under a HEIF type have to be
    // decoded and give nothing.
    const pf::Bytes png = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_EQ(qv::PickedAssetExport::imageFileData({png, "public.png"}), png) << "written as delivered";
    EXPECT_FALSE(qv::PickedAssetExport::imageFileData({png, "public.heic"}));
    EXPECT_FALSE(qv::PickedAssetExport::imageFileData({{}, "public.heif"}));
    const auto heif = qvtest::encodeHeif(40, 30, 200, 40, 40);
    // The checks above need no encoder and have already run; only the real conversion below is
    // skipped.
    if (!heif) GTEST_SKIP() << "no HEVC encoder";
    const auto jpeg = qv::PickedAssetExport::imageFileData({*heif, "public.heif"});
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(pf::Image::detectFormat(*jpeg), pf::ImageFormat::JPEG);
    EXPECT_EQ(pf::Image::pixelSizeOf(*jpeg), (pf::Size{40, 30}));
}

}  // namespace
