#pragma once
// The platform's audio player over one sound file: CAF or WAV, opened through libsndfile with its
// header checked (SoundFile); anything else gives no player. With the desktop's output chosen
// (AudioDevices) the file plays through it (AudioOutput, opened at the first play, closed by
// stop and the player's end) and the position follows the frames the device has taken. Without
// one the stand-in has no loudspeaker: the position follows pf::Clock while playing. Either way
// the end of the sound comes as a one-shot timer on the run loop of the thread that pressed play
// (on a device, set again while the device has not taken the last frame), and that timer tells
// the delegate (audioPlayerDidFinishPlaying). The stand-in may be given a sink: every stretch
// played is written, as the file's frames, to that WAV file when it ends (pause, stop, a new
// position, the end, the player's end), so a test hears what was played.
//
//   idle ─ play ─▶ playing ─ pause / stop ─▶ idle (stop also undoes prepareToPlay)
//                          └ the end (after numberOfLoops more rounds; −1: never) ─▶ idle at 0
//
// currentTime is clamped to 0…duration as the platform does; volume to 0…1.
// One thread (the main thread in the client).

#include "platform/audio/SoundFile.h"
#include "platform/foundation/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pf {

class AudioPlayer;
class Timer;

class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(AudioPlayer& player, bool successfully) = 0;
};

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
public:
    // initWithContentsOfURL:error: (a "file://" URL or a plain path) and initWithData:error:.
    static std::shared_ptr<AudioPlayer> createWithContentsOfURL(const std::string& fileURL, Error* error = nullptr);
    static std::shared_ptr<AudioPlayer> createWithData(const Bytes& data, Error* error = nullptr);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    void setDelegate(std::weak_ptr<AudioPlayerDelegate> delegate) { delegate_ = std::move(delegate); }
    double duration() const { return file_->duration(); }
    int sampleRate() const { return file_->sampleRate(); }
    int numberOfChannels() const { return file_->channels(); }

    bool prepareToPlay();
    bool isPrepared() const { return prepared_; }
    bool play();
    void pause();
    void stop();
    bool isPlaying() const { return playing_; }
    double currentTime() const;
    void setCurrentTime(double seconds);
    float volume() const { return volume_; }
    void setVolume(float volume);
    int64_t numberOfLoops() const { return loops_; }
    void setNumberOfLoops(int64_t loops) { loops_ = loops; }

    // Stretches played from now on are appended to the WAV file at `path` (made at the first one).
    void setSink(const std::string& path);

private:
    struct DeviceSound;

    explicit AudioPlayer(std::unique_ptr<SoundFile> file);
    // Seconds played since play (all rounds), and the position they make.
    double playedSinceStart() const;
    // The desktop's output, opened for this file; false when there is none.
    bool openDevice();
    void startDevice();
    void scheduleEnd();
    void endStretch();
    void finishPlaying();
    void writeToSink(double from, double seconds);

    std::unique_ptr<SoundFile> file_;
    std::weak_ptr<AudioPlayerDelegate> delegate_;
    bool prepared_ = false;
    bool playing_ = false;
    double position_ = 0;   // while idle; while playing, where the stretch began
    double startedAt_ = 0;  // pf::Clock time of the stretch's start
    float volume_ = 1;
    int64_t loops_ = 0;
    std::shared_ptr<Timer> endTimer_;
    std::optional<std::string> sinkPath_;
    std::unique_ptr<SoundFile> sink_;
    std::unique_ptr<DeviceSound> device_;  // its source reads file_ on SDL's audio thread
};

}  // namespace pf
