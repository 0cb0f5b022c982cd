/*
 * Builds the menu's views from the screen size and the application list, and turns taps into calls
 * on the document-interaction controller. The controller is held weakly and locked on each tap;
 * when it is gone, the tap handlers fall back to close(), which dismisses the menu directly.
 * Button handlers hold the menu weakly too, since the menu owns the views that own them. loadView
 * and makeTile call shared_from_this, so the menu must already be owned by a shared_ptr when its
 * view is loaded.
 */
#include "platform/ui/OpenInMenuViewController.h"

#include "platform/foundation/Utf8.h"
#include "platform/ui/Button.h"
#include "platform/ui/DocumentInteractionController.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <array>
#include <functional>

namespace pf {

namespace {
constexpr double kMenuMargin = 8;
constexpr double kHeaderHeight = 52;
constexpr double kTileWidth = 82;
constexpr double kTileHeight = 96;
constexpr double kIconSide = 60;
constexpr double kCancelHeight = 56;
constexpr size_t kTilesPerRow = 4;
const Color kPanelColor(Rgba{0.97, 0.97, 0.97, 1}, Rgba{0.17, 0.17, 0.18, 1});
const Color kSystemBlue = Color::fromRgb255(0, 122, 255);

// The same application always gets the same colour.
Color iconColor(const std::string& name) {
    static const std::array<Color, 6> palette{Color::fromRgb255(52, 120, 246), Color::fromRgb255(52, 199, 89),
                                              Color::fromRgb255(255, 149, 0),  Color::fromRgb255(175, 82, 222),
                                              Color::fromRgb255(255, 59, 48),  Color::fromRgb255(90, 200, 250)};
    // The colour depends on the name alone, so different names may share one. std::hash promises
    // equal results for equal names only within one run of the program.
    return palette[std::hash<std::string>{}(name) % palette.size()];
}

std::string initialOf(const std::string& name) {
    if (name.empty()) return "?";
    // utf8::next moves length past the first character, so a name starting with "É" yields both of
    // its bytes; cutting after one byte would leave invalid UTF-8.
    size_t length = 0;
    utf8::next(name, length);  // a whole UTF-8 sequence
    return name.substr(0, length);
}

std::shared_ptr<Label> makeLabel(const std::string& text, Font font, Rect frame) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(std::move(font));
    label->setTextAlignment(TextAlignment::Center);
    return label;
}
}  // namespace

