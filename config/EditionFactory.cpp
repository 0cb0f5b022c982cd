#include "config/EditionFactory.h"

#include "config/OemConfig.h"

#ifndef QUORVANE_EDITION_OEM
#error "the build defines QUORVANE_EDITION_OEM (0 or 1) for this file"
#endif

namespace qv {

std::shared_ptr<AppConfig> EditionFactory::createConfig() {
#if QUORVANE_EDITION_OEM
    return OemConfig::create();
#else
    return AppConfig::create();
#endif
}

}  // namespace qv
