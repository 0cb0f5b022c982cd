#pragma once
// A movie shown and heard: its decoder (MovieDecoder), its sound through the desktop's output
// when one was chosen (AudioOutput), and its clock: the sound's frames the device has taken, or
// pf::Clock when the movie has no sound or there is no output. While playing, a repeating timer
// on the main run loop hands the picture the clock asks for to `show`; at the end the playback
// stops at the last picture and `ended` is told.
//
// Only in a run that shows a window (allowPictures), so tests and the walks keep the file-name
// player; a test of the playback itself allows it too.
//
// Main thread only.

#include "platform/audio/MovieDecoder.h"

#include <functional>
#include <memory>
#include <string>

namespace pf {

class Timer;

class MoviePlayback {
public:
    static void allowPictures(bool allowed);
    static bool picturesAllowed();

    // Nothing (with why) when pictures are not allowed or the movie cannot be decoded.
    static std::unique_ptr<MoviePlayback> open(const std::string& path, std::function<void(const Image&)> show,
                                               Error* error = nullptr);
    ~MoviePlayback();
    MoviePlayback(const MoviePlayback&) = delete;
    MoviePlayback& operator=(const MoviePlayback&) = delete;

    void setEndHandler(std::function<void()> ended) { ended_ = std::move(ended); }
    void play();
    void pause();
    // Shows the picture at `seconds` (playing on from there when playing).
    void seek(double seconds);
    bool isPlaying() const { return playing_; }
    double currentTime() const;
    double duration() const { return decoder_->duration(); }
    // Hands over the picture due now, if a new one is (the timer's work; a test calls it).
    void showDuePicture();

private:
    MoviePlayback(std::unique_ptr<MovieDecoder> decoder, std::function<void(const Image&)> show);
    double sinceStart() const;
    void startTimer();
    void stopTimer();

    std::unique_ptr<MovieDecoder> decoder_;
    std::function<void(const Image&)> show_;
    std::function<void()> ended_;
    std::unique_ptr<AudioOutput> sound_;  // pulls from decoder_
    bool playing_ = false;
    double position_ = 0;   // while paused; while playing, where the stretch began
    double startedAt_ = 0;  // pf::Clock time of the stretch's start (no sound)
    std::shared_ptr<Timer> frameTimer_;  // while playing, and after a seek until its picture shows
};

}  // namespace pf
