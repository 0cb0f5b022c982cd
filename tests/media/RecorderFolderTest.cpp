// The recorder folder: its root rows and date jump, the today row with and without a chosen
// folder, the microphone question before the recorder opens, the function switched off, and the
// camera tool bar drawn over a picture.

#include "support/NavigationEmulatorTest.h"

#include "browser/ReservedFolderRows.h"
#include "media/CameraPicToolBar.h"
#include "media/RecorderActionView.h"
#include "media/RecorderViewController.h"
#include "platform/audio/AudioSession.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Renderer.h"
#include "screens/ScreenRegistry.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// Keeps the recorder folder on top of the inherited navigation and watches what a tap on its
// recorder button leads to: the recorder, an alert or nothing. The audio session remembers the
// microphone answer beyond a single screen, so it is reset before and after each test. The tool
// bar test at the end stands apart and needs none of this.
class RecorderFolderTest : public NavigationEmulatorTest {
protected:
    void SetUp() override {
        NavigationEmulatorTest::SetUp();
        pf::AudioSession::shared().reset();
        folderScreen = std::make_shared<RecorderViewController>();
        navigation->pushViewController(folderScreen, false);
        driver.settle();
    }
    void TearDown() override {
        folderScreen.reset();
        navigation->popToRootViewControllerAnimated(false);
        driver.settle();
        pf::AudioSession::shared().reset();
        NavigationEmulatorTest::TearDown();
    }
    // Taps the recorder button and lets the answer come: the screen then on top.
    std::shared_ptr<pf::ViewController> tapRecorderButton() {
        // An EXPECT, because a fatal assertion cannot be used in a function that returns a value.
        EXPECT_TRUE(driver.tap(std::string(RecorderViewController::kRecorderButtonImage))) << driver.lastError();
        (void)driver.runUntil([this] {
            // Ends at the first sign of an outcome. With the recorder switched off neither comes,
            // so the wait runs to its limit of 2 and the folder screen is returned.
            return navigation->topViewController() != folderScreen || driver.visibleAlert() != nullptr;
        }, 2);
        driver.settle();
        return navigation->topViewController();
    }

    std::shared_ptr<RecorderViewController> folderScreen;
};

TEST_F(RecorderFolderTest, TheMicrophoneIsAskedTheFirstTimeOnly) {
    EXPECT_EQ(folderScreen->title(), "button_recorder");
    EXPECT_TRUE(std::dynamic_pointer_cast<RecorderActionView>(tapRecorderButton()));
    EXPECT_EQ(pf::AudioSession::shared().questionsAsked(), 1);
    ASSERT_TRUE(driver.goBack()) << driver.lastError();
    driver.settle();
    ASSERT_EQ(navigation->topViewController(), folderScreen);

    EXPECT_TRUE(std::dynamic_pointer_cast<RecorderActionView>(tapRecorderButton()));
    // The count stays at 1 although the button was tapped twice and opened a recorder both times.
    EXPECT_EQ(pf::AudioSession::shared().questionsAsked(), 1) << "the answer is remembered";
}

TEST_F(RecorderFolderTest, RefusedShowsThePrivacyAlertAndOpensNothing) {
    // Set before the first tap, since the answer is remembered once the question has been put.
    pf::AudioSession::shared().setPersonsAnswer(false);
    EXPECT_EQ(tapRecorderButton(), folderScreen);
    EXPECT_EQ(alertText(), "messgae_privacy_microphone_setting / ");
    EXPECT_EQ(tapRecorderButton(), folderScreen);
    EXPECT_EQ(alertText(), "messgae_privacy_microphone_setting / ");
    // The refusal is remembered as well: the second tap shows the alert again without a second
    // question.
    EXPECT_EQ(pf::AudioSession::shared().questionsAsked(), 1);
}

TEST_F(RecorderFolderTest, SwitchedOffByTheServerAsksNothing) {
    record->disableRecorder = 1;
    EXPECT_EQ(tapRecorderButton(), folderScreen);
    driver.settle();
    // The switch must be checked before the microphone; otherwise the person would be asked on
    // behalf of a function that cannot open.
    EXPECT_EQ(pf::AudioSession::shared().questionsAsked(), 0);
}

