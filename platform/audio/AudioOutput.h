#pragma once
// One stream of 16-bit sound out through the desktop's chosen output device (AudioDevices),
// opened at the stream's own rate and channel count (SDL converts to what the device takes).
// SDL's audio thread pulls the frames from the Source as the device consumes them; the count
// pulled is the stream's clock. The volume is applied as the frames go out.
//
//   open (paused) ─ resume ─▶ running ─ pause ─▶ paused … ─ the Source gives fewer frames than
//   asked and is exhausted ─▶ ended (silence follows) ─ the destructor closes the device.
//   A device that goes away is marked lost; SDL goes on pulling its frames at its pace, unheard.
//
// The owner's thread: every call. SDL's audio thread: the Source's pull, never at the same time
// as a held change (held()), nor after the destructor returns.

#include "platform/foundation/Types.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace pf {

class AudioOutput {
public:
    class Source {
    public:
        virtual ~Source() = default;
        // Up to `frames` frames into `samples`; fewer when the sound ends or is late.
        virtual int64_t pull(int16_t* samples, int64_t frames) = 0;
        // Whether fewer frames than asked is the end (else silence fills in until more come).
        virtual bool exhausted() const { return true; }
    };

    static constexpr const char* kErrorDomain = "AudioOutputErrorDomain";

    // Nothing (with SDL's reason) when no output was chosen or the device does not open.
    static std::unique_ptr<AudioOutput> open(int sampleRate, int channels, Source& source, Error* error = nullptr);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    void resume();
    void pause();
    // Runs `change` (a seek of the source, a new start) while the audio thread pulls nothing;
    // the frame count and the end start again from 0.
    void restart(const std::function<void()>& change);
    void setVolume(float volume) { volume_.store(volume); }

    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }
    // Frames the device took from the source since open or the last restart.
    int64_t framesPlayed() const { return played_.load(); }
    bool reachedEnd() const { return ended_.load(); }
    // The device went away.
    bool lost() const;

private:
    AudioOutput(Source& source, int rate, int channels) : source_(source), rate_(rate), channels_(channels) {}
    static void fill(void* self, uint8_t* stream, int length);
    void fill(int16_t* samples, int64_t frames);

    Source& source_;
    int rate_;
    int channels_;
    uint32_t device_ = 0;
    std::atomic<float> volume_{1};
    std::atomic<int64_t> played_{0};
    std::atomic<bool> ended_{false};
};

}  // namespace pf
