#pragma once
// The OEM edition: the login screen's label colour, the main-menu style and its choice, over
// CommonOemConfig.

#include "config/CommonOemConfig.h"

#include <memory>

namespace qv {

class OemConfig : public CommonOemConfig {
public:
    // The OEM edition, fully set up.
    static std::shared_ptr<OemConfig> create();

    int32_t defaultMainMenuStyle() const override { return kMenuStyleList; }
    // One method: the edition's dialer keypad, falling back to the telephone.
    PhoneCallApps::Apps callAppsDefaultList() const override;
    // System font 11 and "<app> <version>" over the copyright line.
    void getOemInfo(pf::Label& label) const override;

protected:
    OemConfig();
    friend class AppConfig;  // createEdition
};

}  // namespace qv
