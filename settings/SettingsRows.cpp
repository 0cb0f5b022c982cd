/*
 * Builds the labels of settings rows and reads the main screen's size anew on each call, with no
 * cached value. Both label makers set the text before the width bound, because the bound is fitted
 * to the text already there.
 */
#include "settings/SettingsRows.h"

#include "common/QVLabel.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/Screen.h"

namespace qv {

double SettingsRows::screenWidth() { return pf::Screen::main().bounds().size.width; }

double SettingsRows::scrollHeight() { return pf::Screen::main().bounds().size.height - kBarsHeight; }

std::shared_ptr<QVLabel> SettingsRows::caption(const std::string& key) {
    auto label = QVLabel::createNewQVLabelGraySmall();
    label->setText(pf::localized(key));
    label->setMinBoundAfterTextSet(screenWidth());
    return label;
}

std::shared_ptr<QVLabel> SettingsRows::rowLabel(const std::string& key) {
    auto label = QVLabel::createNewQVLabelBlackBig();
    label->setText(pf::localized(key));
    label->setMinBoundAfterTextSet(screenWidth());
    return label;
}

}  // namespace qv
