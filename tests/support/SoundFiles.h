#pragma once
// Sound files for tests: WAV files written and any sound file read back through libsndfile, and
// the 'desc' chunk of a CAF file read by hand (big-endian, as the format stores it), so a test
// checks the container itself, not what a library makes of it.

#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace qvtest {

struct Sound {
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved
    int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

inline bool writeWav(const std::string& path, const Sound& sound) {
    SF_INFO info{};
    info.samplerate = sound.sampleRate;
    info.channels = sound.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    const sf_count_t written = sf_writef_short(file, sound.samples.data(), sound.frames());
    return sf_close(file) == 0 && written == sound.frames();
}

// `seconds` of a rising ramp at `rate`, one channel: sample i is (i × 7) mod 30000.
inline Sound rampSound(int rate, double seconds, int channels = 1) {
    Sound sound{rate, channels, {}};
    const auto frames = static_cast<int64_t>(rate * seconds);
    for (int64_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) sound.samples.push_back(static_cast<int16_t>(c == 0 ? (i * 7) % 30000 : -1));
    }
    return sound;
}

inline std::optional<Sound> readSound(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return std::nullopt;
    Sound sound{info.samplerate, info.channels, std::vector<int16_t>(static_cast<size_t>(info.frames * info.channels))};
    const sf_count_t read = sf_readf_short(file, sound.samples.data(), info.frames);
    sf_close(file);
    if (read != info.frames) return std::nullopt;
    return sound;
}

// The audio description of a CAF file.
struct CafDescription {
    double sampleRate = 0;
    std::string formatID;
    uint32_t formatFlags = 0;  // 1: float, 2: little-endian
    uint32_t bytesPerPacket = 0;
    uint32_t framesPerPacket = 0;
    uint32_t channelsPerFrame = 0;
    uint32_t bitsPerChannel = 0;
    int64_t dataBytes = -1;  // the audio data's bytes (its chunk less the edit count)
};

// The whole file as bytes in a string (empty when it cannot be read).
inline std::string fileText(const std::string& path) {
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char block[65536];
        for (size_t got = 0; (got = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, got);
        std::fclose(file);
    }
    return bytes;
}

inline std::optional<CafDescription> readCafDescription(const std::string& bytes) {
    auto u32 = [&](size_t at) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    auto i64 = [&](size_t at) { return static_cast<int64_t>((static_cast<uint64_t>(u32(at)) << 32) | u32(at + 4)); };
    if (bytes.size() < 8 || bytes.compare(0, 4, "caff") != 0) return std::nullopt;
    CafDescription description;
    bool described = false;
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const std::string type = bytes.substr(at, 4);
        const int64_t size = i64(at + 4);
        const size_t body = at + 12;
        if (type == "desc" && body + 32 <= bytes.size()) {
            const uint64_t bits = (static_cast<uint64_t>(u32(body)) << 32) | u32(body + 4);
            std::memcpy(&description.sampleRate, &bits, sizeof bits);
            description.formatID = bytes.substr(body + 8, 4);
            description.formatFlags = u32(body + 12);
            description.bytesPerPacket = u32(body + 16);
            description.framesPerPacket = u32(body + 20);
            description.channelsPerFrame = u32(body + 24);
            description.bitsPerChannel = u32(body + 28);
            described = true;
        }
        if (type == "data") {
            description.dataBytes = size < 0 ? static_cast<int64_t>(bytes.size() - body) - 4 : size - 4;
            break;
        }
        if (size < 0) break;
        at = body + static_cast<size_t>(size);
    }
    if (!described) return std::nullopt;
    return description;
}

}  // namespace qvtest
