#pragma once
// The audio player's controls and their driver: play and pause, rewind and fast forward while
// held (1.0 s every 0.2 s), the volume and position sliders, the position and length labels, and
// the platform audio player of the file.
//
//   Idle (position 0) ─ play ─▶ Playing (position shown every 0.01 s) ─ play ─▶ Paused
//   Paused ─ play ─▶ Playing again from 0 (play always starts from the beginning)
//   the end ─▶ Idle at "0:00"; headphones unplugged (route change reason 2) ─▶ Paused
//
// Playing that moves back from beyond 60 % to before 40 % of the length (a step back or a drag)
// is taken for the platform's loop back to the start and stops. The last position shown is the
// controller's own and starts again at 0 with each play.
//
// Main thread only; the route change, posted on any thread, is looked at on the main queue bound
// to a weak pointer.

#include "platform/audio/AudioPlayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"

#include <limits>
#include <memory>

namespace pf {
class Button;
class ImageView;
class Label;
class Slider;
class Timer;
}  // namespace pf

namespace qv {

class sonvikController : public pf::AudioPlayerDelegate, public std::enable_shared_from_this<sonvikController> {
public:
    static constexpr double kStepSeconds = 1.0;
    static constexpr double kStepInterval = 0.2;
    static constexpr double kPositionInterval = 0.01;
    static constexpr const char* kPlayImage = "ic_voicememo_play";
    static constexpr const char* kPauseImage = "ic_voicememo_pause";

    ~sonvikController() override;

    // ---- the controls (the screen builds them, then calls awakeFromNib)
    std::shared_ptr<pf::Label> fileName;
    std::shared_ptr<pf::Button> playButton;
    std::shared_ptr<pf::Button> ffwButton;
    std::shared_ptr<pf::Button> rewButton;
    std::shared_ptr<pf::Slider> volumeSlider;
    std::shared_ptr<pf::Slider> progressBar;
    std::shared_ptr<pf::Label> currentTime;
    std::shared_ptr<pf::Label> duration;
    std::shared_ptr<pf::ImageView> leftvoice;
    std::shared_ptr<pf::ImageView> rightvoice;
    std::shared_ptr<pf::AudioPlayer> player;

    // Wires the controls' actions, sets their pictures and observes the route changes.
    void awakeFromNib();

    void updateCurrentTimeForPlayer(pf::AudioPlayer* shown);
    void updateCurrentTime();
    void updateViewForPlayerState(pf::AudioPlayer* shown);
    void updateViewForPlayerInfo(pf::AudioPlayer* shown);
    void play();
    void pausePlaybackForPlayer(pf::AudioPlayer* shown);
    void startPlaybackForPlayer(pf::AudioPlayer* shown);
    void stopPlayback();

    // ---- actions
    void playButtonPressed();
    void rewButtonPressed();
    void rewButtonReleased();
    void ffwButtonPressed();
    void ffwButtonReleased();
    void volumeSliderMoved();
    void progressSliderMoved();
    // A route change: the headphones gone (reason 2, they were the first output) pause.
    void routeChanged(int64_t reason, const std::string& previousFirstOutput);

    void audioPlayerDidFinishPlaying(pf::AudioPlayer& finished, bool successfully) override;

    bool hasUpdateTimer() const { return updateTimer_ != nullptr; }
    bool isStepping() const { return rewTimer_ != nullptr || ffwTimer_ != nullptr; }
    double lastPosition() const { return lastPosition_; }

private:
    std::weak_ptr<sonvikController> weakSelf() { return weak_from_this(); }
    // A repeating step of `seconds` every 0.2 s, the first 0.2 s after the press.
    std::shared_ptr<pf::Timer> stepTimer(double seconds);
    static void invalidate(std::shared_ptr<pf::Timer>& timer);

    pf::Image playBtnBG_;
    pf::Image pauseBtnBG_;
    std::shared_ptr<pf::Timer> updateTimer_;
    std::shared_ptr<pf::Timer> rewTimer_;
    std::shared_ptr<pf::Timer> ffwTimer_;
    double lastPosition_ = std::numeric_limits<double>::min();
    pf::ObserverToken routeObserver_{};
    bool observing_ = false;
};

}  // namespace qv
