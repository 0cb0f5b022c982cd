/*
 * Plays a sound file in stretches, through an output device or, without one, against the clock.
 * position_ is where the current stretch began and playedSinceStart() what has run since; play()
 * opens a stretch, and pausing, seeking or the end timer closes it. SDL's audio thread reads the
 * same file_ as this class, so startDevice seeks it only while the device is held, and the sink is
 * written only when there is no device.
 */
#include "platform/audio/AudioPlayer.h"

#include "platform/audio/AudioDevices.h"
#include "platform/audio/AudioOutput.h"
#include "platform/time/Clock.h"
#include "platform/time/Timer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pf {

namespace {

constexpr int64_t kSinkBlockFrames = 4096;
// How soon the end is looked at again when the device has not taken the last frame yet.
constexpr double kEndRecheck = 0.02;

}  // namespace

// The file's frames from where play put it, round after round, pulled by SDL's audio thread.
struct AudioPlayer::DeviceSound : AudioOutput::Source {
    explicit DeviceSound(SoundFile& sound) : file(sound) {}

    int64_t pull(int16_t* samples, int64_t frames) override {
        int64_t done = 0;
        // An empty file must not enter the loop: with endless rounds it would never leave it.
        while (done < frames && file.frames() > 0) {
            const int64_t got = file.read(samples + done * file.channels(), frames - done);
            if (got > 0) {
                done += got;
                continue;
            }
            // With 100 frames, one round left and 150 asked from frame 80, this gives 20, rewinds,
            // gives 100 and returns 120; the shortfall tells AudioOutput the sound has ended.
            // Negative rounds are never counted down, so they loop for good.
            if (roundsLeft == 0 || !file.seek(0)) break;
            if (roundsLeft > 0) --roundsLeft;
        }
        return done;
    }

    SoundFile& file;
    int64_t roundsLeft = 0;  // set while the device is held
    // Declared last, so destroyed first: its destructor waits for the audio thread while the rest
    // of this object still exists.
    std::unique_ptr<AudioOutput> output;
};

AudioPlayer::AudioPlayer(std::unique_ptr<SoundFile> file) : file_(std::move(file)) {}

std::shared_ptr<AudioPlayer> AudioPlayer::createWithContentsOfURL(const std::string& fileURL, Error* error) {
    auto file = SoundFile::openForReading(SoundFile::pathOfFileURL(fileURL), error);
    return file ? std::shared_ptr<AudioPlayer>(new AudioPlayer(std::move(file))) : nullptr;
}

std::shared_ptr<AudioPlayer> AudioPlayer::createWithData(const Bytes& data, Error* error) {
    auto file = SoundFile::openForReading(data, error);
    return file ? std::shared_ptr<AudioPlayer>(new AudioPlayer(std::move(file))) : nullptr;
}

AudioPlayer::~AudioPlayer() {
    if (playing_) endStretch();
    // Closed before the members go, so no pull reads a destroyed file.
    device_.reset();
}

bool AudioPlayer::prepareToPlay() {
    prepared_ = true;
    return true;
}

bool AudioPlayer::play() {
    if (playing_) return true;
    prepared_ = true;
    playing_ = true;
    if (openDevice()) {
        startDevice();
    } else {
        startedAt_ = Clock::currentTime();
    }
    scheduleEnd();
    return true;
}

bool AudioPlayer::openDevice() {
    if (device_ && device_->output->lost()) device_.reset();  // the desktop's output now, if any
    // A device is kept through a pause and used again by the next play().
    if (device_) return true;
    if (!AudioDevices::hasOutput()) return false;
    auto sound = std::make_unique<DeviceSound>(*file_);
    sound->output = AudioOutput::open(file_->sampleRate(), file_->channels(), *sound);
    // A device that fails to open is no error to play(): the stretch runs on the clock instead.
    if (!sound->output) return false;
    device_ = std::move(sound);
    return true;
}

void AudioPlayer::startDevice() {
    const auto frame = static_cast<int64_t>(std::llround(position_ * file_->sampleRate()));
    // restart also sets the device's frame count to 0, so framesPlayed() counts from position_. At
    // 44100 Hz a position of 1.5 s is frame 66150.
    device_->output->restart([this, frame] {
        (void)file_->seek(std::min(frame, file_->frames()));
        device_->roundsLeft = loops_;
    });
    device_->output->setVolume(volume_);
    device_->output->resume();
}

void AudioPlayer::pause() {
    if (playing_) endStretch();
}

void AudioPlayer::stop() {
    // The position is kept, so a later play() goes on from there with a newly opened device.
    pause();
    prepared_ = false;
    device_.reset();
}

