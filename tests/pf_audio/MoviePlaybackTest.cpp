// The movie decoder and player on a movie made here by FFmpeg's own program: ten pictures at ten
// a second, picture n a flat colour whose red is 25 × n, stored losslessly (PNG pictures), so
// a picture's pixels tell which one it is.

#include "support/TempFolder.h"

#include "platform/audio/MovieDecoder.h"
#include "platform/audio/MoviePlayback.h"
#include "platform/time/RunLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace qvtest {
namespace {

// Opening a movie needs the static switch that allows pictures. It is on only while a test runs,
// so tests elsewhere in the process start with it off.
class MoviePlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Picture 3, for example, is red 75, green 180, blue 128. With ten pictures, red ends at
        // 225 and green at 30, so both stay within a byte.
        const std::string command =
            "ffmpeg -nostdin -v error -y -f lavfi -i \"color=c=black:s=64x48:r=10:d=1,format=rgb24,"
            "geq=r='25*N':g='255-25*N':b=128\" -c:v png -f mov '" + movie + "'";
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its movie.
        ASSERT_EQ(std::system(command.c_str()), 0) << "FFmpeg's program makes the movie (scripts/deps installs it)";
        pf::MoviePlayback::allowPictures(true);
    }
    void TearDown() override { pf::MoviePlayback::allowPictures(false); }

    // Which picture an image is: its red over 25 (its green and blue say the same or fail).
    static int pictureNumber(const pf::Image& image) {
        const auto pixel = image.pixelAt(10, 10);
        // Adding 12 before dividing rounds to the nearest multiple of 25: reds from 63 to 87 all
        // give 3.
        const int number = (pixel.r + 12) / 25;
        EXPECT_EQ(pixel.g, 255 - 25 * number);
        EXPECT_EQ(pixel.b, 128);
        return number;
    }

    TempFolder folder;
    // Built from the folder, so it must stay declared after it: members are initialised in the
    // order of declaration.
    const std::string movie = folder.path("counted.mov");
};

TEST_F(MoviePlaybackTest, DecoderHandsOutEveryPictureInOrderAtItsTime) {
    auto decoder = pf::MovieDecoder::open(movie);
    ASSERT_TRUE(decoder);
    EXPECT_NEAR(decoder->duration(), 1.0, 0.01);
    EXPECT_FALSE(decoder->hasSound());
    std::vector<int> numbers;
    std::vector<double> times;
    ASSERT_TRUE(pf::RunLoop::current()->runUntil(
        [&] {
            // Takes all the pictures that are ready. An empty result may only mean that none is
            // ready yet, so the end is asked for separately and the run loop turns in between.
            while (auto picture = decoder->nextPicture()) {
                numbers.push_back(pictureNumber(picture->image));
                times.push_back(picture->time);
            }
            return decoder->ended();
        },
        10));
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    for (size_t n = 0; n < times.size(); ++n) EXPECT_NEAR(times[n], 0.1 * static_cast<double>(n), 1e-6);
}

TEST_F(MoviePlaybackTest, PlayerShowsThePictureItsClockAsksFor) {
    std::vector<int> shown;
    auto playback = pf::MoviePlayback::open(movie, [&](const pf::Image& image) { shown.push_back(pictureNumber(image)); });
    ASSERT_TRUE(playback);
    // The count is of all pictures shown since opening, not of new ones, so each seek below waits
    // for one more.
    const auto waitForPicture = [&](size_t count) {
        return pf::RunLoop::current()->runUntil([&] { return shown.size() >= count; }, 10);
    };
    ASSERT_TRUE(waitForPicture(1));
    EXPECT_EQ(shown.back(), 0) << "the first picture before playing";
    playback->seek(0.55);
    ASSERT_TRUE(waitForPicture(2));
    EXPECT_EQ(shown.back(), 5) << "0.55 s is within the sixth picture";
    playback->seek(0.25);
    ASSERT_TRUE(waitForPicture(3));
    EXPECT_EQ(shown.back(), 2);
    // The position stays at the time asked for and does not snap to 0.2, where the picture begins.
    EXPECT_DOUBLE_EQ(playback->currentTime(), 0.25);

    bool ended = false;
    playback->setEndHandler([&] { ended = true; });
    playback->play();
    ASSERT_TRUE(pf::RunLoop::current()->runUntil([&] { return ended; }, 10));
    EXPECT_EQ(shown.back(), 9) << "the end stops at the last picture";
    // Skips the 0 and the 5 shown before the seek back. From the 2 onwards a picture may be
    // repeated or left out, but none may go backwards.
    EXPECT_TRUE(std::is_sorted(shown.begin() + 2, shown.end()));
    EXPECT_FALSE(playback->isPlaying());
}

TEST_F(MoviePlaybackTest, NoPicturesOutsideAWindowNorFromAFileThatIsNoMovie) {
    pf::MoviePlayback::allowPictures(false);
    pf::Error error;
    EXPECT_FALSE(pf::MoviePlayback::open(movie, [](const pf::Image&) {}, &error));
    // Allowed again, so that the next refusal comes from the file's contents.
    pf::MoviePlayback::allowPictures(true);
    const std::string text = folder.write("notes.mov", "not a movie");
    EXPECT_FALSE(pf::MoviePlayback::open(text, [](const pf::Image&) {}, &error));
    EXPECT_EQ(error.domain, pf::MovieDecoder::kErrorDomain);
}

}  // namespace
}  // namespace qvtest
