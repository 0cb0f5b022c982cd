// The audio player screen on the virtual clock: the length shown once play is pressed, pause and
// play again from the start, the headphones' route change from any thread, fast forward held,
// the end, a file that does not open, leaving while playing; and the cache rule both players
// apply to their file when they go.

#include "support/NavigationEmulatorTest.h"
#include "support/SoundFiles.h"
#include "support/TempFolder.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "media/QVAVPlayerViewController.h"
#include "media/sonvikController.h"
#include "media/sonvikViewController.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/time/Thread.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MoviePlayer.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

class AudioPlayerScreenTest : public NavigationEmulatorTest {
protected:
    // The audio session is one shared object, so it is reset before and after each test. The
    // temporary folder has to exist before a sound file or the sink is written into it.
    void SetUp() override {
        NavigationEmulatorTest::SetUp();
        pf::AudioSession::shared().reset();
        Path::createIfNotExistDir(Path::temporaryDirectory());
    }
    void TearDown() override {
        // The fixture lets go of the screen first and the pop takes it off the navigation stack,
        // so the settle can finish the screen's departure before the shared session is reset and
        // the base is torn down.
        screen.reset();
        navigation->popToRootViewControllerAnimated(false);
        driver.settle();
        pf::AudioSession::shared().reset();
        NavigationEmulatorTest::TearDown();
    }
    // A ramp of `seconds` below the temporary folder, opened on a new screen.
    void open(double seconds, const std::string& name = "Welcome.caf") {
        // The file on disk gets an extra .wav ending while the screen is given the plain name, so
        // a label showing "Welcome.caf" must come from the name passed in and not from the path.
        path = pf::FileUtil::join(Path::temporaryDirectory(), name + ".wav");
        ASSERT_TRUE(qvtest::writeWav(path, qvtest::rampSound(8000, seconds)));
        openScreen(name);
    }
    void openScreen(const std::string& name) {
        screen = std::make_shared<sonvikViewController>(name, path, false);
        navigation->pushViewController(screen, false);
        driver.settle();
        // The sink collects the played sound in a file that heardFrames() counts later. A file
        // that does not open leaves no player, hence the check.
        if (controller()->player) controller()->player->setSink(pf::FileUtil::join(Path::temporaryDirectory(), "heard.wav"));
    }
    sonvikController* controller() { return screen->controller().get(); }
    void tapPlay() { ASSERT_TRUE(driver.tap(controller()->playButton)) << driver.lastError(); }
    void pass(double seconds) {
        clock_->advance(seconds);
        driver.settle();
    }
    // Joins the play button's label, the position and the length into one string, such as
    // "ic_voicememo_pause 0:03 / 1:15", so one comparison covers all three.
    std::string shown() {
        return controller()->playButton->accessibilityLabel() + " " + controller()->currentTime->text() + " / " +
               controller()->duration->text();
    }
    // Gives -1 when the sink file cannot be read, which differs from a readable file with no
    // frames.
    int64_t heardFrames() {
        const auto heard = qvtest::readSound(pf::FileUtil::join(Path::temporaryDirectory(), "heard.wav"));
        return heard ? heard->frames() : -1;
    }

    std::string path;
    std::shared_ptr<sonvikViewController> screen;
};

TEST_F(AudioPlayerScreenTest, TheLengthShowsOncePlayIsPressed) {
    // Times are cut to whole seconds, not rounded: 75.9 is shown as 1:15, and 3.5 seconds of play
    // as 0:03.
    open(75.9);
    EXPECT_EQ(screen->title(), "AudioPlayer_default_text");
    EXPECT_EQ(controller()->fileName->text(), "Welcome.caf");
    // Until play is pressed the length label holds a placeholder text, even though the file is
    // already open.
    EXPECT_EQ(controller()->duration->text(), "record_default_time2");
    EXPECT_EQ(pf::AudioSession::shared().category(), pf::AudioSessionCategory::playback);
    tapPlay();
    EXPECT_EQ(shown(), "ic_voicememo_pause 0:00 / 1:15");
    pass(3.5);
    EXPECT_EQ(shown(), "ic_voicememo_pause 0:03 / 1:15");
    EXPECT_TRUE(controller()->hasUpdateTimer());
}

