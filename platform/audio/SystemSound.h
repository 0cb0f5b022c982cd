#pragma once
// The platform's short system sounds, played by number (AudioServicesPlaySystemSound). Each sound
// played is recorded in order, so tests and the walk see which sounds a screen made; with the
// desktop's output chosen (AudioDevices) it is also heard, as a short tone the client makes
// itself: the recorder's start (1113) a high one, its stop (1114) a lower one. Thread-safe.

#include <cstdint>
#include <vector>

namespace pf {

class SystemSound {
public:
    SystemSound() = delete;

    static constexpr uint32_t kRecordingStarts = 1113;
    static constexpr uint32_t kRecordingEnds = 1114;

    static void play(uint32_t soundID);
    // The sounds played since the last reset, in order.
    static std::vector<uint32_t> played();
    static void reset();
};

}  // namespace pf