double AudioPlayer::playedSinceStart() const {
    if (device_) return static_cast<double>(device_->output->framesPlayed()) / file_->sampleRate();
    // Never negative, even if the clock is set back.
    return std::max(0.0, Clock::currentTime() - startedAt_);
}

double AudioPlayer::currentTime() const {
    if (!playing_) return position_;
    const double length = duration();
    const double reached = position_ + playedSinceStart();
    if (length <= 0) return 0;
    // In a looping 10 s sound, 4 s plus 13 s played is 17 s, shown as 7; without loops it stops at
    // 10.
    return reached >= length && loops_ != 0 ? std::fmod(reached, length) : std::min(reached, length);
}

void AudioPlayer::setCurrentTime(double seconds) {
    const double clamped = std::clamp(std::isnan(seconds) ? 0.0 : seconds, 0.0, duration());
    if (!playing_) {
        position_ = clamped;
        return;
    }
    // Closes the stretch first, because endStretch writes position_ itself and would overwrite the
    // new one.
    endStretch();
    position_ = clamped;
    (void)play();
}

void AudioPlayer::setVolume(float volume) {
    volume_ = std::clamp(std::isnan(volume) ? 1.0F : volume, 0.0F, 1.0F);
    if (device_) device_->output->setVolume(volume_);
}

void AudioPlayer::setSink(const std::string& path) {
    // The file is created at the first write, not here.
    sinkPath_ = path;
    sink_.reset();
}

void AudioPlayer::scheduleEnd() {
    if (endTimer_) endTimer_->invalidate();
    endTimer_.reset();
    if (loops_ < 0) return;  // loops until stopped
    // With 2 loops of 10 s from 4 s, 3 * 10 - 4 = 26 s are left.
    const double left = static_cast<double>(loops_ + 1) * duration() - position_ - playedSinceStart();
    std::weak_ptr<AudioPlayer> weak = weak_from_this();
    // With a device the wait is at least kEndRecheck, or a late device would make the timer fire
    // without pause.
    endTimer_ = Timer::scheduled(std::max(device_ ? kEndRecheck : 0.0, left), false, [weak](Timer&) {
        auto player = weak.lock();
        if (!player) return;
        if (player->device_ && !player->device_->output->reachedEnd()) {
            player->scheduleEnd();  // the device is behind the clock
        } else {
            player->finishPlaying();
        }
    });
}

void AudioPlayer::endStretch() {
    // Paused first so the frame count stands still. Both readings and the sink need the old
    // position_, and currentTime() needs playing_ still true, so those two change last.
    if (device_) device_->output->pause();
    const double played = playedSinceStart();
    const double reached = currentTime();
    if (endTimer_) endTimer_->invalidate();
    endTimer_.reset();
    writeToSink(position_, played);
    position_ = reached;
    playing_ = false;
}

void AudioPlayer::finishPlaying() {
    endTimer_.reset();
    if (device_) device_->output->pause();
    // Writes the exact remainder rather than the time elapsed, so a late timer adds nothing.
    writeToSink(position_, static_cast<double>(loops_ + 1) * duration() - position_);
    playing_ = false;
    position_ = 0;
    // Told last, when the player is stopped and rewound, so the delegate may call play() again.
    if (auto delegate = delegate_.lock()) delegate->audioPlayerDidFinishPlaying(*this, true);
}

void AudioPlayer::writeToSink(double from, double seconds) {
    if (!sinkPath_ || device_ || seconds <= 0 || file_->frames() == 0) return;
    if (!sink_) {
        sink_ = SoundFile::create(*sinkPath_, {SoundFile::Container::wav, file_->sampleRate(), file_->channels()});
        if (!sink_) {
            // A sink that cannot be created is given up until setSink names one again.
            sinkPath_.reset();
            return;
        }
    }
    const int64_t total = file_->frames();
    int64_t frame = std::min(static_cast<int64_t>(std::llround(from * file_->sampleRate())), total) % total;
    int64_t left = static_cast<int64_t>(std::llround(seconds * file_->sampleRate()));
    std::vector<int16_t> block(static_cast<size_t>(kSinkBlockFrames * file_->channels()));
    while (left > 0 && file_->seek(frame)) {
        // Each read stops at the file's end and then wraps: from frame 8000 of 10000 with 5000
        // left, it takes 2000, then 3000 from frame 0.
        const int64_t read = file_->read(block.data(), std::min({kSinkBlockFrames, left, total - frame}));
        if (read <= 0 || sink_->write(block.data(), read) != read) break;
        left -= read;
        frame = (frame + read) % total;
    }
    sink_->flush();
}

}  // namespace pf
