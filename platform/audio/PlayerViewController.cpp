#include "platform/audio/PlayerViewController.h"

#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/FileUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MoviePlayer.h"
#include "platform/ui/Screen.h"

namespace pf {

namespace {

constexpr double kMargin = 16;
constexpr double kCloseTop = 28;
constexpr double kButtonWidth = 120;
constexpr double kButtonHeight = 44;

std::string fileNameOf(const std::string& url) {
    const std::string last = FileUtil::lastComponent(url);
    return percentDecode(last).value_or(last);
}

}  // namespace

PlayerViewController::~PlayerViewController() {
    if (player_) player_->setChangeHandler({});
}

void PlayerViewController::setPlayer(std::shared_ptr<MoviePlayer> player) {
    if (player_) player_->setChangeHandler({});
    player_ = std::move(player);
    if (player_) {
        player_->setChangeHandler([this] { showState(); });
    }
    showState();
}

void PlayerViewController::loadView() {
    const Rect bounds = Screen::main().bounds();
    auto root = std::make_shared<View>(bounds);
    root->setBackgroundColor(Color::black());
    std::weak_ptr<PlayerViewController> weak = std::static_pointer_cast<PlayerViewController>(shared_from_this());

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
    setView(root);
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
    fileName_->setText(player_ ? fileNameOf(player_->url()) : std::string());
    const char* title = player_ && player_->isPlaying() ? kPauseLabel : kPlayLabel;
    playButton_->setTitle(title);
    playButton_->setAccessibilityLabel(title);
}

}  // namespace pf
