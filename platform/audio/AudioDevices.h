#pragma once
// The desktop's own sound devices: the default output and the default microphone, chosen once
// at start-up through SDL (loaded then, SdlLibrary) when a person starts the window. Until they
// are chosen, and when there is none (no sound card, SDL's "dummy" driver), the audio classes
// use their stand-ins: the clock-driven player, the recorded system sounds, the WAV or tone
// microphone. Tests and the scripted walk never choose, or choose SDL's "disk" driver, which
// writes what is played to a file and reads what the microphone hears from one.
//
// When the output a player plays through goes away (a headset unplugged), the session's route
// changes with reason 2 from the "Headphones" port to the speaker: the desktop's chosen output
// stands for the headphones, the device that can leave while playing. A microphone that goes
// away while recording is only marked lost: its recorder keeps what it heard until then. Either
// loss is said once on stderr, where the window's log is.
//
// choose: once, on the main thread, before any player or recorder uses a device; the rest:
// any thread.

#include <cstdint>
#include <string>
#include <vector>

namespace pf {

struct SdlLibrary;

class AudioDevices {
public:
    AudioDevices() = delete;

    // Loads SDL and picks the default output and microphone; the lines say what was chosen, or
    // that the stand-ins stay and why (said once: a second call returns nothing).
    static std::vector<std::string> choose();
    // The stand-ins again from now on (SDL stays loaded; players and recorders already open keep
    // their devices); choose() picks anew. For tests that choose SDL's disk driver.
    static void release();

    static bool hasOutput();
    static bool hasMicrophone();
    // SDL, once a device was chosen (else nullptr).
    static const SdlLibrary* sdl();
    // The microphone's own rate (what it captures at before the recorder resamples).
    static int microphoneRate();

    // Devices a player or a recorder holds open (SDL's numbers, one series for outputs and
    // microphones): losing an output is a route change; a lost one stays marked until forgotten.
    static void watchDevice(uint32_t device);
    static void forgetDevice(uint32_t device);
    static bool deviceLost(uint32_t device);
    static std::vector<uint32_t> watchedDevices();
};

}  // namespace pf
