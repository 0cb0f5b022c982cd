/*
 * Produces microphone sound from a WAV file or a computed sine. Feed::open() reads the shared path
 * once, so a later setWavFile() affects feeds opened afterwards and not this one. fill() picks the
 * source, and produced_, the count of frames handed out so far, gives both sources their place in
 * the sound. File frames pass through one cached block, which sourceFrame() loads and copyMono()
 * copies from.
 */
#include "platform/audio/Microphone.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace pf {

namespace {

constexpr double kToneHertz = 440;
constexpr double kToneLevel = 8000;
constexpr int64_t kBlockFrames = 4096;

std::mutex wavLock;
std::optional<std::string>& chosenWav() {  // guarded by wavLock
    static auto* path = new std::optional<std::string>;  // leaked on purpose
    return *path;
}

}  // namespace

void Microphone::setWavFile(std::optional<std::string> path) {
    std::lock_guard lock(wavLock);
    chosenWav() = std::move(path);
}

std::optional<std::string> Microphone::wavFile() {
    std::lock_guard lock(wavLock);
    return chosenWav();
}

std::unique_ptr<Microphone::Feed> Microphone::Feed::open(int sampleRate, Error* error) {
    std::unique_ptr<Feed> feed(new Feed(sampleRate));
    const auto wav = wavFile();
    if (!wav) return feed;
    feed->file_ = SoundFile::openForReading(*wav, error);
    if (!feed->file_) return nullptr;
    if (feed->file_->frames() == 0) {
        if (error) *error = Error{SoundFile::kErrorDomain, SoundFile::kErrorUnsupported, "the WAV holds no sound", nullptr};
        return nullptr;
    }
    // Room for a full block of interleaved frames, since sourceFrame() reads up to kBlockFrames
    // frames of all channels into it.
    feed->block_.resize(static_cast<size_t>(kBlockFrames * feed->file_->channels()));
    return feed;
}

void Microphone::Feed::fill(int16_t* samples, int64_t frames) {
    if (file_) {
        fillFromFile(samples, frames);
    } else {
        fillTone(samples, frames);
    }
    // Moved on only after the fill: the sources count from the old value plus their own index.
    produced_ += frames;
}

void Microphone::Feed::fillTone(int16_t* samples, int64_t frames) {
    // A second holds a whole number of cycles (440), so wrapping the frame number at rate_ joins
    // the wave without a jump.
    const double step = 2 * std::numbers::pi * kToneHertz / rate_;
    for (int64_t i = 0; i < frames; ++i) {
        // The phase from the frame's place in a whole number of seconds, so it never drifts.
        const int64_t frame = (produced_ + i) % rate_;
        samples[i] = static_cast<int16_t>(std::lround(kToneLevel * std::sin(step * static_cast<double>(frame))));
    }
}

void Microphone::Feed::fillFromFile(int16_t* samples, int64_t frames) {
    const int64_t sourceRate = file_->sampleRate();
    if (sourceRate == rate_ && file_->channels() == 1) {
        copyMono(samples, frames);
        return;
    }
    for (int64_t i = 0; i < frames; ++i) {
        // Whole-number division rounds down to a source frame. With a 44100 Hz file and a 48000 Hz
        // feed, output frame 160 takes source frame 160 * 44100 / 48000 = 147.
        const int64_t wanted = (produced_ + i) * sourceRate / rate_;
        samples[i] = sourceFrame(wanted % file_->frames());
    }
}

void Microphone::Feed::copyMono(int16_t* samples, int64_t frames) {
    int64_t done = 0;
    while (done < frames) {
        const int64_t frame = (produced_ + done) % file_->frames();
        // Called for its side effect of loading the block that begins at this frame; the sample
        // itself is copied below.
        if (frame < blockStart_ || frame >= blockStart_ + blockFrames_) (void)sourceFrame(frame);
        // A read that gave nothing leaves the block empty. The rest becomes silence, as the loop
        // could not advance otherwise.
        if (blockFrames_ == 0) {
            std::fill(samples + done, samples + frames, int16_t{0});
            return;
        }
        // Up to the block's end or the request's, whichever is nearer. With a block of frames 4096
        // to 8191, frame 8000 and 500 still to fill, 192 are copied now and the next round loads
        // another block.
        const int64_t available = std::min(blockStart_ + blockFrames_ - frame, frames - done);
        std::copy_n(block_.data() + (frame - blockStart_), available, samples + done);
        done += available;
    }
}

int16_t Microphone::Feed::sourceFrame(int64_t frame) {
    if (frame < blockStart_ || frame >= blockStart_ + blockFrames_) {
        // Frames come in order almost always: the next block follows the last, else a seek.
        if (frame != blockStart_ + blockFrames_ && !file_->seek(frame)) return 0;
        blockStart_ = frame;
        blockFrames_ = file_->read(block_.data(), kBlockFrames);
        if (blockFrames_ <= 0) {
            blockFrames_ = 0;
            return 0;
        }
    }
    // Samples are interleaved, so the frame's offset times the channel count lands on its first
    // channel: offset 3 in a stereo block is index 6.
    return block_[static_cast<size_t>((frame - blockStart_) * file_->channels())];
}

}  // namespace pf
