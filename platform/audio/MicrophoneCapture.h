#pragma once
// What the desktop's chosen microphone (AudioDevices) hears, at the rate a recorder asks for:
// the device is opened at its own rate, one channel, and SDL's resampler brings the frames to
// the recorder's rate. SDL's audio thread hands each captured buffer over under a short lock;
// the recorder's writer takes them, resampled, whenever it catches up.
//
//   open (capturing) ─ take … take ─ close (the device stops) ─ take (the resampler's rest)
//
// A device lost while capturing is marked lost (SDL then hands over silence): what was taken
// before stays, and the owner closes it.
//
// The owner's thread: every call (the recorder's writer); SDL's audio thread: the hand-over.

#include "platform/foundation/Types.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct _SDL_AudioStream;

namespace pf {

class MicrophoneCapture {
public:
    static constexpr const char* kErrorDomain = "MicrophoneCaptureErrorDomain";

    // Nothing (with SDL's reason) when no microphone was chosen or it does not open.
    static std::unique_ptr<MicrophoneCapture> open(int sampleRate, Error* error = nullptr);
    ~MicrophoneCapture();
    MicrophoneCapture(const MicrophoneCapture&) = delete;
    MicrophoneCapture& operator=(const MicrophoneCapture&) = delete;

    int deviceRate() const { return deviceRate_; }
    // Appends the frames captured since the last take, at the recorder's rate.
    void take(std::vector<int16_t>& frames);
    // The device went away (until close).
    bool lost() const;
    // Stops the device; the next take adds what the resampler still holds.
    void close();

private:
    MicrophoneCapture() = default;
    static void handOver(void* self, uint8_t* stream, int length);

    uint32_t device_ = 0;
    int deviceRate_ = 0;
    _SDL_AudioStream* resampler_ = nullptr;  // the owner's alone
    bool flushed_ = false;
    std::mutex pendingLock_;
    std::vector<int16_t> pending_;  // guarded by pendingLock_: captured, not yet taken
};

}  // namespace pf
