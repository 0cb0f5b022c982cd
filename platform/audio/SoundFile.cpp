/*
 * Wraps one libsndfile handle for reading or writing 16-bit sound. Both ways of opening for
 * reading end in `checked`, which judges the header and copies its figures into the object, while
 * `create` takes them from the caller's format. The handle is the shared state: once close has
 * cleared it, read and write return 0, seek returns false and flush does nothing.
 */
#include "platform/audio/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace pf {

namespace {

// Callers may pass no error object; the failure then shows only in their return value.
void fail(Error* error, int64_t code, std::string message) {
    if (error) *error = Error{SoundFile::kErrorDomain, code, std::move(message), nullptr};
}

int formatOf(const SoundFile::Format& format) {
    const int container = format.container == SoundFile::Container::caf ? SF_FORMAT_CAF : SF_FORMAT_WAV;
    return container | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
}

}  // namespace

// Bytes read through libsndfile's virtual input.
struct SoundFile::MemoryFile {
    Bytes data;
    sf_count_t position = 0;

    static sf_count_t length(void* self) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(self)->data.size()); }
    // Moves within the bytes as a file seek would, but a target past the end stops at the end:
    // from position 40 of 100, SEEK_CUR with 80 gives 100, not 120. A target before the start is
    // refused and leaves the position alone.
    static sf_count_t seekTo(sf_count_t offset, int whence, void* self) {
        auto& file = *static_cast<MemoryFile*>(self);
        const sf_count_t size = static_cast<sf_count_t>(file.data.size());
        sf_count_t base = 0;
        if (whence == SEEK_CUR) base = file.position;
        if (whence == SEEK_END) base = size;
        const sf_count_t target = base + offset;
        if (target < 0) return -1;
        file.position = std::min(target, size);
        return file.position;
    }
    static sf_count_t readInto(void* into, sf_count_t count, void* self) {
        auto& file = *static_cast<MemoryFile*>(self);
        const sf_count_t left = static_cast<sf_count_t>(file.data.size()) - file.position;
        // Limits the copy to what is left: asking for 50 bytes at position 80 of 100 gives 20, and
        // at the end 0.
        const sf_count_t taken = std::clamp<sf_count_t>(count, 0, std::max<sf_count_t>(left, 0));
        if (taken > 0) std::memcpy(into, file.data.data() + file.position, static_cast<size_t>(taken));
        file.position += taken;
        return taken;
    }
    // Takes no bytes, as memory is opened for reading only.
    static sf_count_t writeFrom(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t tell(void* self) { return static_cast<MemoryFile*>(self)->position; }
};

std::string SoundFile::pathOfFileURL(const std::string& url) {
    constexpr std::string_view scheme = "file://";
    return url.starts_with(scheme) ? url.substr(scheme.size()) : url;
}

// The body runs before the members are destroyed, so memory_ still exists while libsndfile closes
// a handle that reads from it.
SoundFile::~SoundFile() { (void)close(); }

// Takes the file over and hands it back only if the header passes; otherwise it is destroyed here,
// which closes the handle.
std::unique_ptr<SoundFile> SoundFile::checked(std::unique_ptr<SoundFile> file, Error* error) {
    SF_INFO info{};
    if (sf_command(file->handle_, SFC_GET_CURRENT_SF_INFO, &info, sizeof info) != 0) {
        fail(error, kErrorUnsupported, "no header");
        return nullptr;
    }
    // The mask drops the sample encoding and byte order and leaves the container. WAVEX is
    // accepted too and is reported as wav below.
    const int container = info.format & SF_FORMAT_TYPEMASK;
    const bool known = container == SF_FORMAT_CAF || container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX;
    if (!known || info.samplerate < 1 || info.samplerate > kMaxSampleRate || info.channels < 1 ||
        info.channels > kMaxChannels || info.frames < 0) {
        fail(error, kErrorUnsupported, "not a CAF or WAV sound of a usable rate and channel count");
        return nullptr;
    }
    file->sampleRate_ = info.samplerate;
    file->channels_ = info.channels;
    file->frames_ = info.frames;
    file->container_ = container == SF_FORMAT_CAF ? Container::caf : Container::wav;
    return file;
}

