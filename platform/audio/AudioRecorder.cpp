/*
 * Fills a file with sound from a writer thread, which takes one of two paths depending on the
 * source record opened. With a feed, framesDue turns elapsed clock time into a frame count and
 * writeUpTo writes up to it; with a capture, the device's own frames are taken as they come and
 * the clock only paces the rounds. Both paths end in writeFrames, which advances written_. What
 * goes wrong on the thread is put in writeError_, and finishFile moves it to lastError_ after the
 * thread has stopped, so neither needs a lock.
 */
#include "platform/audio/AudioRecorder.h"

#include "platform/audio/AudioDevices.h"
#include "platform/foundation/FileUtil.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pf {

namespace {

// How often the writer catches up with the clock; the stop writes the rest at once.
constexpr double kWriteInterval = 0.05;
// Bounds a single write, so a long jump of the clock goes out in pieces: 10000 frames due become
// 4096, 4096 and 1808.
constexpr int64_t kWriteBlockFrames = 4096;

// The rate must be whole because it is cast to int for the file and the microphone: 44100 passes,
// 22050.5 does not. A NaN rate fails the range tests.
bool writable(const AudioRecorderSettings& settings) {
    return settings.formatID == AudioRecorderSettings::kFormatLinearPCM && settings.linearPCMBitDepth == 16 &&
           !settings.linearPCMIsBigEndian && !settings.linearPCMIsFloat && settings.numberOfChannels >= 1 &&
           settings.numberOfChannels <= SoundFile::kMaxChannels && settings.sampleRate >= 1 &&
           settings.sampleRate <= SoundFile::kMaxSampleRate && settings.sampleRate == std::floor(settings.sampleRate);
}

void report(Error* error, const Error& what) {
    if (error) *error = what;
}

}  // namespace

// Checks the settings only. The file is made by prepareToRecord, so a path that cannot be written
// is reported there.
std::unique_ptr<AudioRecorder> AudioRecorder::create(const std::string& fileURL, const AudioRecorderSettings& settings,
                                                     Error* error) {
    if (!writable(settings)) {
        report(error, Error{kErrorDomain, kErrorUnsupportedSettings, "settings the recorder cannot write", nullptr});
        return nullptr;
    }
    // Plain new, because the constructor is private and std::make_unique could not reach it.
    return std::unique_ptr<AudioRecorder>(new AudioRecorder(fileURL, SoundFile::pathOfFileURL(fileURL), settings));
}

AudioRecorder::AudioRecorder(std::string url, std::string path, AudioRecorderSettings settings)
    : url_(std::move(url)), path_(std::move(path)), settings_(settings) {}

// Ends the writer in the same order as stop, but only closes the file: no sync is made and the
// delegate is not called.
AudioRecorder::~AudioRecorder() {
    if (recording_) {
        endFrame_ = framesDue();
        writer_.stop();
        recording_ = false;
    }
    if (file_) (void)file_->close();
}

// During a recording this leaves the file alone and returns true, since the writer is using it.
// Otherwise a file prepared earlier is closed before the same path is created anew.
bool AudioRecorder::prepareToRecord(Error* error) {
    if (recording_) return true;
    if (file_) (void)file_->close();
    Error failure;
    const SoundFile::Format format{SoundFile::Container::caf, static_cast<int>(settings_.sampleRate),
                                   settings_.numberOfChannels};
    file_ = SoundFile::create(path_, format, &failure);
    if (!file_) {
        lastError_ = failure;
        report(error, failure);
        return false;
    }
    return true;
}

bool AudioRecorder::record(Error* error) {
    if (recording_) return true;
    if (!file_ && !prepareToRecord(error)) return false;
    Error failure;
    const int rate = static_cast<int>(settings_.sampleRate);
    // Only one source is opened, and the writer later chooses its loop by whether capture_ is set.
    // If opening fails, file_ stays prepared and the next record goes straight to the microphone.
    if (AudioDevices::hasMicrophone() && !Microphone::wavFile()) {
        capture_ = MicrophoneCapture::open(rate, &failure);
    } else {
        feed_ = Microphone::Feed::open(rate, &failure);
    }
    if (!feed_ && !capture_) {
        lastError_ = Error{kErrorDomain, kErrorMicrophone, failure.message, nullptr};
        report(error, *lastError_);
        return false;
    }
    lastError_.reset();
    writeError_.reset();
    // All of this is set before the thread starts, because its first round already reads it;
    // startTime_ is the moment of frame 0.
    written_ = 0;
    startTime_ = Clock::currentTime();
    recording_ = true;
    (void)writer_.start([this](std::stop_token stop) { writeUntilStopped(stop); });
    return true;
}

void AudioRecorder::stop() {
    if (!recording_) return;
    endFrame_ = framesDue();
    writer_.stop();
    recording_ = false;
    // Runs after the writer has ended, since it frees the file and the source the writer was
    // using. The delegate comes last and so finds the recorder idle, with lastError settled.
    finishFile();
    const bool successfully = !lastError_;
    if (auto delegate = delegate_.lock()) delegate->audioRecorderDidFinishRecording(*this, successfully);
}

double AudioRecorder::currentTime() const { return recording_ ? Clock::currentTime() - startTime_ : 0; }