OpenInMenuViewController::OpenInMenuViewController(std::weak_ptr<DocumentInteractionController> controller,
                                                   std::string fileName, std::vector<OtherApplication> applications)
    : controller_(std::move(controller)), fileName_(std::move(fileName)), applications_(std::move(applications)) {
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

void OpenInMenuViewController::loadView() {
    const Rect screen = Screen::main().bounds();
    auto root = std::make_shared<View>(screen);
    setView(root);
    // A strong reference here would form a cycle (menu, root view, button, handler, menu) and the
    // menu would never be freed.
    std::weak_ptr<OpenInMenuViewController> weak =
        std::static_pointer_cast<OpenInMenuViewController>(shared_from_this());

    // The dimmed screen: a tap there closes the menu.
    auto dimming = std::make_shared<Button>(ButtonType::Custom, screen);
    dimming->setBackgroundColor(Color(0, 0, 0, 0.25));
    dimming->addTarget(ControlEventTouchUpInside, [weak](Control&) {
        if (auto self = weak.lock()) self->tapCancel();
    });
    // Added before the panel and the cancel button, so both lie above the dimming.
    root->addSubview(dimming);

    const double width = screen.width() - 2 * kMenuMargin;
    // Rounds up: 5 applications give (5 + 3) / 4 = 2 rows. With none the result is 0, and the max
    // below still leaves room for one row. Two rows make the panel 52 + 2 * 96 + 8 = 252 high.
    const size_t rows = (applications_.size() + kTilesPerRow - 1) / kTilesPerRow;
    const double panelHeight = kHeaderHeight + static_cast<double>(std::max<size_t>(rows, 1)) * kTileHeight + kMenuMargin;
    // Positions are worked out from the bottom edge upwards. On a screen 800 high the cancel
    // button starts at 800 - 8 - 56 = 736, and a panel 252 high starts at 736 - 8 - 252 = 476.
    const double cancelTop = screen.height() - kMenuMargin - kCancelHeight;
    auto panel = std::make_shared<View>(Rect(kMenuMargin, cancelTop - kMenuMargin - panelHeight, width, panelHeight));
    panel->setBackgroundColor(kPanelColor);
    panel->layer().setCornerRadius(13);
    panel->setClipsToBounds(true);
    panel->addSubview(makeLabel(fileName_, Font::boldSystemFont(15), Rect(kMenuMargin, 8, width - 2 * kMenuMargin, 22)));
    panel->addSubview(makeLabel("Open in…", Font::systemFont(12), Rect(kMenuMargin, 28, width - 2 * kMenuMargin, 16)));
    // The block of tiles is centred by the width of its first row. With a panel 359 wide, 2 tiles
    // take 164 and start at 97.5, while 5 tiles take 4 * 82 = 328 and start at 15.5. Later rows
    // use the same left edge, so a fifth tile sits under the first.
    const double rowWidth = kTileWidth * static_cast<double>(std::min(applications_.size(), kTilesPerRow));
    const double left = (width - rowWidth) / 2;
    for (size_t i = 0; i < applications_.size(); ++i) {
        // The remainder picks the column and the quotient the row: tile 5 lands in column 1 of row
        // 1, at left + 82 and 52 + 96 = 148 within the panel.
        const Point origin{left + kTileWidth * static_cast<double>(i % kTilesPerRow),
                           kHeaderHeight + kTileHeight * static_cast<double>(i / kTilesPerRow)};
        panel->addSubview(makeTile(applications_[i], origin));
    }
    root->addSubview(panel);

    auto cancel = std::make_shared<Button>(ButtonType::System, Rect(kMenuMargin, cancelTop, width, kCancelHeight));
    cancel->setTitle(kCancelTitle);
    cancel->titleLabel().setFont(Font::boldSystemFont(20));
    cancel->setTitleColor(kSystemBlue);
    cancel->setBackgroundColor(kPanelColor);
    cancel->layer().setCornerRadius(13);
    cancel->addTarget(ControlEventTouchUpInside, [weak](Control&) {
        if (auto self = weak.lock()) self->tapCancel();
    });
    root->addSubview(cancel);
}

// Origin is in the panel's coordinates, while the icon and name are placed relative to the tile.
// The icon is inset by (82 - 60) / 2 = 11 on each side. Only the icon gets a tap handler; the name
// label has none.
std::shared_ptr<View> OpenInMenuViewController::makeTile(const OtherApplication& application, Point origin) {
    auto tile = std::make_shared<View>(Rect(origin.x, origin.y, kTileWidth, kTileHeight));
    auto icon = std::make_shared<Button>(ButtonType::Custom,
                                         Rect((kTileWidth - kIconSide) / 2, 4, kIconSide, kIconSide));
    icon->setBackgroundColor(iconColor(application.name));
    icon->layer().setCornerRadius(14);
    icon->setTitle(initialOf(application.name));
    icon->setTitleColor(Color::white());
    icon->titleLabel().setFont(Font::boldSystemFont(28));
    icon->setAccessibilityLabel(application.name);
    std::weak_ptr<OpenInMenuViewController> weak =
        std::static_pointer_cast<OpenInMenuViewController>(shared_from_this());
    // The name is captured by value, so the handler does not rely on the parameter reference after
    // this call returns.
    icon->addTarget(ControlEventTouchUpInside, [weak, name = application.name](Control&) {
        if (auto self = weak.lock()) self->tapApplication(name);
    });
    tile->addSubview(icon);
    auto name = makeLabel(application.name, Font::systemFont(11), Rect(0, kIconSide + 10, kTileWidth, 16));
    tile->addSubview(name);
    return tile;
}

void OpenInMenuViewController::tapApplication(const std::string& name) {
    const auto controller = controller_.lock();
    // The menu closes itself only when the controller is gone or chooseApplication returns false;
    // after true, nothing more is done here.
    if (!controller || !controller->chooseApplication(name)) close(true);
}

void OpenInMenuViewController::tapCancel() {
    const auto controller = controller_.lock();
    if (controller) controller->dismissMenuAnimated(true);
    else close(true);
}

void OpenInMenuViewController::close(bool animated) {
    if (closed_) return;
    // Set before the dismissal, so a call to close() made while it runs returns at once. The flag
    // is never reset, so an instance can be closed only once.
    closed_ = true;
    auto self = shared_from_this();  // dismissal drops the presenter's reference
    dismissViewControllerAnimated(animated);
}

}  // namespace pf
