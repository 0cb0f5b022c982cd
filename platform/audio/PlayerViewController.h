#pragma once
// The platform's full-screen player screen (AVPlayerViewController) over a MoviePlayer: black,
// with its own controls: a close button ("Done") at the top left, the file's name in the
// middle, and a play and pause button below it that shows "Play" or "Pause". Close dismisses the
// screen from whatever presented it; playing and pausing go to the player, which records them.
// In a run that shows a window (MoviePlayback::allowPictures) the screen also shows the movie:
// its pictures fill the screen behind the controls, its sound plays, a slider under the play
// button seeks, and the player's play and pause drive the playback; the end pauses the player.
//
// Main thread only.

#include "platform/ui/ViewController.h"

#include <memory>

namespace pf {

class Button;
class ImageView;
class Label;
class MoviePlayback;
class MoviePlayer;
class Slider;

class PlayerViewController : public ViewController {
public:
    static constexpr const char* kCloseLabel = "Done";
    static constexpr const char* kPlayLabel = "Play";
    static constexpr const char* kPauseLabel = "Pause";

    PlayerViewController();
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
    void openPlayback();
    void showPicture(const Image& picture);

    std::shared_ptr<MoviePlayer> player_;
    std::shared_ptr<Label> fileName_;
    std::shared_ptr<Button> playButton_;
    std::shared_ptr<ImageView> picture_;
    std::shared_ptr<Slider> seekSlider_;
    std::unique_ptr<MoviePlayback> playback_;
};

}  // namespace pf
