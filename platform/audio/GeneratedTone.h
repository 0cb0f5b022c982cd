#pragma once
// The short sounds the client makes itself: a sine tone of a given pitch and length, faded in
// and out so that it starts and ends without a click, played through the desktop's output
// (AudioDevices) on a global queue: the caller never waits for the sound.

#include <cstdint>
#include <vector>

namespace pf {

class GeneratedTone {
public:
    GeneratedTone() = delete;

    // `seconds` of a `hertz` tone at `sampleRate`, one channel.
    static std::vector<int16_t> samples(double hertz, double seconds, int sampleRate);
    // Plays it through the chosen output; nothing when none was chosen or it does not open.
    static void play(double hertz, double seconds);
};

}  // namespace pf
