/*
 * Drives a platform audio player from buttons, sliders and a route observer, and mirrors its state
 * back into the labels and pictures. Starting, pausing and stopping end in
 * updateViewForPlayerState, which swaps the play picture and renews the position timer. That
 * timer, the step timers and the position slider go through updateCurrentTimeForPlayer, which
 * compares with the last position shown. The callbacks hold weak pointers, so a shared pointer
 * must own the controller before awakeFromNib, or no action would find it.
 */
#include "media/sonvikController.h"

#include "platform/audio/AudioSession.h"
#include "platform/foundation/Format.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

#include <cmath>

namespace qv {

namespace {

constexpr double kLoopBackBefore = 0.4;
constexpr double kLoopBackFrom = 0.6;

// "m:ss" of whole seconds.
std::string minutesAndSeconds(double seconds) {
    // Cuts the fraction off: 125.9 gives 125, shown as "2:05". Minutes run past 59, so 3600 gives
    // "60:00".
    const auto whole = static_cast<long>(seconds);
    return pf::format("%ld:%02ld", whole / 60, whole % 60);
}

}  // namespace

sonvikController::~sonvikController() {
    if (observing_) pf::NotificationCenter::defaultCenter().removeObserver(routeObserver_);
    invalidate(updateTimer_);
    invalidate(rewTimer_);
    invalidate(ffwTimer_);
}

void sonvikController::invalidate(std::shared_ptr<pf::Timer>& timer) {
    // Dropping the pointer alone need not stop a scheduled timer. A null one is left as it is.
    if (timer) timer->invalidate();
    timer.reset();
}

void sonvikController::awakeFromNib() {
    playBtnBG_ = pf::Image::named(kPlayImage);
    pauseBtnBG_ = pf::Image::named(kPauseImage);
    playButton->setImage(playBtnBG_);
    playButton->setAccessibilityLabel(kPlayImage);
    invalidate(updateTimer_);
    invalidate(rewTimer_);
    invalidate(ffwTimer_);
    duration->setAdjustsFontSizeToFitWidth(true);
    currentTime->setAdjustsFontSizeToFitWidth(true);
    progressBar->setMinimumValue(0);
    (void)pf::AudioSession::shared().setCategory(pf::AudioSessionCategory::playback);

    const auto weak = weakSelf();
    // The controller owns the controls, so a strong pointer in their closures would form a cycle
    // and neither would be freed.
    auto wire = [weak](const std::shared_ptr<pf::Control>& control, unsigned events, void (sonvikController::*action)()) {
        control->addTarget(events, [weak, action](pf::Control&) {
            if (auto self = weak.lock()) ((*self).*action)();
        });
    };
    // A press can end inside the button, outside it or by cancellation; leaving one out would let
    // the step timer run on.
    constexpr unsigned released = pf::ControlEventTouchUpInside | pf::ControlEventTouchUpOutside | pf::ControlEventTouchCancel;
    wire(playButton, pf::ControlEventTouchUpInside, &sonvikController::playButtonPressed);
    wire(rewButton, pf::ControlEventTouchDown, &sonvikController::rewButtonPressed);
    wire(rewButton, released, &sonvikController::rewButtonReleased);
    wire(ffwButton, pf::ControlEventTouchDown, &sonvikController::ffwButtonPressed);
    wire(ffwButton, released, &sonvikController::ffwButtonReleased);
    wire(volumeSlider, pf::ControlEventValueChanged, &sonvikController::volumeSliderMoved);
    wire(progressBar, pf::ControlEventValueChanged, &sonvikController::progressSliderMoved);

    // Posted on any thread: the details are copied there and looked at on the main queue.
    routeObserver_ = pf::NotificationCenter::defaultCenter().addObserver(
        std::string(pf::AudioSession::kRouteChangeNotification), [weak](const pf::Notification& change) {
            const int64_t reason = change.userInfo.get(std::string(pf::AudioSession::kRouteChangeReasonKey)).toInteger();
            const std::string first =
                change.userInfo.get(std::string(pf::AudioSession::kRouteChangePreviousOutputsKey)).at(0).toString();
            pf::DispatchQueue::main()->async([weak, reason, first] {
                if (auto self = weak.lock()) self->routeChanged(reason, first);
            });
        });
    observing_ = true;
}

void sonvikController::updateCurrentTimeForPlayer(pf::AudioPlayer* shown) {
    if (!shown) return;
    const double position = shown->currentTime();
    const double length = shown->duration();
    // Rewinding a short recording can meet this too: at a length of 4 s, a step from 2.5 to 1.5
    // starts above 2.4 and lands below 1.6. From 5 s up, a one-second step is too short to cross
    // the gap.
    if (shown->isPlaying() && position >= 0 && position < lastPosition_ && lastPosition_ <= length &&
        position < kLoopBackBefore * length && lastPosition_ > kLoopBackFrom * length) {
        // Stopping shows position 0 through a nested call; the return keeps the old reading from
        // overwriting it.
        stopPlayback();
        return;
    }
    currentTime->setText(minutesAndSeconds(position));
    progressBar->setValue(position);
    lastPosition_ = position;
}

void sonvikController::updateCurrentTime() { updateCurrentTimeForPlayer(player.get()); }

void sonvikController::updateViewForPlayerState(pf::AudioPlayer* shown) {
    updateCurrentTimeForPlayer(shown);
    // Cancelled on every call, so at most one position timer runs, and none once the player is
    // paused, stopped or null.
    invalidate(updateTimer_);
    const bool playing = shown && shown->isPlaying();
    playButton->setImage(playing ? pauseBtnBG_ : playBtnBG_);
    playButton->setAccessibilityLabel(playing ? kPauseImage : kPlayImage);
    if (!playing) return;
    const auto weak = weakSelf();
    updateTimer_ = pf::Timer::scheduled(kPositionInterval, true, [weak](pf::Timer&) {
        if (auto self = weak.lock()) self->updateCurrentTime();
    });
}

void sonvikController::updateViewForPlayerInfo(pf::AudioPlayer* shown) {
    if (!shown) return;
    duration->setText(minutesAndSeconds(shown->duration()));
    progressBar->setMaximumValue(shown->duration());
    volumeSlider->setValue(shown->volume());
}

// Prepares the player from the beginning but does not start it; startPlaybackForPlayer does that.
// The slider's maximum is set before a position is shown in it.
void sonvikController::play() {
    if (!player) return;
    updateViewForPlayerInfo(player.get());
    updateViewForPlayerState(player.get());
    player->setNumberOfLoops(0);
    player->setDelegate(weakSelf());
    player->setCurrentTime(0);
    lastPosition_ = 0;  // playing from the beginning: nothing went back yet
    updateViewForPlayerState(player.get());
}

void sonvikController::pausePlaybackForPlayer(pf::AudioPlayer* shown) {
    if (!shown) return;
    shown->pause();
    updateViewForPlayerState(shown);
}

void sonvikController::startPlaybackForPlayer(pf::AudioPlayer* shown) {
    if (shown && shown->play()) updateViewForPlayerState(shown);
}

void sonvikController::stopPlayback() {
    if (!player) return;
    player->stop();
    player->setCurrentTime(0);
    updateViewForPlayerState(player.get());
}

void sonvikController::playButtonPressed() {
    if (player && player->isPlaying()) {
        pausePlaybackForPlayer(player.get());
        return;
    }
    play();
    startPlaybackForPlayer(player.get());
}

// Binds the player present at the press, weakly, so the timer does not move one set later. Five
// steps a second make one second of holding move 5 s.
std::shared_ptr<pf::Timer> sonvikController::stepTimer(double seconds) {
    const auto weak = weakSelf();
    std::weak_ptr<pf::AudioPlayer> stepped = player;
    return pf::Timer::scheduled(kStepInterval, true, [weak, stepped, seconds](pf::Timer&) {
        const auto self = weak.lock();
        const auto moved = stepped.lock();
        if (!self || !moved) return;
        moved->setCurrentTime(moved->currentTime() + seconds);
        self->updateCurrentTimeForPlayer(moved.get());
    });
}

void sonvikController::rewButtonPressed() {
    // A second press without a release must not leave the first timer running beside the new one.
    invalidate(rewTimer_);
    rewTimer_ = stepTimer(-kStepSeconds);
}

void sonvikController::rewButtonReleased() { invalidate(rewTimer_); }

void sonvikController::ffwButtonPressed() {
    invalidate(ffwTimer_);
    ffwTimer_ = stepTimer(kStepSeconds);
}

void sonvikController::ffwButtonReleased() { invalidate(ffwTimer_); }

void sonvikController::volumeSliderMoved() {
    if (player) player->setVolume(static_cast<float>(volumeSlider->value()));
}

void sonvikController::progressSliderMoved() {
    if (!player) return;
    player->setCurrentTime(progressBar->value());
    updateCurrentTimeForPlayer(player.get());
}

void sonvikController::routeChanged(int64_t reason, const std::string& previousFirstOutput) {
    // Both must hold: losing a device that was not the first output, or a change for another
    // reason, pauses nothing.
    if (reason == pf::AudioSession::kReasonOldDeviceUnavailable && previousFirstOutput == pf::AudioSession::kPortHeadphones) {
        pausePlaybackForPlayer(player.get());
    }
}

// Rewinds before refreshing, so the label returns to "0:00" and the last position to 0. An
// unsuccessful end is treated the same.
void sonvikController::audioPlayerDidFinishPlaying(pf::AudioPlayer& finished, bool /*successfully*/) {
    finished.setCurrentTime(0);
    updateViewForPlayerState(&finished);
}

}  // namespace qv
