#include "platform/audio/AudioOutput.h"

#include "platform/audio/AudioDevices.h"
#include "platform/audio/AudioSession.h"
#include "platform/sdl/SdlLibrary.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {

// About 20 ms a buffer at 48 kHz: the clock runs at most that far ahead of what is heard.
constexpr int kBufferFrames = 1024;

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::open(int sampleRate, int channels, Source& source, Error* error) {
    const SdlLibrary* sdl = AudioDevices::sdl();
    if (!sdl || !AudioDevices::hasOutput()) {
        if (error) *error = Error{kErrorDomain, 1, "no output device was chosen", nullptr};
        return nullptr;
    }
    std::unique_ptr<AudioOutput> output(new AudioOutput(source, sampleRate, channels));
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.samples = kBufferFrames;
    wanted.callback = &AudioOutput::fill;
    wanted.userdata = output.get();
    output->device_ = sdl->openAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (output->device_ == 0) {
        if (error) *error = Error{kErrorDomain, 2, sdl->getError(), nullptr};
        return nullptr;
    }
    AudioDevices::watchDevice(output->device_);
    // The desktop's output is there again after a loss: the next loss is a route change too.
    AudioSession::shared().useOutputs({std::string(AudioSession::kPortHeadphones)});
    return output;
}

AudioOutput::~AudioOutput() {
    if (device_ == 0) return;
    AudioDevices::forgetDevice(device_);
    // Waits for SDL's audio thread: no pull runs after this.
    AudioDevices::sdl()->closeAudioDevice(device_);
}

bool AudioOutput::lost() const { return AudioDevices::deviceLost(device_); }

void AudioOutput::resume() { AudioDevices::sdl()->pauseAudioDevice(device_, 0); }

void AudioOutput::pause() { AudioDevices::sdl()->pauseAudioDevice(device_, 1); }

void AudioOutput::restart(const std::function<void()>& change) {
    const SdlLibrary& sdl = *AudioDevices::sdl();
    sdl.lockAudioDevice(device_);
    change();
    played_ = 0;
    ended_ = false;
    sdl.unlockAudioDevice(device_);
}

void AudioOutput::fill(void* self, uint8_t* stream, int length) {
    auto* output = static_cast<AudioOutput*>(self);
    const int64_t frames = length / static_cast<int>(sizeof(int16_t)) / output->channels_;
    // SDL hands a buffer aligned for its sample format.
    output->fill(reinterpret_cast<int16_t*>(stream), frames);  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
}

void AudioOutput::fill(int16_t* samples, int64_t frames) {
    const int64_t values = frames * channels_;
    int64_t got = 0;
    if (!ended_.load()) {
        got = std::clamp<int64_t>(source_.pull(samples, frames), 0, frames);
        if (got < frames && source_.exhausted()) ended_ = true;
        played_ += got;
    }
    std::fill(samples + got * channels_, samples + values, int16_t{0});
    const float volume = volume_.load();
    if (volume >= 1) return;
    for (int64_t i = 0; i < got * channels_; ++i) {
        samples[i] = static_cast<int16_t>(std::lround(static_cast<float>(samples[i]) * std::max(0.0F, volume)));
    }
}

}  // namespace pf