TEST_F(AudioPlayerScreenTest, PlayAfterAPauseStartsAgainFromTheBeginningAndPlays) {
    open(10);
    for (const double pausedAt : {3.0, 8.0}) {  // before and after 60 % of the length
        tapPlay();
        pass(pausedAt);
        tapPlay();
        // The pause keeps the reached position on show, 0:03 or 0:08; it is the next press of play
        // that goes back to the start.
        EXPECT_EQ(shown(), pf::format("ic_voicememo_play 0:%02ld / 0:10", static_cast<long>(pausedAt))) << pausedAt;
        tapPlay();
        pass(1.5);
        EXPECT_EQ(shown(), "ic_voicememo_pause 0:01 / 0:10") << pausedAt;
        // Leaves the player paused, so the first tap of the second round starts it again from zero
        // and 8 seconds later it shows 0:08.
        tapPlay();
    }
    // The four stretches of play add up to 14 seconds, which at 8000 frames a second is 112000
    // frames. A stretch that was shown but not played, or played twice, would change the sum.
    EXPECT_EQ(heardFrames(), static_cast<int64_t>((3.0 + 1.5 + 8.0 + 1.5) * 8000));
}

TEST_F(AudioPlayerScreenTest, OnlyHeadphonesGoneFromTheRoutePause) {
    open(30);
    struct Case {
        int64_t reason;
        const char* previous;
        const char* shown;
    };
    for (const Case c : {Case{pf::AudioSession::kReasonOldDeviceUnavailable, "Headphones", "ic_voicememo_play"},
                         Case{pf::AudioSession::kReasonOldDeviceUnavailable, "Speaker", "ic_voicememo_pause"},
                         Case{pf::AudioSession::kReasonNewDeviceAvailable, "Headphones", "ic_voicememo_pause"},
                         Case{pf::AudioSession::kReasonCategoryChange, "Headphones", "ic_voicememo_pause"}}) {
        // Puts the device under test on the route first, so that the change made below has it as
        // the previous route. The reason used here is one that does not pause.
        pf::AudioSession::shared().changeRoute(pf::AudioSession::kReasonNewDeviceAvailable, {c.previous});
        driver.settle();
        tapPlay();
        ASSERT_TRUE(controller()->player->isPlaying());
        // The change is announced from a second thread. The join makes sure that the announcement
        // has been made, and the settle lets the main loop act on it before the button is read.
        pf::Thread other("route-change");
        ASSERT_TRUE(other.start([&c](std::stop_token) { pf::AudioSession::shared().changeRoute(c.reason, {"Speaker"}); }));
        other.join();
        driver.settle();
        EXPECT_EQ(controller()->playButton->accessibilityLabel(), c.shown) << c.reason << " " << c.previous;
        // The button toggles, so a case that kept playing is paused here; otherwise the next
        // case's tap would pause instead of play.
        if (controller()->player->isPlaying()) tapPlay();
    }
}

TEST_F(AudioPlayerScreenTest, FastForwardHeldStepsEveryFifthOfASecond) {
    open(60);
    tapPlay();
    ASSERT_TRUE(driver.longPress(controller()->ffwButton, 1.0)) << driver.lastError();
    EXPECT_FALSE(controller()->isStepping()) << "released";
    const double position = controller()->player->currentTime();
    // The sound goes on playing during the hold, which gives 1 second. A step of one second every
    // 0.2 seconds adds 4 or 5 more, depending on whether the fifth, due at the moment of release,
    // still counts.
    EXPECT_GE(position, 1.0 + 4);
    EXPECT_LE(position, 1.0 + 5);
    pass(1);
    EXPECT_NEAR(controller()->player->currentTime(), position + 1, 1e-6) << "no more steps";

    ASSERT_TRUE(driver.longPress(controller()->rewButton, 0.5)) << driver.lastError();
    // From position + 1, half a second of play adds 0.5 and the rewind steps at 0.2 and 0.4
    // seconds take off one second each, so the result is 0.5 seconds lower.
    EXPECT_NEAR(controller()->player->currentTime(), position + 1 + 0.5 - 2, 1e-6);
}

TEST_F(AudioPlayerScreenTest, TheEndReturnsToIdleAtTheStart) {
    open(3);
    tapPlay();
    pass(3);
    // The player may notice the end slightly after the third second, so the clock runs on until it
    // has stopped. The screen then shows the start position but keeps the known length.
    ASSERT_TRUE(driver.runUntil([this] { return !controller()->player->isPlaying(); }));
    EXPECT_EQ(shown(), "ic_voicememo_play 0:00 / 0:03");
    EXPECT_FALSE(controller()->hasUpdateTimer());
}

