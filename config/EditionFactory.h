#pragma once
// The one place that picks the edition: the build's QUORVANE_EDITION option (standard or oem)
// decides which configuration class start-up creates. Both editions are always compiled.

#include "config/AppConfig.h"

#include <memory>

namespace qv {

class EditionFactory {
public:
    EditionFactory() = delete;

    // A new AppConfig in the standard edition, a new OemConfig in the OEM edition.
    static std::shared_ptr<AppConfig> createConfig();
};

}  // namespace qv
