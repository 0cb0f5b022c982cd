#pragma once
// One sound file opened through libsndfile: read from a path or from bytes in memory, or written
// to a path. Only the containers the platform's audio classes take are opened for reading (CAF and
// WAV), and only a header that makes sense: a rate of 1 Hz to 384 kHz, 1 to 8 channels, a frame
// count that is not negative. Nothing is allocated from a header's figures: frames move in the
// caller's blocks.
//
// One thread at a time (the owner's).

#include "platform/foundation/Types.h"

#include <cstdint>
#include <memory>
#include <string>

struct sf_private_tag;

namespace pf {

class SoundFile {
public:
    enum class Container { caf, wav };

    struct Format {
        Container container = Container::caf;
        int sampleRate = 8000;
        int channels = 1;
        // 16-bit signed integers, little-endian (CAF may be either; WAV always is).
    };

    static constexpr const char* kErrorDomain = "SoundFileErrorDomain";
    static constexpr int64_t kErrorCannotOpen = 1;
    static constexpr int64_t kErrorUnsupported = 2;
    static constexpr int64_t kErrorWrite = 3;
    static constexpr int kMaxSampleRate = 384000;
    static constexpr int kMaxChannels = 8;

    // The path of a "file://" URL; a plain path as it is.
    static std::string pathOfFileURL(const std::string& url);

    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    static std::unique_ptr<SoundFile> openForReading(const std::string& path, Error* error = nullptr);
    // The bytes are copied and kept while the file is open.
    static std::unique_ptr<SoundFile> openForReading(const Bytes& data, Error* error = nullptr);
    // Creates (or empties) the file at `path` and writes its header.
    static std::unique_ptr<SoundFile> create(const std::string& path, const Format& format, Error* error = nullptr);

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    int64_t frames() const { return frames_; }
    Container container() const { return container_; }
    double duration() const { return sampleRate_ > 0 ? static_cast<double>(frames_) / sampleRate_ : 0; }

    // Frames of interleaved 16-bit samples (`frames` × channels values); the count read or written.
    int64_t read(int16_t* samples, int64_t frames);
    int64_t write(const int16_t* samples, int64_t frames);
    bool seek(int64_t frame);
    // Writes the header's sizes as they stand, so readers see every frame written so far.
    void flush();
    // Writes the header's final sizes and closes; false when the file system refused.
    bool close(Error* error = nullptr);

private:
    struct MemoryFile;
    SoundFile() = default;
    static std::unique_ptr<SoundFile> checked(std::unique_ptr<SoundFile> file, Error* error);

    sf_private_tag* handle_ = nullptr;
    std::unique_ptr<MemoryFile> memory_;
    int sampleRate_ = 0;
    int channels_ = 0;
    int64_t frames_ = 0;
    Container container_ = Container::caf;
};

}  // namespace pf
