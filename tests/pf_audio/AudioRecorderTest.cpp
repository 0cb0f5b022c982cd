// The recorder on the virtual clock: what lands in the CAF file (its description and its frames,
// from the tone or a WAV microphone), recording again, the errors it reports, and its writer
// thread against the clock, stop and destruction.

#include "support/SoundFiles.h"
#include "support/TempFolder.h"
#include "support/VirtualTimeTest.h"

#include "platform/audio/AudioRecorder.h"
#include "platform/audio/Microphone.h"
#include "platform/foundation/FileUtil.h"

#include <gtest/gtest.h>

#include <thread>

namespace qvtest {
namespace {

// Keeps the success flag of each finished recording in the order the calls came, so a test can
// check both how many recordings ended and how.
class Finish : public pf::AudioRecorderDelegate {
public:
    void audioRecorderDidFinishRecording(pf::AudioRecorder&, bool successfully) override { results.push_back(successfully); }
    std::vector<bool> results;
};

// Each test gets its own folder, a clock set to a fixed instant and no WAV microphone, so
// recorders hear the tone unless the test chooses a file.
class AudioRecorderTest : public VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        clock->set(1'800'000'000);
        pf::Microphone::setWavFile(std::nullopt);
    }
    void TearDown() override {
        // The microphone setting is static and outlives the fixture. Left set, it would carry a
        // path in this test's folder into the next test.
        pf::Microphone::setWavFile(std::nullopt);
        VirtualTimeTest::TearDown();
    }
    // Recorders made with the same name share one path, so a later take overwrites an earlier one
    // in the same test.
    std::unique_ptr<pf::AudioRecorder> recorder(const std::string& name = "take.caf") {
        auto made = pf::AudioRecorder::create("file://" + folder.path(name), {});
        made->setDelegate(finish);
        return made;
    }
    // Records `seconds` of virtual time.
    void recordFor(pf::AudioRecorder& recorder, double seconds) {
        // A failed ASSERT leaves only this helper, not the test that called it. Stopping right
        // after the advance means stop itself must bring the file up to the clock, because callers
        // read the frames straight away.
        ASSERT_TRUE(recorder.record());
        clock->advance(seconds);
        recorder.stop();
    }

