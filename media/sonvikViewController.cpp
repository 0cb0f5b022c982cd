/*
 * Builds the player screen in code, hands its controls to a sonvikController and ties playback and
 * the local file to the screen's life. loadView creates and wires the controls and only then opens
 * the file; viewDidLoad and viewWillAppear adjust positions afterwards. Disappearing stops
 * playback, and the destructor passes the file on for clean-up, so whatever keeps the screen alive
 * also delays that clean-up.
 */
#include "media/sonvikViewController.h"

#include "common/QVCommon.h"
#include "media/BackBarButton.h"
#include "media/PlayedFileCleanup.h"
#include "media/sonvikController.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toolbar.h"

namespace qv {

namespace {

constexpr double kSide = 20;
constexpr double kNameTop = 16;
constexpr double kNameHeight = 30;
constexpr double kProgressTop = 70;
constexpr double kTimeTop = 106;
constexpr double kTimeWidth = 64;
constexpr double kTimeHeight = 20;
constexpr double kVolumeTop = 180;
constexpr double kVoiceSide = 22;
constexpr double kSliderHeight = 30;
constexpr double kLowerUnder = 150;
constexpr double kSlidersDown = 16;
constexpr double kLabelsDown = 22;
constexpr double kPlaySide = 44;
constexpr double kStepWidth = 56;

void moveDown(const std::shared_ptr<pf::View>& view, double points) {
    pf::Rect frame = view->frame();
    frame.origin.y += points;
    view->setFrame(frame);
}

std::shared_ptr<pf::Label> whiteLabel(pf::Rect frame, pf::TextAlignment alignment) {
    auto label = std::make_shared<pf::Label>(frame);
    label->setTextColor(pf::Color::white());
    label->setTextAlignment(alignment);
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

std::shared_ptr<pf::Button> stepButton(const char* title, const char* label) {
    auto button = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(0, 0, kStepWidth, kPlaySide));
    button->setTitle(title);
    button->setTitleColor(pf::Color::white());
    button->setAccessibilityLabel(label);
    return button;
}

}  // namespace

sonvikViewController::sonvikViewController(std::string displayName, std::string recordFilePath, bool isOffline)
    : displayName_(std::move(displayName)), recordFilePath_(std::move(recordFilePath)), isOffline_(isOffline) {
    setTitle(pf::localized("AudioPlayer_default_text"));
}

sonvikViewController::~sonvikViewController() {
    displayName_.clear();
    // Needs the path, so it comes before the clearing below. It runs even if the view was never
    // loaded or nothing was played.
    PlayedFileCleanup::afterPlaying(recordFilePath_, isOffline_);
    recordFilePath_.clear();
}

void sonvikViewController::loadView() {
    QVViewController::loadView();
    loadInterface();
    view()->setBackgroundColor(pf::Color::black());
    if (!controller_) return;
    controller_->fileName->setText(displayName_);
    // A file that does not open leaves the player empty: play then does nothing.
    controller_->player = pf::AudioPlayer::createWithContentsOfURL("file://" + recordFilePath_);
    controller_->duration->setText(pf::localized("record_default_time2"));
}

// The order matters: the controls and buttons first, then addToolbar, which takes the three
// buttons, then awakeFromNib, which uses the controls without null checks.
void sonvikViewController::loadInterface() {
    const pf::Rect bounds = view()->bounds();
    const double width = bounds.width();
    controller_ = std::make_shared<sonvikController>();
    auto& c = *controller_;
    // Starts at y 56, where its 30 points would reach over the position slider at 70;
    // lowerControlsOnce puts it at 16 when the screen appears.
    c.fileName = whiteLabel(pf::Rect(kSide, kNameTop + 40, width - 2 * kSide, kNameHeight), pf::TextAlignment::Center);
    c.progressBar = std::make_shared<pf::Slider>(pf::Rect(kSide, kProgressTop, width - 2 * kSide, kSliderHeight));
    c.currentTime = whiteLabel(pf::Rect(kSide, kTimeTop, kTimeWidth, kTimeHeight), pf::TextAlignment::Left);
    c.currentTime->setAccessibilityLabel("currentTime");
    c.duration = whiteLabel(pf::Rect(width - kSide - kTimeWidth, kTimeTop, kTimeWidth, kTimeHeight), pf::TextAlignment::Right);
    c.duration->setAccessibilityLabel("duration");
    // Four points below the slider's top, so the 22-point picture and the 30-point slider share a
    // middle: 184 + 11 and 180 + 15 are both 195.
    c.leftvoice = std::make_shared<pf::ImageView>(pf::Rect(kSide, kVolumeTop + 4, kVoiceSide, kVoiceSide));
    c.leftvoice->setImage(pf::Image::named("voice_volume_low"));
    c.rightvoice = std::make_shared<pf::ImageView>(pf::Rect(width - kSide - kVoiceSide, kVolumeTop + 4, kVoiceSide, kVoiceSide));
    c.rightvoice->setImage(pf::Image::named("voice_volume_high"));
    // Leaves 8 points to each picture. On a width of 375 it starts at 20 + 22 + 8 = 50 and is 275
    // wide, ending at 325, with the right picture at 333.
    c.volumeSlider = std::make_shared<pf::Slider>(
        pf::Rect(kSide + kVoiceSide + 8, kVolumeTop, width - 2 * (kSide + kVoiceSide + 8), kSliderHeight));
    c.volumeSlider->setValue(1);  // full, as a new player's volume is, until play shows the player's own
    for (const std::shared_ptr<pf::View>& control :
         std::initializer_list<std::shared_ptr<pf::View>>{c.fileName, c.progressBar, c.currentTime, c.duration, c.leftvoice,
                                                           c.volumeSlider, c.rightvoice}) {
        view()->addSubview(control);
    }
    c.playButton = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(0, 0, kPlaySide, kPlaySide));
    c.rewButton = stepButton("◀◀", "rewButton");
    c.ffwButton = stepButton("▶▶", "ffwButton");
    addToolbar(width, bounds.height());
    c.awakeFromNib();
    // shared_from_this needs a shared pointer to own the screen by the time the view loads. The
    // button belongs to the screen, so a strong capture could keep the screen alive and hold back
    // the file clean-up.
    const std::weak_ptr<sonvikViewController> weak = std::static_pointer_cast<sonvikViewController>(shared_from_this());
    navigationItem().setLeftBarButtonItem(BackBarButton::make([weak] {
        if (auto screen = weak.lock()) screen->popView();
    }));
}

