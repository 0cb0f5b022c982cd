#pragma once
// The platform's full-screen player screen (AVPlayerViewController) over a MoviePlayer: black,
// with its own controls: a close button ("Done") at the top left, the file's name in the
// middle, and a play and pause button below it that shows "Play" or "Pause". Close dismisses the
// screen from whatever presented it; playing and pausing go to the player, which records them.
//
// Main thread only.

#include "platform/ui/ViewController.h"

#include <memory>

namespace pf {

class Button;
class Label;
class MoviePlayer;

class PlayerViewController : public ViewController {
public:
    static constexpr const char* kCloseLabel = "Done";
    static constexpr const char* kPlayLabel = "Play";
    static constexpr const char* kPauseLabel = "Pause";

    ~PlayerViewController() override;
    // The screen follows the player's play and pause while it holds it.
    void setPlayer(std::shared_ptr<MoviePlayer> player);
    const std::shared_ptr<MoviePlayer>& player() const { return player_; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    // The player's own controls.
    void close();
    void togglePlaying();

private:
    void showState();

    std::shared_ptr<MoviePlayer> player_;
    std::shared_ptr<Label> fileName_;
    std::shared_ptr<Button> playButton_;
};

}  // namespace pf
