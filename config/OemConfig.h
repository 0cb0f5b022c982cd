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

protected:
    OemConfig();
    friend class AppConfig;  // createEdition
};

}  // namespace qv