// Counts from the start each time, so rounding does not add up over the rounds. At 44100 Hz, 51 ms
// make 2249.1 frames, floored to 2249. A clock set back before the start gives 0.
int64_t AudioRecorder::framesDue() const {
    // Read to the millisecond: a clock of seconds since 1970 carries rounding errors far below it.
    const double milliseconds = std::round(std::max(0.0, Clock::currentTime() - startTime_) * 1000);
    return static_cast<int64_t>(std::floor(milliseconds * settings_.sampleRate / 1000));
}

void AudioRecorder::writeUntilStopped(std::stop_token stop) {
    if (capture_) {
        captureUntilStopped(stop);
        return;
    }
    for (;;) {
        // Read once per round: a stop that arrives after this is seen in the next round, which
        // still writes up to endFrame_. Asking again at the end of the round could leave without
        // those frames.
        const bool stopping = stop.stop_requested();
        // The stop sets the last frame before it asks the writer to stop.
        if (!writeUpTo(stopping ? endFrame_.load() : framesDue()) || stopping) return;
        (void)Clock::sleepFor(kWriteInterval, stop);
    }
}

// A target already reached writes nothing and counts as success.
bool AudioRecorder::writeUpTo(int64_t target) {
    std::vector<int16_t> mono(static_cast<size_t>(kWriteBlockFrames));
    while (written_ < target) {
        const int64_t frames = std::min(kWriteBlockFrames, target - written_);
        feed_->fill(mono.data(), frames);
        if (!writeFrames(mono.data(), frames)) return false;
    }
    return true;
}

void AudioRecorder::captureUntilStopped(std::stop_token stop) {
    for (;;) {
        const bool stopping = stop.stop_requested();
        // Read before the take, so the round that sees the loss is also the one that closes the
        // capture and takes what is left.
        const bool lost = capture_->lost();
        if (!writeCaptured(stopping || lost)) {
            capture_->close();  // nothing more is kept
            return;
        }
        if (lost) {
            keepWhatWasHeard();
            return;
        }
        if (stopping) return;
        (void)Clock::sleepFor(kWriteInterval, stop);
    }
}

void AudioRecorder::keepWhatWasHeard() {
    // The recording goes on until it is stopped, with nothing more to add: what the microphone
    // heard is made durable now, not only at the stop, which may never come.
    writeError_ = Error{kErrorDomain, kErrorMicrophoneLost, "the microphone went away while recording", nullptr};
    // Flushed first, so that frames still buffered in the process reach the file before it is
    // synced.
    file_->flush();
    // A failed sync replaces the loss as the error, and finishFile then no longer treats the file
    // as a good one.
    if (!FileUtil::syncFile(path_)) {
        writeError_ = Error{SoundFile::kErrorDomain, SoundFile::kErrorWrite, "the recording could not be synced", nullptr};
    }
}

bool AudioRecorder::writeCaptured(bool last) {
    // Closed before the take, so that this take is the final one.
    if (last) capture_->close();
    std::vector<int16_t> mono;
    capture_->take(mono);
    for (size_t done = 0; done < mono.size(); done += static_cast<size_t>(kWriteBlockFrames)) {
        const auto frames = static_cast<int64_t>(std::min(mono.size() - done, static_cast<size_t>(kWriteBlockFrames)));
        if (!writeFrames(mono.data() + done, frames)) return false;
    }
    return true;
}

// Here `frames` counts moments, not samples: for two channels the input 5, 7 is written as 5, 5,
// 7, 7. One channel goes out straight from the caller's buffer. A short write is an error and
// leaves written_ as it was.
bool AudioRecorder::writeFrames(const int16_t* mono, int64_t frames) {
    const int channels = settings_.numberOfChannels;
    std::vector<int16_t> block;
    if (channels > 1) {
        // The microphone is one channel, heard on every channel of the file.
        block.resize(static_cast<size_t>(frames * channels));
        for (int64_t i = 0; i < frames; ++i) {
            std::fill_n(block.begin() + static_cast<std::ptrdiff_t>(i * channels), channels, mono[i]);
        }
    }
    if (file_->write(channels > 1 ? block.data() : mono, frames) != frames) {
        writeError_ = Error{SoundFile::kErrorDomain, SoundFile::kErrorWrite, "the recording could not be written", nullptr};
        return false;
    }
    written_ += frames;
    return true;
}

void AudioRecorder::finishFile() {
    lastError_ = writeError_;
    feed_.reset();
    capture_.reset();
    Error closing;
    // The earlier error wins: a failure to close is kept only when the writer met none.
    if (!file_->close(&closing) && !lastError_) lastError_ = closing;
    file_.reset();
    // A lost microphone leaves a good file: it is synced all the same.
    const bool lostMicrophone = lastError_ && *lastError_ == Error{kErrorDomain, kErrorMicrophoneLost, {}, nullptr};
    // The sync follows the close, which still changes the file, so a lost microphone's file is
    // synced here a second time.
    if ((!lastError_ || lostMicrophone) && !FileUtil::syncFile(path_)) {
        lastError_ = Error{SoundFile::kErrorDomain, SoundFile::kErrorWrite, "the recording could not be synced", nullptr};
    }
}

}  // namespace pf
