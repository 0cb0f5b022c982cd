// The configuration stretch: the edition the build creates.
#include "app/road/Road.h"

#include "common/commonAppDelegate.h"
#include "config/EditionFactory.h"
#include "config/OemConfig.h"

#include <cstdio>

namespace qv::road {

void showEdition() {
    std::shared_ptr<AppConfig> config = EditionFactory::createConfig();
    const bool oem = dynamic_cast<OemConfig*>(config.get()) != nullptr;
    std::printf("edition      %s (keychain store %s, main menu style %d)\n", oem ? "OEM" : "standard",
                config->oemKeyChainDataBase().c_str(), config->defaultMainMenuStyle());
    commonAppDelegate::setConfig(std::move(config));
}

}  // namespace qv::road
