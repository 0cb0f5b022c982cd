#pragma once
// A player of one local movie or sound file, named by its file URL ("file:///…"). There is no
// sound or picture here: play and pause are recorded, so that a test or a script sees that
// playing started, how often, and whether it is playing now.
//
// Main thread only.

#include <functional>
#include <string>

namespace pf {

class MoviePlayer {
public:
    // `displayName`: the file's name as the person knows it, when the file lies under another
    // (a cache file's hash); empty: the URL's last component.
    explicit MoviePlayer(std::string fileURL, std::string displayName = {})
        : url_(std::move(fileURL)), displayName_(std::move(displayName)) {}

    // The file URL of a local path.
    static std::string fileURLWithPath(const std::string& path) { return "file://" + path; }

    const std::string& url() const { return url_; }
    const std::string& displayName() const { return displayName_; }
    void play() {
        ++playCount_;
        playing_ = true;
        if (changed_) changed_();
    }
    void pause() {
        playing_ = false;
        if (changed_) changed_();
    }
    // Told after every play and pause (the player screen shows the state); one at a time.
    void setChangeHandler(std::function<void()> changed) { changed_ = std::move(changed); }
    int playCount() const { return playCount_; }
    bool isPlaying() const { return playing_; }

private:
    std::string url_;
    std::string displayName_;
    int playCount_ = 0;
    bool playing_ = false;
    std::function<void()> changed_;
};

}  // namespace pf
