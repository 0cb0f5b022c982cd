#include "PhotoLibraryFixture.h"

#include "media/VeskImagePickerController.h"
#include "platform/graphics/Image.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

using PhotoLibraryStandIn = qvtest::PhotoLibraryTest;
using PickerTest = qvtest::PhotoLibraryTest;
using Picker = qv::VeskImagePickerController;

const double kMonday = 1765800000;  // 2025-12-15 12:00 UTC

TEST_F(PhotoLibraryStandIn, ListsPicturesAndMoviesOldestFirstAndExportsThem) {
    addPicture("b.png", kMonday + 60, pf::Color::fromRgb255(200, 0, 0));
    addMovie("clip.MOV", kMonday + 30);
    addPicture("a.png", kMonday + 60, pf::Color::fromRgb255(0, 200, 0));
    addFile("notes.txt", {'x'}, kMonday);
    std::filesystem::create_directories(library.path("folder.jpg"));

    const auto assets = pf::PhotoLibrary::shared().assets();
    ASSERT_EQ(assets.size(), 3u);
    EXPECT_EQ(assets[0].name, "clip.MOV");
    EXPECT_EQ(assets[0].mediaType, pf::PhotoAsset::MediaType::Video);
    EXPECT_EQ(assets[1].name, "a.png");  // same time: by name
    EXPECT_EQ(assets[2].name, "b.png");
    EXPECT_EQ(assets[2].creationDate.secondsSince1970, kMonday + 60);

    const std::string jpeg = library.path("out/a.jpg");
    std::filesystem::create_directories(library.path("out"));
    ASSERT_TRUE(pf::PhotoLibrary::exportAsset(assets[1], jpeg));
    EXPECT_EQ(pf::Image::detectFormat(*pf::FileUtil::read(jpeg)), pf::ImageFormat::JPEG);
    const std::string movie = library.path("out/clip.mov");
    ASSERT_TRUE(pf::PhotoLibrary::exportAsset(assets[0], movie));
    EXPECT_EQ(pf::FileUtil::read(movie), pf::FileUtil::read(assets[0].path));

    pf::PhotoLibrary::shared().setFolder(library.path("missing"));
    EXPECT_TRUE(pf::PhotoLibrary::shared().assets().empty());
}

TEST_F(PhotoLibraryStandIn, TheAccessQuestionIsAnsweredOffTheCallingThread) {
    auto& photos = pf::PhotoLibrary::shared();
    EXPECT_EQ(photos.authorizationStatus(), pf::PhotoAuthorizationStatus::NotDetermined);
    photos.setAnswerToAccessQuestion(pf::PhotoAuthorizationStatus::Denied);
    std::atomic<int> answer{-1};
    std::atomic<bool> sameThread{true};
    const auto caller = std::this_thread::get_id();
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

struct RecordingDelegate : qv::VeskImagePickerControllerDelegate {
    std::vector<pf::Value::Array> finished;
    int cancelled = 0;
    int willFinish = 0;
    void veskImagePickerControllerDidFinishPickingMediaWithInfo(Picker&, const pf::Value::Array& info) override {
        finished.push_back(info);
    }
    void veskImagePickerControllerDidCancel(Picker&) override { ++cancelled; }
    void veskImagePickerControllerWillFinish(Picker&) override { ++willFinish; }
};

class PickerScreen : public PickerTest {
protected:
    void SetUp() override {
        PickerTest::SetUp();
        addPicture("sunrise.png", kMonday, pf::Color::fromRgb255(250, 160, 40), 80, 40);
        addPicture("sea.png", kMonday + 10, pf::Color::fromRgb255(30, 110, 200));
        addMovie("waves.mov", kMonday + 20);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        picker->setDelegateVesk(delegate);
        root->presentViewController(picker, true);
        driver.settle();
    }

    std::shared_ptr<pf::ViewController> root = std::make_shared<pf::ViewController>();
    std::shared_ptr<pf::Window> window = std::make_shared<pf::Window>();
    std::shared_ptr<Picker> picker = Picker::initImagePicker();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    pf::Driver driver;
};

TEST_F(PickerScreen, ChosenItemsAreExportedInTheOrderOfChoosing) {
    ASSERT_TRUE(driver.isShowing("sunrise.png"));
    EXPECT_FALSE(driver.tap("button_done"));  // nothing chosen yet
    for (const char* item : {"waves.mov", "sea.png", "sunrise.png", "sunrise.png", "sunrise.png"}) {
        ASSERT_TRUE(driver.tap(item)) << driver.lastError();
    }
    const auto folder = std::filesystem::current_path() / "test-output" / "media";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(pf::Renderer::writePNG(*window, (folder / "picker-three-chosen.png").string(), 2));
    ASSERT_TRUE(driver.tap("button_done")) << driver.lastError();

    EXPECT_EQ(delegate->willFinish, 1);
    ASSERT_EQ(delegate->finished.size(), 1u);
    const auto& info = delegate->finished[0];
    ASSERT_EQ(info.size(), 3u);
    const std::vector<std::pair<std::string, double>> expected = {
        {"ALAssetTypeVideo", kMonday + 20}, {"ALAssetTypePhoto", kMonday + 10}, {"ALAssetTypePhoto", kMonday}};
    for (size_t i = 0; i < info.size(); ++i) {
        const auto& item = info[i];
        EXPECT_EQ(item.get("UIImagePickerControllerMediaType").toString(), expected[i].first);
        EXPECT_EQ(item.get("UIImagePickerControllerCreateDate"), pf::Value(pf::Date(expected[i].second)));
        const std::string path = item.get("UIImagePickerControllerMediaURL").toString();
        const auto bytes = pf::FileUtil::read(path);
        ASSERT_TRUE(bytes) << path;
        const bool photo = expected[i].first == "ALAssetTypePhoto";
        EXPECT_EQ(pf::FileUtil::lastComponent(pf::FileUtil::parentFolder(path)), "picker");
        EXPECT_EQ(path.substr(path.size() - 4), photo ? ".jpg" : ".mov");
        if (photo) {
            EXPECT_EQ(pf::Image::detectFormat(*bytes), pf::ImageFormat::JPEG);
        }
    }
    EXPECT_EQ(root->presentedViewController(), picker);  // the presenter closes it
    picker->setIsWillBack(true);
    driver.settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(PickerScreen, CancelHandsOverNothing) {
    ASSERT_TRUE(driver.tap("sea.png"));
    ASSERT_TRUE(driver.tap("button_cancel")) << driver.lastError();
    EXPECT_EQ(delegate->cancelled, 1);
    EXPECT_TRUE(delegate->finished.empty());
    EXPECT_EQ(delegate->willFinish, 0);
}

}  // namespace