    TempFolder folder;
    std::shared_ptr<Finish> finish = std::make_shared<Finish>();
};

TEST_F(AudioRecorderTest, ThreeSecondsOfTheToneMakeALinearPcmCaf) {
    auto take = recorder();
    ASSERT_TRUE(take->prepareToRecord());
    EXPECT_TRUE(pf::FileUtil::exists(take->path())) << "prepareToRecord makes the file";
    recordFor(*take, 3);
    // The delegate has been told by the time stop returns: no run loop is turned in between.
    EXPECT_EQ(finish->results, std::vector<bool>{true});
    EXPECT_FALSE(take->isRecording());

    const auto description = readCafDescription(fileText(folder.path("take.caf")));
    ASSERT_TRUE(description);
    EXPECT_EQ(description->sampleRate, 8000);
    EXPECT_EQ(description->formatID, "lpcm");
    EXPECT_EQ(description->formatFlags, 2u) << "little-endian integer";
    EXPECT_EQ(description->bytesPerPacket, 2u);
    EXPECT_EQ(description->framesPerPacket, 1u);
    EXPECT_EQ(description->channelsPerFrame, 1u);
    EXPECT_EQ(description->bitsPerChannel, 16u);
    EXPECT_EQ(description->dataBytes, 3 * 8000 * 2);

    const auto sound = readSound(folder.path("take.caf"));
    ASSERT_TRUE(sound);
    ASSERT_EQ(sound->frames(), 24000);
    int rises = 0;  // a 440 Hz tone crosses zero upwards 440 times a second
    // Each comparison adds 0 or 1, and a sample of exactly 0 counts as the upper side, so no
    // crossing is counted twice. Three seconds give about 1320 rises, with 3 to spare for the
    // ends.
    for (size_t i = 1; i < sound->samples.size(); ++i) rises += sound->samples[i - 1] < 0 && sound->samples[i] >= 0;
    EXPECT_NEAR(rises, 3 * 440, 3);
}

TEST_F(AudioRecorderTest, AWavMicrophoneIsHeardFromItsStartAgainAndAgain) {
    struct Case {
        int rate;
        int channels;
    };
    for (const Case c : {Case{8000, 1}, Case{16000, 2}}) {
        // One second of source against a 2.5 second take: the recorder must wrap to the start
        // twice and stop halfway through the third pass.
        const Sound source = rampSound(c.rate, 1.0, c.channels);
        ASSERT_TRUE(writeWav(folder.path("mic.wav"), source));
        pf::Microphone::setWavFile(folder.path("mic.wav"));
        auto take = recorder();
        recordFor(*take, 2.5);
        const auto sound = readSound(take->path());
        ASSERT_TRUE(sound);
        ASSERT_EQ(sound->frames(), 20000);
        const int64_t step = c.rate / 8000;  // the nearest frame of the first channel
        // A stride of 997 frames spreads 21 checks over the whole take instead of comparing all
        // 20000.
        for (int64_t i = 0; i < sound->frames(); i += 997) {
            // At 16 kHz in stereo, frame 8973 of the take comes from source frame 17946, which
            // wraps at 16000 to 1946. Its first channel is sample 3892, as the channels are
            // interleaved.
            const int64_t from = (i * step) % source.frames();
            EXPECT_EQ(sound->samples[static_cast<size_t>(i)], source.samples[static_cast<size_t>(from * c.channels)])
                << c.rate << " Hz, frame " << i;
        }
    }
}

TEST_F(AudioRecorderTest, RecordingAgainReplacesTheFile) {
    auto take = recorder();
    recordFor(*take, 4);
    recordFor(*take, 1);
    const auto sound = readSound(take->path());
    ASSERT_TRUE(sound);
    // Only the second take's one second is left, not the 40000 frames of both together.
    EXPECT_EQ(sound->frames(), 8000);
    EXPECT_EQ(finish->results, (std::vector<bool>{true, true}));
}

TEST_F(AudioRecorderTest, ErrorsAreReported) {
    pf::Error error;
    pf::AudioRecorderSettings floating;
    floating.linearPCMIsFloat = true;
    EXPECT_FALSE(pf::AudioRecorder::create("file://" + folder.path("f.caf"), floating, &error));
    EXPECT_EQ(error.code, pf::AudioRecorder::kErrorUnsupportedSettings);

    // Creating the recorder does not touch the file, so a path that cannot be written shows up
    // only when it prepares.
    auto blocked = pf::AudioRecorder::create("file://" + folder.blockedPath("take.caf"), {});
    ASSERT_TRUE(blocked);
    // Cleared so that the error from the case before cannot satisfy the next check.
    error = {};
    EXPECT_FALSE(blocked->prepareToRecord(&error));
    EXPECT_EQ(error.domain, pf::SoundFile::kErrorDomain);
    EXPECT_FALSE(blocked->record(&error)) << "record prepares again, and fails again";
    EXPECT_FALSE(blocked->isRecording());

    pf::Microphone::setWavFile(folder.write("not.wav", std::string_view("not a sound")));
    auto take = recorder();
    error = {};
    EXPECT_FALSE(take->record(&error));
    EXPECT_EQ(error.code, pf::AudioRecorder::kErrorMicrophone);
    // A recording that never started is not reported as finished, not even as an unsuccessful one.
    EXPECT_TRUE(finish->results.empty());
}

TEST_F(AudioRecorderTest, TheWriterRunsBesideTheClockAndEndsWithStopOrTheRecorder) {
    auto take = recorder();
    ASSERT_TRUE(take->record());
    // The clock moves on another thread while the writer catches up with it.
    std::thread mover([this] {
        for (int i = 0; i < 50; ++i) clock->advance(0.02);
    });
    mover.join();
    // Fifty steps of 0.02 make one second, but 0.02 has no exact binary form, so the sum is
    // compared with a tolerance.
    EXPECT_NEAR(take->currentTime(), 1.0, 1e-5);
    take->stop();
    EXPECT_EQ(readSound(take->path())->frames(), 8000);

    // Destroyed while recording: the writer is joined, nothing is told.
    auto dropped = recorder("dropped.caf");
    ASSERT_TRUE(dropped->record());
    clock->advance(0.5);
    dropped.reset();
    // The one result is from the stop of the first recorder.
    EXPECT_EQ(finish->results.size(), 1u);
    EXPECT_TRUE(pf::FileUtil::exists(folder.path("dropped.caf")));
}

}  // namespace
}  // namespace qvtest
