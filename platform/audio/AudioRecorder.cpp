#include "platform/audio/AudioRecorder.h"

#include "platform/foundation/FileUtil.h"
#include "platform/time/Clock.h"

#include <cmath>
#include <vector>

namespace pf {

namespace {

// How often the writer catches up with the clock; the stop writes the rest at once.
constexpr double kWriteInterval = 0.05;
constexpr int64_t kWriteBlockFrames = 4096;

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

std::unique_ptr<AudioRecorder> AudioRecorder::create(const std::string& fileURL, const AudioRecorderSettings& settings,
                                                     Error* error) {
    if (!writable(settings)) {
        report(error, Error{kErrorDomain, kErrorUnsupportedSettings, "settings the recorder cannot write", nullptr});
        return nullptr;
    }
    return std::unique_ptr<AudioRecorder>(new AudioRecorder(fileURL, SoundFile::pathOfFileURL(fileURL), settings));
}

AudioRecorder::AudioRecorder(std::string url, std::string path, AudioRecorderSettings settings)
    : url_(std::move(url)), path_(std::move(path)), settings_(settings) {}

AudioRecorder::~AudioRecorder() {
    if (recording_) {
        endFrame_ = framesDue();
        writer_.stop();
        recording_ = false;
    }
    if (file_) (void)file_->close();
}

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
    feed_ = Microphone::Feed::open(static_cast<int>(settings_.sampleRate), &failure);
    if (!feed_) {
        lastError_ = Error{kErrorDomain, kErrorMicrophone, failure.message, nullptr};
        report(error, *lastError_);
        return false;
    }
    lastError_.reset();
    writeError_.reset();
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
    finishFile();
    const bool successfully = !lastError_;
    if (auto delegate = delegate_.lock()) delegate->audioRecorderDidFinishRecording(*this, successfully);
}

double AudioRecorder::currentTime() const { return recording_ ? Clock::currentTime() - startTime_ : 0; }

int64_t AudioRecorder::framesDue() const {
    // Read to the millisecond: a clock of seconds since 1970 carries rounding errors far below it.
    const double milliseconds = std::round(std::max(0.0, Clock::currentTime() - startTime_) * 1000);
    return static_cast<int64_t>(std::floor(milliseconds * settings_.sampleRate / 1000));
}

void AudioRecorder::writeUntilStopped(std::stop_token stop) {
    for (;;) {
        const bool stopping = stop.stop_requested();
        // The stop sets the last frame before it asks the writer to stop.
        if (!writeUpTo(stopping ? endFrame_.load() : framesDue()) || stopping) return;
        (void)Clock::sleepFor(kWriteInterval, stop);
    }
}

bool AudioRecorder::writeUpTo(int64_t target) {
    std::vector<int16_t> block(static_cast<size_t>(kWriteBlockFrames * settings_.numberOfChannels));
    std::vector<int16_t> mono(static_cast<size_t>(kWriteBlockFrames));
    while (written_ < target) {
        const int64_t frames = std::min(kWriteBlockFrames, target - written_);
        if (settings_.numberOfChannels == 1) {
            feed_->fill(block.data(), frames);
        } else {
            // The microphone is one channel, heard on every channel of the file.
            feed_->fill(mono.data(), frames);
            for (int64_t i = 0; i < frames; ++i) {
                for (int channel = 0; channel < settings_.numberOfChannels; ++channel) {
                    block[static_cast<size_t>(i * settings_.numberOfChannels + channel)] = mono[static_cast<size_t>(i)];
                }
            }
        }
        if (file_->write(block.data(), frames) != frames) {
            writeError_ = Error{SoundFile::kErrorDomain, SoundFile::kErrorWrite, "the recording could not be written", nullptr};
            return false;
        }
        written_ += frames;
    }
    return true;
}

void AudioRecorder::finishFile() {
    lastError_ = writeError_;
    feed_.reset();
    Error closing;
    if (!file_->close(&closing) && !lastError_) lastError_ = closing;
    file_.reset();
    if (!lastError_ && !FileUtil::syncFile(path_)) {
        lastError_ = Error{SoundFile::kErrorDomain, SoundFile::kErrorWrite, "the recording could not be synced", nullptr};
    }
}

}  // namespace pf
