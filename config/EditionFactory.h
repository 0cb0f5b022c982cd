#pragma once
// The one place that picks the edition: the build's QUORVANE_EDITION option (standard or oem)
// decides which configuration class start-up creates. Both editions are always compiled.
// Tests may hand start-up a configuration of their own before they launch the application; the
// test edition is the build's edition with the annotation editor on (both shipped editions keep
// it off), for the tests and the annotations walk (`quorvane --edition test`).
//
// Thread-safe.

#include "config/AppConfig.h"

#include <functional>
#include <memory>

namespace qv {

class EditionFactory {
public:
    using Maker = std::function<std::shared_ptr<AppConfig>()>;

    EditionFactory() = delete;

    // A new AppConfig in the standard edition, a new OemConfig in the OEM edition; the
    // installed maker's configuration while one is installed.
    static std::shared_ptr<AppConfig> createConfig();
    // The build's edition, whatever is installed.
    static std::shared_ptr<AppConfig> createBuiltEdition();
    // The build's edition with `hasPhotoShop` (the annotation editor) and `enableNewCalendar`
    // (the companion feature: companions, substitutes and the weekly list) on.
    static std::shared_ptr<AppConfig> createTestEdition();

    // Tests: createConfig answers with `maker` until an empty maker is installed.
    static void overrideForTesting(Maker maker);
};

}  // namespace qv
