#pragma once
// The application-wide modal overlay around long server work: a clear full-screen layer that
// takes every touch (activityBack), a dimming layer that swallows them (activityTransit), the
// dark panel with spinner, title and progress bar (activity), and on request a close button
// on the panel's top-right corner that sets the process-wide cancel flag.
//
// Counted: the first show fixes the title and shows the layers; nested shows only count;
// the layers go when the count is back at 0. While shown it holds new alerts back
// (AlertQueue); alerts already up stay above it. A hide at 0 does nothing (the count never drops
// below 0). While a command is set as the current one, a 0.25 s timer copies its progress
// into the panel ("42.50% title").
//
//   hidden (count 0) ──show──▶ shown (count ≥ 1, title of the first show) ──last hide──▶ hidden
//
// Main thread only, like the views and the timer it owns.

#include "platform/foundation/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class Button;
class Timer;
class View;
class Window;
}  // namespace pf

namespace qv {

class CloudServiceCommand;
class QVActivityLabel;
class UITouchesImageView;

class ActivityOverlay {
public:
    static constexpr double kProgressTickSeconds = 0.25;
    // How long the last hide leaves a filled bar visible: the layers go on a timer of the main
    // loop, not in a nested turn (hide is reached from notification handlers and callbacks).
    static constexpr double kFilledBarPauseSeconds = 0.35;
    static constexpr double kCloseButtonSide = 50;
    static constexpr const char* kCloseButtonImage = "btn_camera_close.png";

    // Builds the layers, hidden, from the main screen's size.
    ActivityOverlay();
    ~ActivityOverlay();
    ActivityOverlay(const ActivityOverlay&) = delete;
    ActivityOverlay& operator=(const ActivityOverlay&) = delete;

    // Adds the outermost layer to the window (start-up does it once).
    void addTo(pf::Window& window);

    // showActivitor: the title (a localised text) of the first level, one more level.
    void show(const std::string& title);
    // Puts the close button on the panel's top-right corner.
    void placeCloseButton();
    // One level less; the last level hides the layers, stops the timer and forgets the title,
    // kFilledBarPauseSeconds later when the bar is filled (a show meanwhile ends that pause).
    void hide();
    // The panel's bar (pinned to 0…1 by the bar).
    void setProgress(double progress);

    void setCurrentCmd(std::shared_ptr<CloudServiceCommand> command);
    void startTimer();
    // Stops the timer, forgets the current command and empties the bar.
    void stopTimer();
    // One timer tick: the current command's progress into the bar and the title.
    void changePercent();
    // The close button's action: sets the cancel flag; the overlay stays.
    static void doCancel();

    int64_t activityCount() const { return activityCount_; }
    const std::optional<std::string>& activityTitle() const { return activityTitle_; }
    bool isShown() const;
    bool isTimerRunning() const { return refreshTimer_ != nullptr; }
    // The title of every first-level show, in order (what a person saw).
    const std::vector<std::string>& shownTitles() const { return shownTitles_; }

    const std::shared_ptr<pf::View>& activityBack() const { return activityBack_; }
    const std::shared_ptr<UITouchesImageView>& activityTransit() const { return activityTransit_; }
    const std::shared_ptr<QVActivityLabel>& activity() const { return activity_; }
    const std::shared_ptr<pf::Button>& closeButton() const { return closeButton_; }

private:
    void bringToFront();
    void centrePanel();
    void closeLayers();
    bool closeButtonPlaced() const;

    std::shared_ptr<pf::View> activityBack_;
    std::shared_ptr<UITouchesImageView> activityTransit_;
    std::shared_ptr<QVActivityLabel> activity_;
    std::shared_ptr<pf::Button> closeButton_;
    std::optional<std::string> activityTitle_;
    int64_t activityCount_ = 0;
    std::shared_ptr<CloudServiceCommand> currentCmd_;
    std::shared_ptr<pf::Timer> refreshTimer_;
    std::shared_ptr<pf::Timer> closeTimer_;  // the filled bar's pause after the last hide
    std::vector<std::string> shownTitles_;
};

}  // namespace qv
