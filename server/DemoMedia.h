#pragma once
// The demo's recording and movie, made by the emulator's own code (no binary files in the
// repository): "Recorder/Welcome.caf", 75.9 s of 8000 Hz mono 16-bit little-endian linear PCM
// in a Core Audio Format file (a short melody of soft tones), and "Photos/Waves.mov": the movie
// file QUORVANE_DEMO_MOVIE names (scripts/make-demo-movie makes a real one for the window), else
// a short QuickTime file of a file-type atom, a movie header and an empty media data atom.
// Stateless; any thread.

#include <string>

namespace qvserver {

class DemoMedia {
public:
    DemoMedia() = delete;

    static constexpr int kRecordingRate = 8000;
    static constexpr int kRecordingFrames = 607'200;  // 75.9 s

    [[nodiscard]] static std::string welcomeRecording();
    [[nodiscard]] static std::string wavesMovie();
};

}  // namespace qvserver