void sonvikViewController::addToolbar(double width, double height) {
    // Placed at the bottom edge; the flexible top margin and width keep it there when the view
    // changes size.
    toolbar_ = std::make_shared<pf::Toolbar>(pf::Rect(0, height - pf::Toolbar::kHeight, width, pf::Toolbar::kHeight));
    toolbar_->setAutoresizingMask(pf::AutoresizingFlexibleTopMargin | pf::AutoresizingFlexibleWidth);
    toolbar_->setBackgroundColor(pf::Color(0.11, 0.11, 0.12));
    auto item = [](const std::shared_ptr<pf::Button>& button) { return std::make_shared<pf::BarButtonItem>(button); };
    toolbar_->setItems({pf::BarButtonItem::flexibleSpace(), item(controller_->rewButton), pf::BarButtonItem::fixedSpace(24),
                        item(controller_->playButton), pf::BarButtonItem::fixedSpace(24), item(controller_->ffwButton),
                        pf::BarButtonItem::flexibleSpace()});
    view()->addSubview(toolbar_);
}

void sonvikViewController::viewDidLoad() {
    QVViewController::viewDidLoad();
    if (!QVCommon::isIphoneXOverScreenSize() || !toolbar_) return;
    // Above the home area of the taller screens.
    pf::Rect frame = toolbar_->frame();
    // Relative to the present place, so each run lifts the bar further; it belongs in this
    // once-per-load step, not in viewWillAppear.
    frame.origin.y -= kToolbarLiftOnTallScreens;
    toolbar_->setFrame(frame);
    toolbar_->setNeedsLayout();
}

void sonvikViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    if (controller_) lowerControlsOnce();
}

// Runs at every appearance, but only the name is placed each time, as setting a fixed position can
// be repeated.
void sonvikViewController::lowerControlsOnce() {
    auto& c = *controller_;
    pf::Rect name = c.fileName->frame();
    name.origin.y = kNameTop;
    c.fileName->setFrame(name);
    // As built, the position label lies at 106, under 150, so the first appearance moves it to
    // 128. That is still under 150, so the flag, not the limit, prevents a second move.
    if (lowered_ || c.currentTime->frame().origin.y >= kLowerUnder) return;
    lowered_ = true;
    // The sliders go from 70 to 86 and from 180 to 196, the times from 106 to 128 and the volume
    // pictures from 184 to 206.
    moveDown(c.progressBar, kSlidersDown);
    moveDown(c.volumeSlider, kSlidersDown);
    for (const std::shared_ptr<pf::View>& label :
         std::initializer_list<std::shared_ptr<pf::View>>{c.currentTime, c.duration, c.leftvoice, c.rightvoice}) {
        moveDown(label, kLabelsDown);
    }
}

void sonvikViewController::viewWillDisappear(bool animated) {
    // Stopping also sets the position back to 0, so a screen that appears again does not resume
    // where it was.
    if (controller_) controller_->stopPlayback();
    QVViewController::viewWillDisappear(animated);
}

void sonvikViewController::popView() {
    if (const auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

}  // namespace qv
