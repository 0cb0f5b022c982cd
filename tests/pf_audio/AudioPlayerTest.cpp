// The audio player on the virtual clock: which files it opens, its position while playing and
// paused, the end on the run loop, loops, and the sink that hears what was played.

#include "support/SoundFiles.h"
#include "support/TempFolder.h"
#include "support/VirtualTimeTest.h"

#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/foundation/FileUtil.h"

#include <gtest/gtest.h>

namespace qvtest {
namespace {

// Counts the ends reported and notes the position as the delegate sees it inside the callback. The
// starting value of -1 cannot be mistaken for the 0 expected at an end.
class Ends : public pf::AudioPlayerDelegate {
public:
    void audioPlayerDidFinishPlaying(pf::AudioPlayer& player, bool successfully) override {
        ++count;
        positionAtEnd = player.currentTime();
        EXPECT_TRUE(successfully);
    }
    int count = 0;
    double positionAtEnd = -1;
};

class AudioPlayerTest : public VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        ASSERT_TRUE(writeWav(folder.path("ramp.wav"), source));
    }
    // Returns null for a file the player refuses, so the delegate is set only when there is a
    // player.
    std::shared_ptr<pf::AudioPlayer> open(const std::string& name = "ramp.wav") {
        auto player = pf::AudioPlayer::createWithContentsOfURL("file://" + folder.path(name));
        if (player) player->setDelegate(ends);
        return player;
    }

    TempFolder folder;
    // Four seconds at 8000 frames a second, 32,000 frames in all; the positions and frame numbers
    // in the tests follow from this.
    const Sound source = rampSound(8000, 4.0);
    std::shared_ptr<Ends> ends = std::make_shared<Ends>();
};

TEST_F(AudioPlayerTest, OpensCafAndWavOnlyWithTheirLength) {
    auto recorder = pf::AudioRecorder::create("file://" + folder.path("take.caf"), {});
    ASSERT_TRUE(recorder->record());
    // The recording's length comes from the virtual clock, so it is exactly 2.5 seconds.
    clock->advance(2.5);
    recorder->stop();

    EXPECT_DOUBLE_EQ(open()->duration(), 4.0);
    EXPECT_DOUBLE_EQ(open("take.caf")->duration(), 2.5);
    EXPECT_DOUBLE_EQ(pf::AudioPlayer::createWithContentsOfURL(folder.path("take.caf"))->duration(), 2.5) << "a plain path";

    // The AIFF file is a proper sound file of 800 frames, refused for its format alone. The text
    // file starts with the letters of a CAF header, which must not be enough.
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    SNDFILE* aiff = sf_open(folder.path("other.aiff").c_str(), SFM_WRITE, &info);
    ASSERT_TRUE(aiff);
    sf_writef_short(aiff, source.samples.data(), 800);
    sf_close(aiff);
    folder.write("text.caf", std::string_view("caff but not really"));
    for (const char* refused : {"other.aiff", "text.caf", "missing.caf"}) EXPECT_FALSE(open(refused)) << refused;

    const auto bytes = pf::FileUtil::read(folder.path("take.caf"));
    ASSERT_TRUE(bytes);
    EXPECT_DOUBLE_EQ(pf::AudioPlayer::createWithData(*bytes)->duration(), 2.5);
    // The first 20 bytes of a good file are not enough to open it.
    EXPECT_FALSE(pf::AudioPlayer::createWithData(pf::Bytes(bytes->begin(), bytes->begin() + 20)));
}

TEST_F(AudioPlayerTest, ThePositionFollowsTheClockWhilePlaying) {
    auto player = open();
    EXPECT_FALSE(player->isPlaying());
    ASSERT_TRUE(player->play());
    clock->advance(1.25);
    EXPECT_DOUBLE_EQ(player->currentTime(), 1.25);
    player->pause();
    clock->advance(10);
    EXPECT_DOUBLE_EQ(player->currentTime(), 1.25);

    player->setCurrentTime(-3);
    EXPECT_EQ(player->currentTime(), 0);
    player->setCurrentTime(99);
    EXPECT_EQ(player->currentTime(), 4) << "clamped to the length";
    player->setVolume(1.7F);
    EXPECT_EQ(player->volume(), 1.0F);

    player->setCurrentTime(3);
    ASSERT_TRUE(player->play());
    clock->advance(0.5);
    // 3 + 0.5 + 1 would be 4.5, past the length of 4.
    player->setCurrentTime(player->currentTime() + 1.0);  // a step past the end stops at it
    EXPECT_EQ(player->currentTime(), 4);
}

TEST_F(AudioPlayerTest, TheEndComesOnTheRunLoopAfterTheLoops) {
    auto player = open();
    player->setCurrentTime(3);
    ASSERT_TRUE(player->play());
    // One second is left from position 3. Stopping a millisecond short and letting the loop settle
    // shows that the end is not reported early.
    clock->advance(0.999);
    settle();
    EXPECT_EQ(ends->count, 0);
    clock->advance(0.001);
    ASSERT_TRUE(runUntil([&] { return ends->count == 1; }));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(ends->positionAtEnd, 0) << "back at the start";

    // One loop means two rounds, 8 seconds in all. After 5 seconds the position is 5 - 4 = 1, and
    // 3 more reach the end, which is reported once for both rounds.
    player->setNumberOfLoops(1);
    ASSERT_TRUE(player->play());
    clock->advance(5);
    EXPECT_DOUBLE_EQ(player->currentTime(), 1) << "in the second round";
    clock->advance(3);
    ASSERT_TRUE(runUntil([&] { return ends->count == 2; }));
}

TEST_F(AudioPlayerTest, TheSinkHearsWhatWasPlayed) {
    auto player = open();
    player->setSink(folder.path("heard.wav"));
    ASSERT_TRUE(player->play());
    clock->advance(1);
    player->pause();
    // Jumping while paused must leave neither a gap nor the skipped second in the sink.
    player->setCurrentTime(2);
    ASSERT_TRUE(player->play());
    clock->advance(0.5);
    player->stop();

    const auto heard = readSound(folder.path("heard.wav"));
    ASSERT_TRUE(heard);
    // One second gives 8000 frames and the half second 4000 more. The second part was played from
    // 2 seconds, so frame 8000 of the sink matches frame 16000 of the source.
    ASSERT_EQ(heard->frames(), 12000);
    for (int64_t i = 0; i < 8000; i += 499) EXPECT_EQ(heard->samples[static_cast<size_t>(i)], source.samples[static_cast<size_t>(i)]);
    for (int64_t i = 0; i < 4000; i += 499) {
        EXPECT_EQ(heard->samples[static_cast<size_t>(8000 + i)], source.samples[static_cast<size_t>(16000 + i)]);
    }
}

}  // namespace
}  // namespace qvtest
