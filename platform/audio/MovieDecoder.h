#pragma once
// One movie file decoded by FFmpeg (FfmpegLibrary) on a thread of its own ("movie-decoder"): its
// pictures, turned to the screen's pixels (premultiplied ARGB32) at the movie's own size, and its
// sound, as 16-bit stereo at the movie's own rate, each queued with its time. The decoder stays a
// little ahead (a few pictures, a second of sound) and then waits; taking pictures and sound, a
// seek and the destructor wake it. The main thread never waits for it: it only takes what is
// queued under a short lock.
//
//   open (decoding from the start) ─ pictureDue(t) … ─ seek(t): the queues emptied, decoding
//   again from the key picture before t, what is over before t dropped ─ the file's end: ended()
//   once every picture was taken ─ the destructor stops and joins the thread.
//
// The owner's thread (the main thread): open, pictureDue, seek, ended, the destructor. SDL's
// audio thread: pull and exhausted (the sound's Source).

#include "platform/audio/AudioOutput.h"
#include "platform/foundation/Types.h"
#include "platform/graphics/BitmapPool.h"
#include "platform/graphics/Image.h"
#include "platform/time/Thread.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;
struct SwsContext;

namespace pf {

struct FfmpegLibrary;

class MovieDecoder : public AudioOutput::Source {
public:
    static constexpr const char* kErrorDomain = "MovieDecoderErrorDomain";
    static constexpr int kSoundChannels = 2;

    struct Picture {
        double time = 0;  // seconds from the movie's start
        Image image;
    };

    // Nothing (with why) when FFmpeg is missing or the file holds no picture it can decode.
    static std::unique_ptr<MovieDecoder> open(const std::string& path, Error* error = nullptr);
    ~MovieDecoder() override;
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    double duration() const { return duration_; }
    bool hasSound() const { return audio_ != nullptr; }
    // No sound is queued from now on (nothing plays it): the pictures alone set the pace.
    void leaveSoundOut();
    int soundRate() const { return soundRate_; }

    // The newest queued picture whose time has come (older ones are dropped); nothing when no
    // new picture is due yet.
    std::optional<Picture> pictureDue(double time);
    // The next queued picture, whatever its time (what a paused player shows after a seek).
    std::optional<Picture> nextPicture();
    void seek(double time);
    // The file's end was decoded and every picture taken.
    bool ended() const;

    int64_t pull(int16_t* samples, int64_t frames) override;
    bool exhausted() const override;

private:
    explicit MovieDecoder(const FfmpegLibrary& av) : av_(av) {}
    bool openFile(const std::string& path, Error* error);
    AVCodecContext* openStream(int stream) const;
    void decodeUntilStopped(std::stop_token stop);
    // One packet read and decoded; false at the file's end.
    bool decodeNextPacket();
    void drainDecoder(AVCodecContext* codec);
    void receiveFrames(AVCodecContext* codec);
    void queuePicture(const AVFrame& frame);
    void queueSound(const AVFrame& frame);
    double frameTime(const AVFrame& frame, int stream) const;
    bool full() const;  // lock_ held

    const FfmpegLibrary& av_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    int videoStream_ = -1;
    int audioStream_ = -1;
    double duration_ = 0;
    double pictureSpan_ = 0;  // one picture's time on screen, when the stream says
    int soundRate_ = 0;
    // The decoding thread's alone.
    SwsContext* scaler_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    std::vector<int16_t> resampled_;
    std::shared_ptr<BitmapPool> bitmaps_;  // the pictures' pixels, used again once shown
    double skipBefore_ = 0;

    mutable std::mutex lock_;
    std::condition_variable_any wake_;
    std::deque<Picture> pictures_;     // guarded by lock_
    std::deque<int16_t> sound_;        // guarded by lock_: interleaved stereo
    std::optional<double> seekTo_;     // guarded by lock_
    bool endOfFile_ = false;           // guarded by lock_
    bool soundLeftOut_ = false;        // guarded by lock_
    Thread thread_{"movie-decoder"};
};

}  // namespace pf