std::unique_ptr<SoundFile> SoundFile::openForReading(const std::string& path, Error* error) {
    std::unique_ptr<SoundFile> file(new SoundFile);
    // libsndfile expects a zeroed format when opening for reading, since it fills in the structure
    // from the header.
    SF_INFO info{};
    file->handle_ = sf_open(path.c_str(), SFM_READ, &info);
    if (!file->handle_) {
        // With no handle to ask, a null argument gets the message of the last failed open.
        fail(error, kErrorCannotOpen, sf_strerror(nullptr));
        return nullptr;
    }
    return checked(std::move(file), error);
}

std::unique_ptr<SoundFile> SoundFile::openForReading(const Bytes& data, Error* error) {
    std::unique_ptr<SoundFile> file(new SoundFile);
    // libsndfile keeps the raw pointer passed below. The bytes live on the heap, so that pointer
    // stays valid when the SoundFile's unique_ptr is moved.
    file->memory_ = std::make_unique<MemoryFile>();
    file->memory_->data = data;
    SF_VIRTUAL_IO io{&MemoryFile::length, &MemoryFile::seekTo, &MemoryFile::readInto, &MemoryFile::writeFrom,
                     &MemoryFile::tell};
    SF_INFO info{};
    file->handle_ = sf_open_virtual(&io, SFM_READ, &info, file->memory_.get());
    if (!file->handle_) {
        fail(error, kErrorCannotOpen, sf_strerror(nullptr));
        return nullptr;
    }
    return checked(std::move(file), error);
}

std::unique_ptr<SoundFile> SoundFile::create(const std::string& path, const Format& format, Error* error) {
    std::unique_ptr<SoundFile> file(new SoundFile);
    SF_INFO info{};
    info.samplerate = format.sampleRate;
    info.channels = format.channels;
    info.format = formatOf(format);
    // Checked before sf_open, which empties an existing file, so a format that cannot be written
    // leaves the file at `path` untouched.
    if (!sf_format_check(&info)) {
        fail(error, kErrorUnsupported, "format not writable");
        return nullptr;
    }
    file->handle_ = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file->handle_) {
        fail(error, kErrorCannotOpen, sf_strerror(nullptr));
        return nullptr;
    }
    file->sampleRate_ = format.sampleRate;
    file->channels_ = format.channels;
    file->container_ = format.container;
    return file;
}

int64_t SoundFile::read(int16_t* samples, int64_t frames) {
    if (!handle_ || frames <= 0) return 0;
    // Counts frames, not values: 100 frames of stereo fill 200 samples, so the buffer must hold
    // `frames` times channels().
    return sf_readf_short(handle_, samples, frames);
}

int64_t SoundFile::write(const int16_t* samples, int64_t frames) {
    if (!handle_ || frames <= 0) return 0;
    const sf_count_t written = sf_writef_short(handle_, samples, frames);
    // A created file starts at 0 frames, and frames() and duration() follow what libsndfile took,
    // not what was asked for.
    if (written > 0) frames_ += written;
    return written;
}

bool SoundFile::seek(int64_t frame) { return handle_ && sf_seek(handle_, frame, SEEK_SET) == frame; }

void SoundFile::flush() {
    if (handle_) sf_command(handle_, SFC_UPDATE_HEADER_NOW, nullptr, 0);
}

bool SoundFile::close(Error* error) {
    if (!handle_) return true;
    const int result = sf_close(handle_);
    // sf_close releases the handle even when it reports an error, so it is cleared before the
    // result is looked at. A second close then returns true without doing anything.
    handle_ = nullptr;
    if (result != 0) {
        fail(error, kErrorWrite, sf_error_number(result));
        return false;
    }
    return true;
}

}  // namespace pf
