/*
 * Keeps one process-wide overlay state and counts nested requests on it. The show that raises the
 * depth from zero builds the cover and its box, and later shows only change the text and centre
 * the box again. The hide that brings the depth back to zero takes the cover down.
 */
#include "app/ActivityOverlay.h"

#include "common/QVActivityLabel.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <memory>

namespace qv {

namespace {

struct OverlayState {
    int depth = 0;
    std::vector<std::string> titles;
    std::shared_ptr<pf::View> cover;
    std::shared_ptr<QVActivityLabel> box;
};

OverlayState& state() {
    static auto* overlay = new OverlayState;  // leaked on purpose, as the main loop is
    return *overlay;
}

void buildCover(OverlayState& overlay) {
    auto window = pf::Application::shared().keyWindow();
    if (!window) return;
    overlay.cover = std::make_shared<pf::View>(window->bounds());
    overlay.cover->setBackgroundColor(pf::Color(0, 0, 0, 0.3));
    overlay.cover->setAccessibilityLabel("activity overlay");
    overlay.box = QVActivityLabel::initNewQVActivityLabel();
    overlay.cover->addSubview(overlay.box);
    window->addSubview(overlay.cover);
}

void placeBox(OverlayState& overlay) {
    if (!overlay.cover || !overlay.box) return;
    // Centres the box in the cover: a box 120 wide in a cover 320 wide gets x = (320 - 120) / 2 =
    // 100.
    const pf::Rect bounds = overlay.cover->bounds();
    const pf::Size size = overlay.box->frame().size;
    overlay.box->setFrame({(bounds.size.width - size.width) / 2, (bounds.size.height - size.height) / 2, size.width,
                           size.height});
}

}  // namespace

void ActivityOverlay::show(const std::string& titleKey) {
    OverlayState& overlay = state();
    overlay.titles.push_back(titleKey);
    // The depth rises even without a key window to cover, so every show still pairs with one hide.
    if (overlay.depth++ == 0) buildCover(overlay);
    if (overlay.box) {
        overlay.box->setText(pf::localized(titleKey));
        placeBox(overlay);
    }
}

void ActivityOverlay::hide() {
    OverlayState& overlay = state();
    if (overlay.depth == 0) return;
    // An inner hide leaves the cover up with the title of the latest show; the earlier title does
    // not come back.
    if (--overlay.depth > 0) return;
    if (overlay.cover) overlay.cover->removeFromSuperview();
    overlay.cover.reset();
    overlay.box.reset();
}

int ActivityOverlay::depth() { return state().depth; }

const std::vector<std::string>& ActivityOverlay::shownTitles() { return state().titles; }

void ActivityOverlay::resetForTesting() {
    // Going through hide also takes the cover off the window; hide keeps the titles, so they are
    // cleared apart.
    OverlayState& overlay = state();
    while (overlay.depth > 0) hide();
    overlay.titles.clear();
}

}  // namespace qv
