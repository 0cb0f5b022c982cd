#pragma once
// The device's microphone. The stand-in hears a WAV file that tests or the scripted run choose
// (setWavFile), played from its start and again from its start when it ends, or, when none is
// chosen, a 440 Hz tone. A Microphone::Feed hands out the sound as 16-bit mono frames at the
// rate a recorder asks for: a WAV of another rate is taken at the nearest frame, a WAV of several
// channels by its first.
//
// setWavFile and wavFile: any thread. A Feed: one thread at a time.

#include "platform/audio/SoundFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {

class Microphone {
public:
    Microphone() = delete;

    static void setWavFile(std::optional<std::string> path);
    static std::optional<std::string> wavFile();

    class Feed {
    public:
        // Nothing (with the error) when the chosen WAV cannot be opened or holds no frames.
        static std::unique_ptr<Feed> open(int sampleRate, Error* error = nullptr);

        // The next `frames` frames of what the microphone hears.
        void fill(int16_t* samples, int64_t frames);

    private:
        explicit Feed(int sampleRate) : rate_(sampleRate) {}
        void fillTone(int16_t* samples, int64_t frames);
        void fillFromFile(int16_t* samples, int64_t frames);
        // The same file's frames in order (same rate, one channel), a block at a time.
        void copyMono(int16_t* samples, int64_t frames);
        int16_t sourceFrame(int64_t frame);

        int rate_;
        int64_t produced_ = 0;
        std::unique_ptr<SoundFile> file_;
        std::vector<int16_t> block_;  // interleaved frames of the file from blockStart_
        int64_t blockStart_ = 0;
        int64_t blockFrames_ = 0;
    };
};

}  // namespace pf