TEST_F(RecorderFolderTest, RootRowsDateJumpAndTheTodayRow) {
    ASSERT_EQ(folderScreen->dataArray.size(), 3u);
    EXPECT_EQ(fileInformation::textOf(folderScreen->dataArray[0]->uk), RecorderViewController::kTodayRecorder);
    EXPECT_EQ(fileInformation::textOf(folderScreen->dataArray[1]->uk), "UK_MYRECORDER");
    EXPECT_EQ(folderScreen->tabID, "TABID_RECORDER");
    EXPECT_EQ(folderScreen->todoType, ReservedFolderRows::kRecorderScreen);
    // The underscores of the date become path separators, one folder each for year, month and day.
    RecorderViewController dated(std::optional<std::string>("2026_12_13"));
    EXPECT_EQ(dated.requestFolderPath(), "/FOLDER/Recorder/2026/12/13");

    fileInformation today;
    today.uk = std::string(RecorderViewController::kTodayRecorder);
    EXPECT_FALSE(folderScreen->isJumpToUploadSetFolder(today)) << "the dated folder";
    // The same row answers differently before and after this, so the choice is looked up at each
    // call and not stored in the row.
    record->uploadFolderOfRecorder.set("/SHAREFOLDER/Team");
    EXPECT_TRUE(folderScreen->isJumpToUploadSetFolder(today)) << "the chosen folder";

    const auto day = folder(folder(folder(folder("", "Recorder").id, "2026").id, "12").id, "13");
    file(day.id, "20261213090507_009.caf", "caff");
    auto target = std::make_shared<fileInformation>();
    // The target is described by its path alone; it does not carry the id of the folder made on
    // the server.
    target->uk = "/FOLDER/Recorder/2026/12/13";
    target->fileType = 1;
    const auto jump = ScreenRegistry::makeDateFolder(DateFolderKind::recorder, target);
    auto jumped = std::dynamic_pointer_cast<RecorderViewController>(jump.screen);
    ASSERT_TRUE(jumped);
    navigation->pushViewController(jump.screen, false);
    driver.settle();
    // Called after the screen has been pushed and has settled; the dated folder's rows are checked
    // once this has run.
    jump.open();
    driver.settle();
    // The uploaded file is the second of two rows, so the index below relies on this count.
    ASSERT_EQ(jumped->dataArray.size(), 2u);
    EXPECT_EQ(fileInformation::textOf(jumped->dataArray[1]->displayName), "20261213090507_009.caf");
}

TEST(CameraPicToolBar, OverAPictureShowsThePictureAndItsItemsOnly) {
    const pf::Rect frame(0, 0, 120, 44);
    pf::BitmapContext picture({120, 44}, 1, true);
    picture.setFillColor(pf::Color(0.2, 0.5, 0.3));
    picture.fillRect(frame);
    auto ground = std::make_shared<pf::ImageView>(frame);
    ground->setImage(picture.image());
    auto bar = std::make_shared<CameraPicToolBar>(frame);
    auto item = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(0, 0, 30, 30));
    item->setBackgroundColor(pf::Color(1, 0, 0));
    // The equal flexible spaces centre the item: 30 wide in 120 covers 45 to 75, which is why x =
    // 60 is the place to look for it.
    bar->setItems({pf::BarButtonItem::flexibleSpace(), std::make_shared<pf::BarButtonItem>(item),
                   pf::BarButtonItem::flexibleSpace()});
    ground->addSubview(bar);
    EXPECT_FALSE(bar->isOpaque());

    const pf::Image drawn = pf::Renderer::render(*ground);
    const auto pixel = [&](int x, int y) { return drawn.pixelAt(x, y); };
    // Both points lie well outside the item, near opposite corners, so a bar background or an edge
    // line over either of them would show.
    EXPECT_EQ(pixel(5, 5), pixel(115, 40)) << "the picture shows where the bar has no item";
    // Comparing with the picture itself also catches an even tint over the whole bar, which the
    // check between two points would miss.
    EXPECT_EQ(pixel(5, 5), picture.image().pixelAt(5, 5));
    EXPECT_NE(pixel(60, 22), pixel(5, 5)) << "the item shows";
}

}  // namespace
}  // namespace qv::test
