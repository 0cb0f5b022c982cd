/*
 * Wraps a system button in a bar item and runs the given action on each tap.
 */
#include "media/BackBarButton.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"

namespace qv {

std::shared_ptr<pf::BarButtonItem> BackBarButton::make(std::function<void()> action) {
    auto button = std::make_shared<pf::Button>(pf::ButtonType::System);
    button->setTitle(pf::localized("button_back"));
    button->setAccessibilityLabel("button_back");
    // The button keeps the action and whatever it captures; an empty function would throw on the
    // tap.
    button->addTarget(pf::ControlEventTouchUpInside, [action = std::move(action)](pf::Control&) { action(); });
    button->sizeToFit();
    return std::make_shared<pf::BarButtonItem>(button);
}

}  // namespace qv
