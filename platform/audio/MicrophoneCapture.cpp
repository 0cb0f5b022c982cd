/*
 * Records from an SDL capture device and resamples on the reading side. SDL's thread runs
 * handOver(), which just appends raw samples to pending_; take() swaps that buffer out, pushes it
 * through the resampler and appends the result to the caller's vector. pending_ is what the two
 * threads share, under pendingLock_. After close(), one more take() is needed to collect the end
 * of the recording.
 */
#include "platform/audio/MicrophoneCapture.h"

#include "platform/audio/AudioDevices.h"
#include "platform/sdl/SdlLibrary.h"

namespace pf {

namespace {

constexpr int kCaptureBufferFrames = 1024;

void reportCaptureError(Error* error, int64_t code, const std::string& message) {
    if (error) *error = Error{MicrophoneCapture::kErrorDomain, code, message, nullptr};
}

}  // namespace

std::unique_ptr<MicrophoneCapture> MicrophoneCapture::open(int sampleRate, Error* error) {
    const SdlLibrary* sdl = AudioDevices::sdl();
    if (!sdl || !AudioDevices::hasMicrophone()) {
        reportCaptureError(error, 1, "no microphone was chosen");
        return nullptr;
    }
    std::unique_ptr<MicrophoneCapture> capture(new MicrophoneCapture);
    SDL_AudioSpec wanted{};
    wanted.freq = AudioDevices::microphoneRate();
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kCaptureBufferFrames;
    wanted.callback = &MicrophoneCapture::handOver;
    // The callback gets the object's raw address. Moving the unique_ptr to the caller does not
    // move the object, and the destructor closes the device before the object goes.
    wanted.userdata = capture.get();
    SDL_AudioSpec obtained{};
    // Only the rate may differ from what was asked; SDL converts format and channels itself. The
    // resampler is therefore built from obtained.freq and not from wanted.freq.
    capture->device_ = sdl->openAudioDevice(nullptr, 1, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (capture->device_ == 0) {
        reportCaptureError(error, 2, sdl->getError());
        return nullptr;
    }
    capture->deviceRate_ = obtained.freq;
    capture->resampler_ = sdl->newAudioStream(AUDIO_S16SYS, 1, obtained.freq, AUDIO_S16SYS, 1, sampleRate);
    if (!capture->resampler_) {
        reportCaptureError(error, 3, sdl->getError());
        return nullptr;  // the destructor closes the device
    }
    AudioDevices::watchDevice(capture->device_);
    // The device opens paused, so capturing begins only once the resampler exists.
    sdl->pauseAudioDevice(capture->device_, 0);
    return capture;
}

MicrophoneCapture::~MicrophoneCapture() {
    // Closing comes first, so that the callback can no longer touch pending_ or its lock when the
    // members are destroyed.
    close();
    if (resampler_) AudioDevices::sdl()->freeAudioStream(resampler_);
}

bool MicrophoneCapture::lost() const { return device_ != 0 && AudioDevices::deviceLost(device_); }

void MicrophoneCapture::close() {
    if (device_ == 0) return;
    // Done while the id still names this device, before it is given back to SDL.
    AudioDevices::forgetDevice(device_);
    // Waits for SDL's audio thread: no hand-over runs after this.
    AudioDevices::sdl()->closeAudioDevice(device_);
    device_ = 0;
}

void MicrophoneCapture::handOver(void* self, uint8_t* stream, int length) {
    auto* capture = static_cast<MicrophoneCapture*>(self);
    // SDL hands a buffer aligned for its sample format.
    const auto* samples = reinterpret_cast<const int16_t*>(stream);  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
    std::lock_guard lock(capture->pendingLock_);
    // The length is in bytes: 2048 bytes are 1024 mono samples.
    capture->pending_.insert(capture->pending_.end(), samples, samples + length / static_cast<int>(sizeof(int16_t)));
}

void MicrophoneCapture::take(std::vector<int16_t>& frames) {
    const SdlLibrary& sdl = *AudioDevices::sdl();
    std::vector<int16_t> captured;
    {
        std::lock_guard lock(pendingLock_);
        // Swapping keeps the lock short: SDL's thread does not have to wait for the resampling
        // below.
        captured.swap(pending_);
    }
    if (!captured.empty()) {
        (void)sdl.audioStreamPut(resampler_, captured.data(), static_cast<int>(captured.size() * sizeof(int16_t)));
    }
    // The flush follows the last put, so that the final captured samples are part of what it
    // releases. flushed_ keeps later calls from flushing again.
    if (device_ == 0 && !flushed_) {
        (void)sdl.audioStreamFlush(resampler_);
        flushed_ = true;
    }
    for (;;) {
        int16_t block[kCaptureBufferFrames];
        const int got = sdl.audioStreamGet(resampler_, block, sizeof block);
        // The result is in bytes; 0 means nothing is ready and a negative value is an error, and
        // both end the take.
        if (got <= 0) break;
        frames.insert(frames.end(), block, block + got / static_cast<int>(sizeof(int16_t)));
    }
}

}  // namespace pf
