#pragma once
// The platform's audio recorder: records what the microphone hears into a Core Audio Format file
// of 16-bit little-endian integer linear PCM, written through libsndfile. The microphone is the
// desktop's own when one was chosen (AudioDevices) and no WAV file was (Microphone::setWavFile):
// then the file holds what the device captured, resampled to the file's rate (MicrophoneCapture),
// and a device lost while recording leaves what it captured, written and synced at once, the
// recorder still recording (adding nothing) until it is stopped, when lastError says the loss and
// the finish is unsuccessful. Otherwise it is the stand-in (Microphone), heard by the clock.
//
//   create(file URL, settings) ─ prepareToRecord (the file made, its header written)
//     ─ record ─▶ recording: a writer thread adds rate × seconds frames of pf::Clock time
//                 (the device: what it captured, every 0.05 s)
//     ─ stop   ─▶ the writer has written every frame up to the stop and is joined, the file is
//                 closed with its final sizes and synced (durable: it is the person's recording),
//                 then the delegate hears audioRecorderDidFinishRecording (false after an error)
//   record again: the file is emptied and written anew.
//
// On a virtual clock an hour of virtual time records an hour of sound. Creation and write errors
// come back from prepareToRecord and record, and a write error met while recording ends the
// recording's writing, is kept in lastError and makes the finish unsuccessful.
//
// The recorder and its delegate: one thread (the main thread in the client). The writer thread
// touches only the open file and the feed, and is joined by stop and by the destructor.

#include "platform/audio/Microphone.h"
#include "platform/audio/MicrophoneCapture.h"
#include "platform/audio/SoundFile.h"
#include "platform/foundation/Types.h"
#include "platform/time/Thread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pf {

class AudioRecorder;

class AudioRecorderDelegate {
public:
    virtual ~AudioRecorderDelegate() = default;
    virtual void audioRecorderDidFinishRecording(AudioRecorder& recorder, bool successfully) = 0;
};

struct AudioRecorderSettings {
    static constexpr uint32_t kFormatLinearPCM = 0x6c70636d;  // 'lpcm'
    uint32_t formatID = kFormatLinearPCM;
    double sampleRate = 8000;
    int numberOfChannels = 1;
    int linearPCMBitDepth = 16;
    bool linearPCMIsBigEndian = false;
    bool linearPCMIsFloat = false;
};

class AudioRecorder {
public:
    static constexpr const char* kErrorDomain = "AudioRecorderErrorDomain";
    static constexpr int64_t kErrorUnsupportedSettings = 1;
    static constexpr int64_t kErrorMicrophone = 2;
    static constexpr int64_t kErrorMicrophoneLost = 3;

    // initWithURL:settings:error: — nothing for settings the recorder cannot write
    // (only 16-bit little-endian integer linear PCM, 1 to 8 channels, 1 Hz to 384 kHz).
    static std::unique_ptr<AudioRecorder> create(const std::string& fileURL, const AudioRecorderSettings& settings,
                                                 Error* error = nullptr);
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    void setDelegate(std::weak_ptr<AudioRecorderDelegate> delegate) { delegate_ = std::move(delegate); }
    bool prepareToRecord(Error* error = nullptr);
    bool record(Error* error = nullptr);
    void stop();
    bool isRecording() const { return recording_; }
    // Seconds recorded so far (pf::Clock), 0 when not recording.
    double currentTime() const;
    // Frames in the file so far (any thread).
    int64_t framesWritten() const { return written_.load(); }

    const std::string& path() const { return path_; }
    const std::string& url() const { return url_; }
    const AudioRecorderSettings& settings() const { return settings_; }
    const std::optional<Error>& lastError() const { return lastError_; }

private:
    AudioRecorder(std::string url, std::string path, AudioRecorderSettings settings);
    int64_t framesDue() const;
    void writeUntilStopped(std::stop_token stop);
    // Frames from the feed into the file until `target` frames are written; false on a write error.
    bool writeUpTo(int64_t target);
    void captureUntilStopped(std::stop_token stop);
    // The device's frames so far (all of them once `last`); false on a write error.
    bool writeCaptured(bool last);
    bool writeFrames(const int16_t* mono, int64_t frames);
    // A lost microphone: what was written is made durable and the loss kept for the stop.
    void keepWhatWasHeard();
    void finishFile();

    std::string url_;
    std::string path_;
    AudioRecorderSettings settings_;
    std::weak_ptr<AudioRecorderDelegate> delegate_;
    std::unique_ptr<SoundFile> file_;  // the writer's alone while it runs
    std::unique_ptr<Microphone::Feed> feed_;  // the writer's alone while it runs
    std::unique_ptr<MicrophoneCapture> capture_;  // the writer's alone while it runs
    bool recording_ = false;
    double startTime_ = 0;
    std::atomic<int64_t> endFrame_{0};
    std::atomic<int64_t> written_{0};     // written by the writer alone while it runs
    std::optional<Error> writeError_;     // the writer's alone while it runs
    std::optional<Error> lastError_;
    Thread writer_{"audio-recorder"};
};

}  // namespace pf
