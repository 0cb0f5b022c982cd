#include "config/OemConfig.h"

namespace qv {

OemConfig::OemConfig() {
    loginViewSaveLoginInfoLabelTextColor = pf::Color::white();
    isHaveTopMenuTypeList = true;
}

std::shared_ptr<OemConfig> OemConfig::create() { return createEdition<OemConfig>(); }

}  // namespace qv
