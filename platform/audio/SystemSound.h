#pragma once
// The platform's short system sounds, played by number (AudioServicesPlaySystemSound). The
// stand-in has no loudspeaker: each sound played is recorded in order, so tests and the walk see
// which sounds a screen made. Thread-safe.

#include <cstdint>
#include <vector>

namespace pf {

class SystemSound {
public:
    SystemSound() = delete;

    static void play(uint32_t soundID);
    // The sounds played since the last reset, in order.
    static std::vector<uint32_t> played();
    static void reset();
};

}  // namespace pf
