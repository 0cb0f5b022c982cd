// Sound files from outside (recordings fetched from the server): any bytes opened by the audio
// player give no player or one with a sensible length and format, read through without a crash
// and without an allocation sized by the header.

#include "fuzz/FuzzInput.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/SoundFile.h"

#include <cmath>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const pf::Bytes bytes = qvfuzz::bytesOf(data, size);
    if (const auto player = pf::AudioPlayer::createWithData(bytes)) {
        const double length = player->duration();
        qvfuzz::require(std::isfinite(length) && length >= 0, "a sound's length is a number of seconds");
        qvfuzz::require(player->sampleRate() >= 1 && player->sampleRate() <= pf::SoundFile::kMaxSampleRate, "a usable rate");
        qvfuzz::require(player->numberOfChannels() >= 1 && player->numberOfChannels() <= pf::SoundFile::kMaxChannels,
                        "a usable channel count");
        player->setCurrentTime(length / 2);
        qvfuzz::require(player->currentTime() >= 0 && player->currentTime() <= length, "the position stays in the sound");
    }
    // The frames themselves, read in the caller's blocks as the players' sinks read them.
    if (auto file = pf::SoundFile::openForReading(bytes)) {
        std::vector<int16_t> block(static_cast<size_t>(1024 * file->channels()));
        for (int reads = 0; reads < 64 && file->read(block.data(), 1024) > 0; ++reads) {
        }
    }
    return 0;
}
