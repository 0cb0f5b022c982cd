/*
 * Measures text and helps place and adjust views in forms laid out in code. Both text measurements
 * share one helper and differ only in the width of the box they offer it.
 */
#include "common/QVViewUtils.h"

#include "platform/foundation/Sandbox.h"
#include "platform/ui/Button.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SearchBar.h"

namespace qv {

namespace {

constexpr double kMeasureLimit = 10000;

pf::Size measure(const std::string& text, pf::Size box, const pf::Font& font) {
    pf::TextLayout layout;
    layout.usesLineFragmentOrigin = true;
    return font.boundingRect(text, box, layout).size;
}

}  // namespace

double QVViewUtils::exeFrameYFromUpView(const pf::View& view, double addHeight) {
    // A view at y 20 with height 44 and a gap of 8 puts the next one at 72.
    const pf::Rect frame = view.frame();
    return frame.minY() + frame.height() + addHeight;
}

pf::Size QVViewUtils::exeTextHeight(const std::string& text, double width, const pf::Font& font, pf::LineBreakMode /*mode*/) {
    return measure(text, {width, kMeasureLimit}, font);
}

pf::Size QVViewUtils::exeTextWidth(const std::string& text, const pf::Font& font, pf::LineBreakMode /*mode*/) {
    return measure(text, {kMeasureLimit, kMeasureLimit}, font);
}

void QVViewUtils::enableUISearchBarCancelButton(pf::SearchBar& searchBar) {
    // Taking the front of an empty list is undefined, so a bar without subviews is left alone.
    if (searchBar.subviews().empty()) return;
    for (const auto& part : searchBar.subviews().front()->subviews()) {
        // The cast gives null for parts that are not buttons, and these are passed over.
        if (auto* button = dynamic_cast<pf::Button*>(part.get())) {
            button->setEnabled(true);
            return;
        }
    }
}

void QVViewUtils::savelocal(const pf::View& view) {
    (void)pf::Renderer::writePNG(view, pf::Sandbox::home() + "/0.png", pf::Screen::main().scale());
}

}  // namespace qv
