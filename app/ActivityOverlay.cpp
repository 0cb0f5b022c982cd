#include "app/ActivityOverlay.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <memory>

namespace qv {

namespace {

constexpr double kPanelWidth = 160;
constexpr double kPanelHeight = 100;

struct OverlayState {
    int depth = 0;
    std::vector<std::string> titles;
    std::shared_ptr<pf::View> cover;
    std::shared_ptr<pf::Label> label;
};

OverlayState& state() {
    static auto* overlay = new OverlayState;  // leaked on purpose, as the main loop is
    return *overlay;
}

void buildCover(OverlayState& overlay) {
    auto window = pf::Application::shared().keyWindow();
    if (!window) return;
    const pf::Rect bounds = window->bounds();
    overlay.cover = std::make_shared<pf::View>(bounds);
    overlay.cover->setBackgroundColor(pf::Color(0, 0, 0, 0.3));
    overlay.cover->setAccessibilityLabel("activity overlay");

    auto panel = std::make_shared<pf::View>(pf::Rect{(bounds.size.width - kPanelWidth) / 2,
                                                     (bounds.size.height - kPanelHeight) / 2, kPanelWidth,
                                                     kPanelHeight});
    panel->setBackgroundColor(pf::Color(0, 0, 0, 0.7));
    panel->layer().setCornerRadius(8);
    auto spinner = std::make_shared<pf::ActivityIndicatorView>(pf::ActivityIndicatorViewStyle::WhiteLarge);
    spinner->setCenter({kPanelWidth / 2, 38});
    spinner->startAnimating();
    panel->addSubview(spinner);
    overlay.label = std::make_shared<pf::Label>(pf::Rect{8, 66, kPanelWidth - 16, 24});
    overlay.label->setTextColor(pf::Color::white());
    overlay.label->setTextAlignment(pf::TextAlignment::Center);
    overlay.label->setFont(pf::Font::systemFont(14));
    panel->addSubview(overlay.label);
    overlay.cover->addSubview(panel);
    window->addSubview(overlay.cover);
}

}  // namespace

void ActivityOverlay::show(const std::string& titleKey) {
    OverlayState& overlay = state();
    overlay.titles.push_back(titleKey);
    if (overlay.depth++ == 0) buildCover(overlay);
    if (overlay.label) overlay.label->setText(pf::localized(titleKey));
}

void ActivityOverlay::hide() {
    OverlayState& overlay = state();
    if (overlay.depth == 0) return;
    if (--overlay.depth > 0) return;
    if (overlay.cover) overlay.cover->removeFromSuperview();
    overlay.cover.reset();
    overlay.label.reset();
}

int ActivityOverlay::depth() { return state().depth; }

const std::vector<std::string>& ActivityOverlay::shownTitles() { return state().titles; }

void ActivityOverlay::resetForTesting() {
    OverlayState& overlay = state();
    while (overlay.depth > 0) hide();
    overlay.titles.clear();
}

}  // namespace qv
