// The player and the recorder on the desktop's devices, through SDL's "disk" driver: what is
// played is written to a file in the device's format, and what the microphone hears is read from
// one. No sound card is needed; the devices run at their own pace, on the real clock.

#include "support/FileSizeLimit.h"
#include "support/SoundFiles.h"
#include "support/TempFolder.h"

#include "platform/audio/AlsaMessages.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/sdl/SdlLibrary.h"
#include "platform/time/RunLoop.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <cstring>
#include <numbers>
#include <thread>

namespace qvtest {
namespace {

class PlayerEnds : public pf::AudioPlayerDelegate {
public:
    void audioPlayerDidFinishPlaying(pf::AudioPlayer&, bool) override { ++count; }
    int count = 0;
};

std::vector<int16_t> rawSamples(const std::string& path) {
    const std::string bytes = fileText(path);
    std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    return samples;
}

class DesktopDevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", folder.path("out.raw").c_str(), 1);
        ::setenv("SDL_DISKAUDIOFILEIN", folder.path("in.raw").c_str(), 1);
        std::ofstream(folder.path("in.raw")).close();
    }
    void TearDown() override { pf::AudioDevices::release(); }
    void choose() {
        (void)pf::AudioDevices::choose();
        ASSERT_TRUE(pf::AudioDevices::hasOutput());
    }

    // The file's frames out of what the device wrote: the silence the device plays before the
    // player starts is skipped (the file holds no zero sample).
    std::vector<int16_t> played(size_t frames) const {
        auto out = rawSamples(folder.path("out.raw"));
        auto first = std::find_if(out.begin(), out.end(), [](int16_t sample) { return sample != 0; });
        const auto count = std::min<size_t>(frames, static_cast<size_t>(out.end() - first));
        return {first, first + static_cast<std::ptrdiff_t>(count)};
    }

    TempFolder folder;
};

// 0.3 s at 8 kHz, never 0.
Sound steps() {
    Sound sound{8000, 1, {}};
    for (int i = 0; i < 2400; ++i) sound.samples.push_back(static_cast<int16_t>(1000 + (i * 7) % 20000));
    return sound;
}

TEST_F(DesktopDevicesTest, PlayerSamplesReachTheDeviceInOrderAtTheFilesRateFromItsPositionAndAtItsVolume) {
    choose();
    const Sound sound = steps();
    ASSERT_TRUE(writeWav(folder.path("steps.wav"), sound));
    auto ends = std::make_shared<PlayerEnds>();
    {
        auto player = pf::AudioPlayer::createWithContentsOfURL(folder.path("steps.wav"));
        player->setDelegate(ends);
        ASSERT_TRUE(player->play());
        ASSERT_TRUE(pf::RunLoop::current()->runUntil([&] { return ends->count == 1; }, 10));
        EXPECT_EQ(player->currentTime(), 0) << "the end puts the position back at the start";
    }
    // The device was opened at the file's rate and channels: its samples are the file's, one for one.
    EXPECT_EQ(played(sound.samples.size()), sound.samples);

    ::setenv("SDL_DISKAUDIOFILE", folder.path("out.raw").c_str(), 1);
    std::remove(folder.path("out.raw").c_str());
    {
        auto player = pf::AudioPlayer::createWithContentsOfURL(folder.path("steps.wav"));
        player->setDelegate(ends);
        player->setVolume(0.5F);
        player->setCurrentTime(0.15);
        ASSERT_TRUE(player->play());
        ASSERT_TRUE(pf::RunLoop::current()->runUntil([&] { return ends->count == 2; }, 10));
    }
    std::vector<int16_t> expected;
    for (size_t i = 1200; i < sound.samples.size(); ++i) expected.push_back(static_cast<int16_t>(std::lround(sound.samples[i] * 0.5)));
    EXPECT_EQ(played(expected.size()), expected);
}

