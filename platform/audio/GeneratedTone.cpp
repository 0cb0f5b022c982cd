/*
 * Builds a sine tone as 16-bit samples and plays it on an SDL device opened for that one sound.
 * play() checks for an output on the caller's thread; a task on the global queue then opens the
 * device, gets the tone from samples(), queues it whole, waits for the queue to empty and closes
 * the device. Two calls share no state here, as pitch and length are copied into the task.
 */
#include "platform/audio/GeneratedTone.h"

#include "platform/audio/AudioDevices.h"
#include "platform/sdl/SdlLibrary.h"
#include "platform/time/DispatchQueue.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

namespace pf {

namespace {

constexpr int kToneRate = 48000;
constexpr double kLevel = 9000;
constexpr double kFadeSeconds = 0.01;
// What the device may still hold once the queue is empty, and how often the queue is looked at.
constexpr auto kDeviceTail = std::chrono::milliseconds(100);
constexpr auto kQueueLook = std::chrono::milliseconds(10);

}  // namespace

std::vector<int16_t> GeneratedTone::samples(double hertz, double seconds, int sampleRate) {
    const auto frames = static_cast<int64_t>(std::llround(seconds * sampleRate));
    const double fadeFrames = std::max(1.0, kFadeSeconds * sampleRate);
    std::vector<int16_t> tone(static_cast<size_t>(std::max<int64_t>(0, frames)));
    for (int64_t i = 0; i < frames; ++i) {
        // The smallest of full level, the rise from the start and the fall to the end. At 48000
        // frames a second the fade lasts 480 frames: frame 240 gets half the level, the first and
        // last frames get 0.
        const double fade = std::min({1.0, static_cast<double>(i) / fadeFrames, static_cast<double>(frames - 1 - i) / fadeFrames});
        const double phase = 2 * std::numbers::pi * hertz * static_cast<double>(i) / sampleRate;
        tone[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(kLevel * fade * std::sin(phase)));
    }
    return tone;
}

void GeneratedTone::play(double hertz, double seconds) {
    if (!AudioDevices::hasOutput()) return;
    DispatchQueue::global()->async([hertz, seconds] {
        const SdlLibrary& sdl = *AudioDevices::sdl();
        SDL_AudioSpec wanted{};
        wanted.freq = kToneRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = 1024;
        // With no obtained spec passed, SDL converts from the wanted format itself, so the tone
        // keeps its pitch on a device of another rate.
        const SDL_AudioDeviceID device = sdl.openAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (device == 0) return;
        const auto tone = samples(hertz, seconds, kToneRate);
        (void)sdl.queueAudio(device, tone.data(), static_cast<Uint32>(tone.size() * sizeof(int16_t)));
        // SDL opens a device paused, so the tone is queued before playing starts.
        sdl.pauseAudioDevice(device, 0);
        // Bounded: the tone's length and a second more, whatever the device does.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds + 1);
        while (sdl.getQueuedAudioSize(device) > 0 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(kQueueLook);
        }
        std::this_thread::sleep_for(kDeviceTail);
        sdl.closeAudioDevice(device);
    });
}

}  // namespace pf
