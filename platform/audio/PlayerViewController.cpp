/*
 * Puts a movie player's controls on a full-screen view and keeps them in step with the player,
 * which holds the playing state. A tap goes to the player; its change handler then runs showState,
 * which sets the button title and starts or pauses the playback. The playback sends pictures back
 * through showPicture, which also moves the slider, and at the end it pauses the player, so the
 * same route updates the controls. The playback needs the views that loadView makes, so it is
 * opened only once they exist.
 */
#include "platform/audio/PlayerViewController.h"

#include "platform/audio/MoviePlayback.h"
#include "platform/audio/SoundFile.h"
#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/FileUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MoviePlayer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"

namespace pf {

namespace {

constexpr double kMargin = 16;
constexpr double kCloseTop = 28;
constexpr double kButtonWidth = 120;
constexpr double kButtonHeight = 44;
constexpr double kSliderHeight = 30;

std::string fileNameOf(const std::string& url) {
    const std::string last = FileUtil::lastComponent(url);
    return percentDecode(last).value_or(last);
}

}  // namespace

PlayerViewController::PlayerViewController() = default;

PlayerViewController::~PlayerViewController() {
    // The handler captures a plain `this`, and the player is shared and may outlive the screen, so
    // it has to be taken off here.
    if (player_) player_->setChangeHandler({});
}

void PlayerViewController::setPlayer(std::shared_ptr<MoviePlayer> player) {
    // Without this the previous player would go on calling showState on a screen that now follows
    // another one.
    if (player_) player_->setChangeHandler({});
    player_ = std::move(player);
    playback_.reset();
    if (player_) {
        player_->setChangeHandler([this] { showState(); });
    }
    // Before the view is loaded there is no slider or label to set up; loadView opens the playback
    // itself in that case.
    if (isViewLoaded()) openPlayback();
    showState();
}

void PlayerViewController::openPlayback() {
    playback_.reset();
    if (!player_ || !MoviePlayback::picturesAllowed()) return;
    // Plain `this` is enough in these callbacks: the playback belongs to this screen and is
    // destroyed with it.
    playback_ = MoviePlayback::open(SoundFile::pathOfFileURL(player_->url()), [this](const Image& shown) { showPicture(shown); });
    if (!playback_) return;
    playback_->setEndHandler([this] {
        // Pausing the player, not the playback, keeps the player's state right and lets showState
        // turn the button back to "Play".
        if (player_) player_->pause();
    });
    // The slider works in seconds, so its value goes to seek, and currentTime goes to it, without
    // conversion.
    seekSlider_->setMaximumValue(playback_->duration());
    // The picture fills the middle: the name goes to the top, the controls to the bottom.
    const Rect bounds = view()->bounds();
    fileName_->setFrame(Rect(kMargin, kCloseTop + 40, bounds.width() - 2 * kMargin, 30));
    // In a view 800 high the button spans 682 to 726 and the slider 726 to 756, which leaves 44
    // below.
    playButton_->setFrame(Rect((bounds.width() - kButtonWidth) / 2, bounds.height() - 2 * kButtonHeight - kSliderHeight,
                               kButtonWidth, kButtonHeight));
    seekSlider_->setFrame(Rect(kMargin, bounds.height() - kButtonHeight - kSliderHeight, bounds.width() - 2 * kMargin, kSliderHeight));
}

void PlayerViewController::showPicture(const Image& shown) {
    picture_->setImage(shown);
    // While the user drags the thumb, the playback's time must not pull it back.
    if (!seekSlider_->isTracking()) seekSlider_->setValue(playback_->currentTime());
}

void PlayerViewController::loadView() {
    const Rect bounds = Screen::main().bounds();
    auto root = std::make_shared<View>(bounds);
    root->setBackgroundColor(Color::black());
    // The buttons are held by views that this screen holds, so a strong pointer in their actions
    // would be a cycle. shared_from_this also requires that a shared_ptr already owns the screen.
    std::weak_ptr<PlayerViewController> weak = std::static_pointer_cast<PlayerViewController>(shared_from_this());

    picture_ = std::make_shared<ImageView>(bounds);
    picture_->setContentMode(ContentMode::ScaleAspectFit);
    // Added first, so the controls added later lie over the picture.
    root->addSubview(picture_);

    auto close = std::make_shared<Button>(ButtonType::System, Rect(kMargin, kCloseTop, 64, 32));
    close->setTitle(kCloseLabel);
    close->setTitleColor(Color::white());
    close->setAccessibilityLabel(kCloseLabel);
    close->addTarget(ControlEventTouchUpInside, [weak](Control&) {
        if (auto screen = weak.lock()) screen->close();
    });
    root->addSubview(close);

    fileName_ = std::make_shared<Label>(Rect(kMargin, bounds.height() / 2 - 60, bounds.width() - 2 * kMargin, 30));
    fileName_->setTextColor(Color::white());
    fileName_->setTextAlignment(TextAlignment::Center);
    root->addSubview(fileName_);

    playButton_ = std::make_shared<Button>(
        ButtonType::System, Rect((bounds.width() - kButtonWidth) / 2, bounds.height() / 2, kButtonWidth, kButtonHeight));
    playButton_->setTitleColor(Color::white());
    playButton_->addTarget(ControlEventTouchUpInside, [weak](Control&) {
        if (auto screen = weak.lock()) screen->togglePlaying();
    });
    root->addSubview(playButton_);

    seekSlider_ = std::make_shared<Slider>(
        Rect(kMargin, bounds.height() / 2 + kButtonHeight + kMargin, bounds.width() - 2 * kMargin, kSliderHeight));
    seekSlider_->setAccessibilityLabel("Position");
    seekSlider_->addTarget(ControlEventValueChanged, [weak](Control& slider) {
        auto screen = weak.lock();
        if (screen && screen->playback_) screen->playback_->seek(static_cast<Slider&>(slider).value());
    });
    root->addSubview(seekSlider_);
    // The view must be set before the next two calls: openPlayback reads its bounds, and showState
    // returns early while no view is loaded.
    setView(root);
    openPlayback();
    showState();
}

void PlayerViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    showState();
}

void PlayerViewController::close() {
    if (player_) player_->pause();
    if (auto presenter = presentingViewController()) {
        presenter->dismissViewControllerAnimated(true);
    } else {
        dismissViewControllerAnimated(true);
    }
}

void PlayerViewController::togglePlaying() {
    if (!player_) return;
    if (player_->isPlaying()) {
        player_->pause();
    } else {
        player_->play();
    }
}

void PlayerViewController::showState() {
    if (!isViewLoaded()) return;
    std::string shownName;
    if (player_) shownName = player_->displayName().empty() ? fileNameOf(player_->url()) : player_->displayName();
    fileName_->setText(shownName);
    const bool playing = player_ && player_->isPlaying();
    // The playback is matched to the player on every call, so it may be told to play or pause when
    // it already does.
    if (playback_ && playing) playback_->play();
    if (playback_ && !playing) playback_->pause();
    seekSlider_->setHidden(!playback_);
    const char* title = playing ? kPauseLabel : kPlayLabel;
    playButton_->setTitle(title);
    playButton_->setAccessibilityLabel(title);
}

}  // namespace pf
