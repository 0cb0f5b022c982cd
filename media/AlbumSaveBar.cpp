/*
 * Lays out the save bar and the sliding menu by hand in screen coordinates and forwards taps to
 * the callbacks the owner passed in. The bar is made on the first show and the same view is reused
 * later, while the menu is made anew on each opening. The menu and its switch are held from
 * showMenu until closeMenu, which hands the panel over to the animation that slides it out. The
 * Close button only calls the owner's action, so the owner has to call closeMenu in answer to it.
 */
#include "media/AlbumSaveBar.h"

#include "common/QVButton.h"
#include "common/QVCommon.h"
#include "common/QVLabel.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"

namespace qv {

namespace {

constexpr double kScreenHeightLimit = 480;
constexpr double kRowHeight = 40;
constexpr double kRowGap = 5;
constexpr double kMenuTop = 15;
constexpr double kSideMargin = 10;
const pf::Color kTint(0.298, 0.49, 0.886, 1.0);

pf::Size screenSize() { return pf::Screen::main().bounds().size; }

using Action = std::function<void()>;

// The action is moved into the button's handler; an empty one makes the tap do nothing.
void onTap(pf::Button& button, Action action) {
    button.addTarget(pf::ControlEventTouchUpInside, [action = std::move(action)](pf::Control&) {
        if (action) action();
    });
}

std::shared_ptr<QVButton> textButton(const char* titleKey, pf::Rect frame, Action action, bool red = false) {
    auto button = red ? QVButton::createNewQVButtonRed() : QVButton::createNewQVButtonDefault();
    button->setTitle(pf::localized(titleKey));
    button->setAccessibilityLabel(pf::localized(titleKey));
    button->setFrame(frame);
    onTap(*button, std::move(action));
    return button;
}

}  // namespace

AlbumSaveBar::AlbumSaveBar(Actions actions) : actions_(std::move(actions)) {}

// Dropping the pointers need not take the views off a host they were added to, so both are removed
// explicitly.
AlbumSaveBar::~AlbumSaveBar() {
    if (menu_) menu_->removeFromSuperview();
    remove();
}

void AlbumSaveBar::build() {
    const pf::Size screen = screenSize();
    double top = screen.height - kBarHeight;
    // On an 812-point-high screen the top is 740, or 700 with the lift; at 480 points it stays 408
    // whatever the second test says.
    if (screen.height > kScreenHeightLimit && QVCommon::isIphoneXOverScreenSize()) top -= kTallScreenLift;
    bar_ = std::make_shared<pf::View>(pf::Rect(0, top, screen.width, kBarHeight));
    bar_->setBackgroundColor(QVCommon::getToolBarColor());
    auto cancel = textButton("alert_cancel", {10, 18, 90, 36}, actions_.cancel);
    cancel->setTintColor(kTint);
    bar_->addSubview(cancel);
    auto menu = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(screen.width / 2 - 24, 12, 48, 48));
    menu->setImage(pf::Image::named("take_photo_menu.png"));
    menu->setAccessibilityLabel("take_photo_menu");
    onTap(*menu, actions_.showMenu);
    bar_->addSubview(menu);
    auto save = textButton("button_save_space", {screen.width - 100, 18, 90, 36}, actions_.save);
    save->setTintColor(kTint);
    bar_->addSubview(save);
}

void AlbumSaveBar::show(const std::shared_ptr<pf::View>& host) {
    // The screen size is read only here, on the first show; later shows keep that frame.
    if (!bar_) build();
    if (host) host->addSubview(bar_);
}

void AlbumSaveBar::remove() {
    if (bar_) bar_->removeFromSuperview();
}

void AlbumSaveBar::showMenu(const std::shared_ptr<pf::View>& host, bool locationOn) {
    // An earlier menu goes at once, without a slide, so two never lie over each other.
    if (menu_) menu_->removeFromSuperview();
    const pf::Size screen = screenSize();
    const double width = screen.width - 2 * kSideMargin;
    menu_ = std::make_shared<pf::View>(pf::Rect(0, screen.height, screen.width, 0));
    menu_->setBackgroundColor(QVCommon::getToolBarColor());

    auto comment = textButton("button_commit", {kSideMargin, kMenuTop, width, 0}, actions_.comment);
    // The width is fixed first and the height asked for it, as each item starts below the last: a
    // 44-point button ends at 59, so the next starts at 64.
    comment->setFrame({kSideMargin, kMenuTop, width, comment->sizeThatFits({width, 0}).height});
    menu_->addSubview(comment);
    const double sizeTop = comment->frame().maxY() + kRowGap;
    auto size = textButton("button_image_quality_space", {kSideMargin, sizeTop, width, 0}, actions_.size);
    size->setFrame({kSideMargin, sizeTop, width, size->sizeThatFits({width, 0}).height});
    menu_->addSubview(size);

    const double rowTop = size->frame().maxY() + kRowGap;
    auto row = std::make_shared<pf::View>(pf::Rect(kSideMargin, rowTop, width, kRowHeight));
    auto label = QVLabel::createNewQVLabelBlackBig();
    label->setFont(pf::Font::boldSystemFont(17));
    label->setText(pf::localized("word_store_location"));
    label->setFrame({0, 0, width - 70, kRowHeight});
    row->addSubview(label);
    switch_ = std::make_shared<pf::Switch>();
    const pf::Size switchSize = switch_->frame().size;
    switch_->setFrame({width - kSideMargin - switchSize.width, (kRowHeight - switchSize.height) / 2, switchSize.width,
                       switchSize.height});
    // Set before the handler is attached, so showing the stored state cannot call the location
    // action.
    switch_->setOn(locationOn);
    switch_->setAccessibilityLabel("word_store_location");
    auto location = actions_.location;
    switch_->addTarget(pf::ControlEventValueChanged, [location](pf::Control& control) {
        if (location) location(static_cast<pf::Switch&>(control).isOn());
    });
    row->addSubview(switch_);
    menu_->addSubview(row);

    const double closeTop = rowTop + kRowHeight + kRowGap;
    auto close = textButton("word_close", {kSideMargin, closeTop, width, 0}, actions_.closeMenu, true);
    close->setFrame({kSideMargin, closeTop, width, close->sizeThatFits({width, 0}).height});
    menu_->addSubview(close);
    const double height = close->frame().maxY() + 15;
    menu_->setFrame({0, screen.height, screen.width, height});
    if (host) host->addSubview(menu_);
    // The copy keeps this panel alive for the slide even if menu_ is replaced or cleared
    // meanwhile.
    auto panel = menu_;
    pf::Animation::animateWithDuration(kSlideSeconds, [panel, screen, height] {
        panel->setFrame({0, screen.height - height, screen.width, height});
    });
}

void AlbumSaveBar::closeMenu() {
    // Moving the pointer out empties menu_ at once: a second call returns below, and a menu opened
    // during the slide is not touched by it.
    auto panel = std::move(menu_);
    switch_.reset();
    if (!panel) return;
    const pf::Size screen = screenSize();
    const pf::Rect frame = panel->frame();
    pf::Animation::animateWithDuration(
        kSlideSeconds, [panel, screen, frame] { panel->setFrame({0, screen.height, screen.width, frame.height()}); },
        [panel](bool) { panel->removeFromSuperview(); });
}

}  // namespace qv