TEST_F(DesktopDevicesTest, RecorderWritesAKilohertzToneHeardAt48kHzAsAKilohertzToneAt8kHz) {
    // Half a second of 1 kHz at 48 kHz, then the disk driver's silence.
    constexpr int kRate = 48000;
    std::vector<int16_t> tone(kRate / 2);
    for (size_t i = 0; i < tone.size(); ++i) {
        tone[i] = static_cast<int16_t>(std::lround(12000 * std::sin(2 * std::numbers::pi * 1000 * static_cast<double>(i) / kRate)));
    }
    std::ofstream(folder.path("in.raw"), std::ios::binary)
        .write(reinterpret_cast<const char*>(tone.data()), static_cast<std::streamsize>(tone.size() * sizeof(int16_t)));
    choose();
    ASSERT_TRUE(pf::AudioDevices::hasMicrophone());
    ASSERT_EQ(pf::AudioDevices::microphoneRate(), kRate);

    auto recorder = pf::AudioRecorder::create("file://" + folder.path("take.caf"), {});
    ASSERT_TRUE(recorder->record());
    // The tone and a little of the silence after it (the device captures in real time).
    ASSERT_TRUE(pf::RunLoop::current()->runUntil([&] { return recorder->framesWritten() >= 6000; }, 10));
    recorder->stop();
    ASSERT_FALSE(recorder->lastError());

    const auto take = readSound(folder.path("take.caf"));
    ASSERT_TRUE(take);
    EXPECT_EQ(take->sampleRate, 8000);
    EXPECT_EQ(take->channels, 1);
    // Where the tone is: its first and last loud sample; its rising zero crossings between.
    const auto& samples = take->samples;
    const auto loud = [](int16_t sample) { return std::abs(sample) > 3000; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    ASSERT_LT(first, last);
    const auto length = last - first;
    constexpr int kOneBufferAt8kHz = 1024 * 8000 / kRate + 1;
    EXPECT_NEAR(static_cast<double>(length), 4000, kOneBufferAt8kHz);
    int crossings = 0;
    for (auto sample = first; sample + 1 < last; ++sample) crossings += (*sample < 0 && *(sample + 1) >= 0) ? 1 : 0;
    EXPECT_NEAR(crossings, 500, 2) << "a 1 kHz tone over half a second";
}

// The disk device's file stops taking bytes half a second in: SDL takes the output for lost
// (its write failed) and says so, as it does of a headset unplugged.
TEST_F(DesktopDevicesTest, AnOutputLostMidPlayChangesTheRouteAndTheNextPlayOpensTheDesktopsOutputAnew) {
    choose();
    Sound sound{8000, 1, {}};
    for (int i = 0; i < 16000; ++i) sound.samples.push_back(static_cast<int16_t>(1000 + (i * 7) % 20000));
    ASSERT_TRUE(writeWav(folder.path("long.wav"), sound));
    std::vector<std::pair<int64_t, std::string>> changes;
    [[maybe_unused]] const auto observing = pf::NotificationCenter::defaultCenter().addObserver(
        std::string(pf::AudioSession::kRouteChangeNotification), [&](const pf::Notification& posted) {
            const auto previous = posted.userInfo.get(std::string(pf::AudioSession::kRouteChangePreviousOutputsKey));
            changes.emplace_back(posted.userInfo.get(std::string(pf::AudioSession::kRouteChangeReasonKey)).toInteger(),
                                 previous.size() > 0 ? previous.at(0).toString() : "");
        });
    auto ends = std::make_shared<PlayerEnds>();
    auto player = pf::AudioPlayer::createWithContentsOfURL(folder.path("long.wav"));
    player->setDelegate(ends);
    {
        FileSizeLimit limit(8000);  // half a second of the file's frames
        ASSERT_TRUE(player->play());
        ASSERT_TRUE(pf::RunLoop::current()->runUntil([&] { return !changes.empty(); }, 10)) << "the loss is never said";
    }
    EXPECT_EQ(changes, (std::vector<std::pair<int64_t, std::string>>{{pf::AudioSession::kReasonOldDeviceUnavailable, "Headphones"}}));
    // What the screen does on that change; the position stands where the lost device left it.
    player->pause();
    EXPECT_GT(player->currentTime(), 0.2);
    EXPECT_LT(player->currentTime(), 1.9);

    // Playing again takes the desktop's output as it is now: a new device, heard from the start.
    ::setenv("SDL_DISKAUDIOFILE", folder.path("again.raw").c_str(), 1);
    player->setCurrentTime(0);
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(pf::RunLoop::current()->runUntil([&] { return ends->count == 1; }, 10));
    player.reset();  // the device closed, its file complete
    auto again = rawSamples(folder.path("again.raw"));
    again.erase(again.begin(), std::find_if(again.begin(), again.end(), [](int16_t sample) { return sample != 0; }));
    again.resize(std::min(again.size(), sound.samples.size()));
    EXPECT_EQ(again, sound.samples);
    EXPECT_EQ(pf::AudioSession::shared().currentOutputs(), (std::vector<std::string>{"Headphones"})) << "the next loss pauses too";
}

// SDL's disk driver never loses its microphone: the loss is said as SDL says it, by its event.
void loseTheMicrophones() {
    const pf::SdlLibrary& sdl = *pf::AudioDevices::sdl();
    for (const uint32_t device : pf::AudioDevices::watchedDevices()) {
        SDL_Event removed{};
        removed.type = SDL_AUDIODEVICEREMOVED;
        removed.adevice.which = device;
        removed.adevice.iscapture = 1;
        ASSERT_EQ(sdl.pushEvent(&removed), 1);
    }
}

TEST_F(DesktopDevicesTest, AMicrophoneLostWhileRecordingLeavesWhatItHeardSyncedAndTheLossSaid) {
    // Steps at 48 kHz, never 0, far longer than the test records.
    std::vector<int16_t> heard(48000 * 4);
    for (size_t i = 0; i < heard.size(); ++i) heard[i] = static_cast<int16_t>(2000 + (i % 48) * 100);
    std::ofstream(folder.path("in.raw"), std::ios::binary)
        .write(reinterpret_cast<const char*>(heard.data()), static_cast<std::streamsize>(heard.size() * sizeof(int16_t)));
    choose();
    ASSERT_TRUE(pf::AudioDevices::hasMicrophone());
    auto recorder = pf::AudioRecorder::create("file://" + folder.path("take.caf"), {});
    ASSERT_TRUE(recorder->record());
    ASSERT_TRUE(pf::RunLoop::current()->runUntil([&] { return recorder->framesWritten() >= 2000; }, 10));
    testing::internal::CaptureStderr();
    loseTheMicrophones();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the microphone went away"), std::string::npos) << said;

    // Nothing more is added, and what was written is already in the file, its header saying so.
    ASSERT_TRUE(pf::RunLoop::current()->runUntil(
        [&] {
            const auto take = readSound(folder.path("take.caf"));
            return take && static_cast<int64_t>(take->samples.size()) == recorder->framesWritten();
        },
        10));
    const int64_t kept = recorder->framesWritten();
    (void)pf::RunLoop::current()->runUntil([] { return false; }, 0.3);  // six of the writer's rounds
    EXPECT_EQ(recorder->framesWritten(), kept);
    EXPECT_TRUE(recorder->isRecording()) << "the recorder records until it is stopped";

    recorder->stop();
    ASSERT_TRUE(recorder->lastError());
    EXPECT_EQ(recorder->lastError()->code, pf::AudioRecorder::kErrorMicrophoneLost);
    const auto take = readSound(folder.path("take.caf"));
    ASSERT_TRUE(take);
    EXPECT_EQ(static_cast<int64_t>(take->samples.size()), kept);
    EXPECT_GE(kept, 2000);
}

// On a machine without a sound card SDL looks for one through ALSA, whose library prints a
// screenful of its own lines ("ALSA lib confmisc.c ... cannot find card '0'"); choosing the
// devices says nothing on stderr. In a fresh process, so that SDL's audio starts there.
TEST(SoundWithoutACard, ChoosingTheDevicesLeavesStderrQuiet) {
    if (pf::AlsaMessages::machineHasSoundCard()) GTEST_SKIP() << "this machine has a sound card: ALSA's lines are kept";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder folder;
    const std::string said = folder.path("stderr.txt");
    EXPECT_EXIT(
        {
            ::unsetenv("SDL_AUDIODRIVER");
            std::fflush(stderr);
            const int saved = ::dup(2);
            const int file = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(file, 2);
            const auto lines = pf::AudioDevices::choose();
            std::fflush(stderr);
            ::dup2(saved, 2);
            const std::string text = fileText(said);
            std::fprintf(stderr, "%s", text.c_str());
            std::exit(text.empty() && !lines.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qvtest