TEST_F(AudioPlayerScreenTest, AFileThatDoesNotOpenLeavesPlayDoingNothing) {
    path = pf::FileUtil::join(Path::temporaryDirectory(), "broken.caf");
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(path, std::string("caff and nothing more")));
    openScreen("broken.caf");
    EXPECT_FALSE(controller()->player);
    tapPlay();
    // The two spaces are right: the position label is still empty, because play had no player to
    // start.
    EXPECT_EQ(shown(), "ic_voicememo_play  / record_default_time2");
}

TEST_F(AudioPlayerScreenTest, LeavingWhilePlayingStops) {
    open(20);
    tapPlay();
    pass(2);
    // Holds the player itself, so its state can be asked after the screen has left the stack.
    const auto player = controller()->player;
    ASSERT_TRUE(driver.goBack()) << driver.lastError();
    driver.settle();
    EXPECT_EQ(navigation->topViewController(), home);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentTime(), 0);
}

TEST_F(AudioPlayerScreenTest, ThePlayersDeleteTheirFileByTheCacheRule) {
    struct Case {
        bool movie;
        int64_t cacheOn;
        bool offline;
        bool kept;
    };
    // The columns are movie, cache setting, offline and kept. The file stays only with the cache
    // on and not offline, and both kinds of player follow the same four combinations.
    const Case cases[] = {{false, 0, false, false}, {false, 0, true, false}, {false, 1, false, true}, {false, 1, true, false},
                          {true, 0, false, false},  {true, 0, true, false},  {true, 1, false, true},  {true, 1, true, false}};
    for (const Case& c : cases) {
        record->cacheOn = c.cacheOn;
        const std::string file = pf::FileUtil::join(Path::temporaryDirectory(), "played.mov");
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(file, std::string("moov")));
        // The movie player learns its file from the settings, the audio screen from its
        // constructor. Each player is local to its branch and is destroyed at the closing brace,
        // so the check after the branches sees what its departure did to the file.
        if (c.movie) {
            auto player = std::make_shared<QVAVPlayerViewController>();
            player->setIsOffline(c.offline);
            settings->localPathOfCurrentFile.set(file);
        } else {
            auto player = std::make_shared<sonvikViewController>("played.mov", file, c.offline);
            player->loadViewIfNeeded();
        }
        EXPECT_EQ(pf::FileUtil::exists(file), c.kept)
            << (c.movie ? "movie" : "audio") << " cache " << c.cacheOn << (c.offline ? " offline" : "");
    }
    // A path outside the temporary folder is kept whatever the rule says.
    record->cacheOn = 0;
    qvtest::TempFolder elsewhere;
    const std::string outside = elsewhere.write("kept.caf", std::string_view("caff"));
    // The screen is made and dropped in one statement. With the cache off and offline set, a file
    // in the temporary folder would be deleted, so the path alone protects this one.
    std::make_shared<sonvikViewController>("kept.caf", outside, true).reset();
    settings->localPathOfCurrentFile.set(outside);
    std::make_shared<QVAVPlayerViewController>().reset();
    EXPECT_TRUE(pf::FileUtil::exists(outside));
}

TEST_F(AudioPlayerScreenTest, TheMoviePlayerShowsItsFileAndCloses) {
    // The downloaded copy lies under its cache name; the person knows the file by its own.
    const std::string file = pf::FileUtil::join(Path::temporaryDirectory(), "282a839d4e.mov");
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(file, std::string("moov")));
    auto movie = std::make_shared<QVAVPlayerViewController>();
    // The second argument is the title to show. It differs from the file's name on purpose, so
    // finding "Waves.mov" on the screen proves that the cache name is not used.
    movie->setPlayer(std::make_shared<pf::MoviePlayer>(pf::MoviePlayer::fileURLWithPath(file), "Waves.mov"));
    // Play starts in the completion of the presentation, so the pause label is expected once the
    // driver has settled.
    navigation->presentViewController(movie, false, [movie] { movie->player()->play(); });
    driver.settle();
    EXPECT_TRUE(driver.isShowing("Waves.mov"));
    EXPECT_TRUE(driver.isShowing(pf::PlayerViewController::kPauseLabel)) << "playing";
    ASSERT_TRUE(driver.tap(pf::PlayerViewController::kPauseLabel)) << driver.lastError();
    EXPECT_FALSE(movie->player()->isPlaying());
    ASSERT_TRUE(driver.tap(pf::PlayerViewController::kCloseLabel)) << driver.lastError();
    driver.settle();
    EXPECT_FALSE(navigation->presentedViewController());
}

}  // namespace
}  // namespace qv::test
