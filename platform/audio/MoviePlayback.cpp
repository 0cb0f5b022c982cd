/*
 * Plays a movie by polling a MovieDecoder from a repeating timer and passing pictures to a
 * callback. Time is position_, fixed at the last pause or seek, plus what sinceStart() measures
 * while playing. The timer runs during play and also while paused until one picture has been
 * shown, which is how the first picture and the one after a seek appear. showDuePicture() also
 * notices the end, pauses and calls ended_.
 */
#include "platform/audio/MoviePlayback.h"

#include "platform/time/Clock.h"
#include "platform/time/Timer.h"

#include <algorithm>
#include <atomic>

namespace pf {

namespace {

// Pictures are looked for at the screen's pace.
constexpr double kFrameInterval = 1.0 / 60;

std::atomic<bool> allowed{false};

}  // namespace

void MoviePlayback::allowPictures(bool allow) { allowed = allow; }
bool MoviePlayback::picturesAllowed() { return allowed.load(); }

std::unique_ptr<MoviePlayback> MoviePlayback::open(const std::string& path, std::function<void(const Image&)> show,
                                                   Error* error) {
    if (!picturesAllowed()) {
        if (error) *error = Error{MovieDecoder::kErrorDomain, 0, "pictures are shown in a window only", nullptr};
        return nullptr;
    }
    auto decoder = MovieDecoder::open(path, error);
    if (!decoder) return nullptr;
    return std::unique_ptr<MoviePlayback>(new MoviePlayback(std::move(decoder), std::move(show)));
}

MoviePlayback::MoviePlayback(std::unique_ptr<MovieDecoder> decoder, std::function<void(const Image&)> show)
    : decoder_(std::move(decoder)), show_(std::move(show)) {
    if (decoder_->hasSound()) sound_ = AudioOutput::open(decoder_->soundRate(), MovieDecoder::kSoundChannels, *decoder_);
    // With no output nobody pulls sound, and a full second of it would make the decoder wait for
    // good, with no more pictures.
    if (!sound_) decoder_->leaveSoundOut();
    startTimer();  // the first picture
}

MoviePlayback::~MoviePlayback() {
    stopTimer();
    sound_.reset();  // no pull after this
}

void MoviePlayback::startTimer() {
    if (frameTimer_) return;
    frameTimer_ = Timer::scheduled(kFrameInterval, true, [this](Timer&) { showDuePicture(); });
}

void MoviePlayback::stopTimer() {
    if (frameTimer_) frameTimer_->invalidate();
    frameTimer_.reset();
}

double MoviePlayback::sinceStart() const {
    // The sound device is the clock when there is one, so the pictures follow what is heard: 24000
    // frames played at 48000 Hz are 0.5 seconds.
    if (sound_) return static_cast<double>(sound_->framesPlayed()) / sound_->sampleRate();
    return std::max(0.0, Clock::currentTime() - startedAt_);
}

double MoviePlayback::currentTime() const {
    if (!playing_) return position_;
    return std::min(position_ + sinceStart(), std::max(position_, duration()));
}

void MoviePlayback::play() {
    if (playing_) return;
    // playing_ is still false here, so seek() does not call play() again.
    if (decoder_->ended()) seek(0);  // from the start again after the end
    playing_ = true;
    startedAt_ = Clock::currentTime();
    if (sound_) {
        sound_->restart([] {});
        sound_->resume();
    }
    startTimer();
}

void MoviePlayback::pause() {
    if (!playing_) return;
    if (sound_) sound_->pause();
    // Read while playing_ is still true; afterwards currentTime() would just return the old
    // position_.
    position_ = currentTime();
    playing_ = false;
    stopTimer();
}

void MoviePlayback::seek(double seconds) {
    // Remembered first, because pause() clears it. Pausing also stops the sound before the
    // position and the decoder's queues change.
    const bool wasPlaying = playing_;
    pause();
    position_ = std::clamp(seconds, 0.0, std::max(0.0, duration()));
    decoder_->seek(position_);
    if (wasPlaying) {
        play();
    } else {
        startTimer();  // until the picture at the new position shows
    }
}

void MoviePlayback::showDuePicture() {
    // While playing, the clock chooses the picture. While paused the next one is shown whatever
    // its time, and the timer then stops.
    if (auto picture = playing_ ? decoder_->pictureDue(currentTime()) : decoder_->nextPicture()) {
        show_(picture->image);
        if (!playing_) stopTimer();
    }
    // The end needs both: the decoder's pictures all taken and, with an output, the sound played
    // out.
    if (!playing_ || !decoder_->ended() || (sound_ && !sound_->reachedEnd())) return;
    // Paused before the callback, so a handler that calls play() finds playing_ false and starts
    // the movie again from 0.
    pause();
    if (ended_) ended_();
}

}  // namespace pf
