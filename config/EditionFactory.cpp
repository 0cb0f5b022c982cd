/*
 * Chooses the configuration object for start-up: createConfig asks the installed maker first and
 * falls back to the edition compiled in. The only shared state is the maker slot, read and
 * replaced under one mutex.
 */
#include "config/EditionFactory.h"

#include "config/OemConfig.h"

#include <mutex>
#include <utility>

#ifndef QUORVANE_EDITION_OEM
#error "the build defines QUORVANE_EDITION_OEM (0 or 1) for this file"
#endif

namespace qv {

namespace {

std::mutex overrideLock;

EditionFactory::Maker& installedMaker() {
    static EditionFactory::Maker maker;
    return maker;
}

}  // namespace

std::shared_ptr<AppConfig> EditionFactory::createConfig() {
    Maker maker;
    {
        std::lock_guard guard(overrideLock);
        // The maker is copied so that it runs with the lock released; one that called
        // overrideForTesting from inside would otherwise lock this non-recursive mutex twice.
        maker = installedMaker();
    }
    if (maker) {
        // A maker that returns null falls through to the built edition too.
        if (auto config = maker()) return config;
    }
    return createBuiltEdition();
}

std::shared_ptr<AppConfig> EditionFactory::createBuiltEdition() {
#if QUORVANE_EDITION_OEM
    return OemConfig::create();
#else
    return AppConfig::create();
#endif
}

std::shared_ptr<AppConfig> EditionFactory::createTestEdition() {
    auto config = createBuiltEdition();
    config->hasPhotoShop = true;
    config->enableNewCalendar = true;
    return config;
}

void EditionFactory::overrideForTesting(Maker maker) {
    {
        std::lock_guard guard(overrideLock);
        std::swap(installedMaker(), maker);
    }
    // The maker replaced goes here, with the lock released.
}

}  // namespace qv
