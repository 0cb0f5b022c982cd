/*
 * Sets what the OEM edition changes over its base class: two settings in the constructor, the
 * default calling method and the information label. Instances come from create(), as the
 * constructor is protected.
 */
#include "config/OemConfig.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"

namespace qv {

OemConfig::OemConfig() {
    loginViewSaveLoginInfoLabelTextColor = pf::Color::white();
    isHaveTopMenuTypeList = true;
}

std::shared_ptr<OemConfig> OemConfig::create() { return createEdition<OemConfig>(); }

PhoneCallApps::Apps OemConfig::callAppsDefaultList() const {
    return {std::make_shared<PhoneCallApp>(false, PhoneCallApp::kFallBackToTelephone, "UK_word_call_with_050plus",
                                           dialerKeypadTemplate())};
}

void OemConfig::getOemInfo(pf::Label& label) const {
    label.setFont(pf::Font::systemFont(11));
    // The version is read when the label is filled, so a later change shows only after another
    // call.
    label.setText(pf::format("%@ %@\n%@", pf::localized("word_app"), oemVersion.get(), pf::localized("copyright_iphone")));
}

}  // namespace qv
