#pragma once
// A player of one local movie or sound file, named by its file URL ("file:///…"). There is no
// sound or picture here: play() is recorded, so that a test or a script sees that playing
// started and how often.
//
// Main thread only.

#include <string>

namespace pf {

class MoviePlayer {
public:
    explicit MoviePlayer(std::string fileURL) : url_(std::move(fileURL)) {}

    // The file URL of a local path.
    static std::string fileURLWithPath(const std::string& path) { return "file://" + path; }

    const std::string& url() const { return url_; }
    void play() { ++playCount_; }
    int playCount() const { return playCount_; }
    bool isPlaying() const { return playCount_ > 0; }

private:
    std::string url_;
    int playCount_ = 0;
};

}  // namespace pf
